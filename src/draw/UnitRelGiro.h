#pragma once
// The lucky-spin report: the list of every spin on file, with the organisation's
// name and the date of the draw in the heading of every page.
#include "ui/Form.h"

#include <QDate>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <vector>

class QLabel;
class QPainter;

// One spin as the report prints it.
struct LinhaGiro {
    int premioRod = 0;
    QString numero;
    QString lote;
    QString lan;
};

// The report in millimetres: Letter, portrait, 10 mm margins; the heading on every
// page, one line per spin; one page when there is none.
class RelatorioGiro {
public:
    RelatorioGiro(QString nome, QString sorteio, QDate emissao, std::vector<LinhaGiro> linhas);

    static QPageSize pageSize() { return QPageSize(QPageSize::Letter); }
    static QMarginsF margins() { return {10, 10, 10, 10}; }
    // Height of the printable area, millimetres.
    static double alturaUtil();
    static constexpr double kAlturaCabecalho = 32;
    static constexpr double kAlturaLinha = 6;
    static int linhasPorPagina();

    int pageCount() const;
    // Paints one page (from 0); the painter works in millimetres with its origin at
    // the printable area's top left corner.
    void paintPage(QPainter &painter, int page) const;

    const std::vector<LinhaGiro> &linhas() const { return m_linhas; }

private:
    QString m_nome;
    QString m_sorteio;
    QDate m_emissao;
    std::vector<LinhaGiro> m_linhas;
};

// Writes the report's pages to a PDF file (Letter, the report's margins).
void escrevePdfGiro(const RelatorioGiro &relatorio, const QString &caminho);

class TFormRelGiro final : public Form {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormRelGiro)
public:
    explicit TFormRelGiro(QWidget *parent = nullptr);

    // The heading: the organisation's name and "Relatório do sorteio do dia ...".
    void Prepara(const QString &nome, const QString &sorteio);
    // The report over the spins on file now (DM.TableRod in spin order).
    RelatorioGiro relatorio() const;
    // Shows the report in the preview; returns when it is closed.
    void Visualiza(QWidget *parent);
    // True while the preview is open.
    bool emPrevia() const { return m_emPrevia; }

    QLabel *LabelNome = nullptr;
    QLabel *LabelSor = nullptr;

private:
    bool m_emPrevia = false;
};

extern TFormRelGiro *FormRelGiro;
