#pragma once
// The draw report: Letter, 10-mm margins, in millimetres. A page header on every
// page (organisation, date of the draw, chances, date of issue), a group per prize
// with its called numbers, a block per winner, "Folha:" and the page number at the
// foot of every page.
#include "platform/Report.h"
#include "reports/logic/RelatorioSorteio.h"
#include "ui/Form.h"

#include <QDate>
#include <QHash>

#include <array>
#include <memory>

struct GrupoPremio {
    QString nome;
    int chamadas = 0;
    std::array<QString, 3> linhas;   // the calls, 25 / 25 / 10 a line
};

struct DadosRelatorioSorteio {
    QString cliente;
    QDate data;
    QString chances;
    QDate emissao;
    QList<relatorio::LinhaTodosG> linhas;
    QHash<int, GrupoPremio> grupos;   // by prize number
};

class RelatorioSorteio final : public kvr::Report {
public:
    explicit RelatorioSorteio(DadosRelatorioSorteio dados);

    kvr::ReportLayout layout() const override;
    int pageCount() const override { return int(m_paginas.size()); }
    void paintPage(QPainter &painter, int page) const override;

private:
    void cabecalho(QPainter &p) const;
    void grupo(QPainter &p, double topo, const relatorio::LinhaTodosG &linha) const;
    void detalhe(QPainter &p, double topo, const relatorio::LinhaTodosG &linha) const;
    void rodape(QPainter &p, int page) const;

    DadosRelatorioSorteio m_dados;
    QList<relatorio::Pagina> m_paginas;
};

class TFormRelSor final : public Form {
    Q_OBJECT
public:
    explicit TFormRelSor(QWidget *parent = nullptr);
    ~TFormRelSor() override;

    void preparaRelatorio(DadosRelatorioSorteio dados);
    const RelatorioSorteio *relatorio() const { return m_relatorio.get(); }

private:
    std::unique_ptr<RelatorioSorteio> m_relatorio;
};

extern TFormRelSor *FormRelSor;
