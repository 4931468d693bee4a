#pragma once
// The lucky-spin report: the list of every spin on file, with the organisation's
// name and the date of the draw in the heading of every page.
#include "platform/Paginator.h"
#include "platform/Report.h"
#include "ui/Form.h"

#include <QDate>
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
// page, one line per spin in spin order; one page when there is none.
class RelatorioGiro final : public kvr::Report {
public:
    RelatorioGiro(QString nome, QString sorteio, QDate emissao, std::vector<LinhaGiro> linhas);

    static constexpr double kAlturaCabecalho = 32;
    static constexpr double kAlturaLinha = 6;
    // Lines that fit under the heading of one page.
    static int linhasPorPagina();

    kvr::ReportLayout layout() const override;
    int pageCount() const override { return int(m_paginas.size()); }
    void paintPage(QPainter &painter, int page) const override;

    const std::vector<LinhaGiro> &linhas() const { return m_linhas; }

private:
    QString m_nome;
    QString m_sorteio;
    QDate m_emissao;
    std::vector<LinhaGiro> m_linhas;
    QList<kvr::PagePlan> m_paginas;
};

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

    QLabel *LabelNome = nullptr;
    QLabel *LabelSor = nullptr;
};

extern TFormRelGiro *FormRelGiro;
