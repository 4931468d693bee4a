#pragma once
// The card sheet report: one band per emitted card, one or two bands an A4 page
// without margins, painted in pixels of 1/96 inch from the sheet's layout.
#include "platform/Report.h"
#include "reports/logic/FolhaCartela.h"
#include "ui/Form.h"

#include <QImage>

#include <memory>

namespace kvr {
class ClientDataSet;
}

class RelatorioCartelas final : public kvr::Report {
public:
    // `cartelas` holds the fields Numero, Digito and N1..N60; it must outlive the report.
    RelatorioCartelas(const folha::ConfigFolha &config, const QImage &fundo, const kvr::ClientDataSet *cartelas);

    kvr::ReportLayout layout() const override;
    int pageCount() const override;
    void paintPage(QPainter &painter, int page) const override;

    const folha::LayoutFolha &folha() const { return m_folha; }

private:
    void pintaCartela(QPainter &painter, int linha) const;

    folha::LayoutFolha m_folha;
    QImage m_fundo;
    const kvr::ClientDataSet *m_cartelas;
    int m_porPagina = 1;
    // Positions of Numero, Digito and N1 in the table (N1..N60 in a row).
    int m_iNumero = -1, m_iDigito = -1, m_iN1 = -1;
};

class TFormCar final : public Form {
    Q_OBJECT
public:
    explicit TFormCar(QWidget *parent = nullptr);
    ~TFormCar() override;

    // Lays the sheet out for an emission: the designer's settings and picture as they
    // are now, the emitted cards.
    void preparaFolha(const folha::ConfigFolha &config, const QImage &fundo, const kvr::ClientDataSet *cartelas);
    const RelatorioCartelas *relatorio() const { return m_relatorio.get(); }

private:
    std::unique_ptr<RelatorioCartelas> m_relatorio;
};

extern TFormCar *FormCar;
