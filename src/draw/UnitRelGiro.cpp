/*
 * Builds and paints the lucky-spin report. TFormRelGiro::relatorio reads every row of DM->TableRod
 * into LinhaGiro values and passes them to RelatorioGiro, together with the texts of the two
 * labels and today's date. The constructor sorts the rows by spin number and lays one 6 mm detail
 * band per row onto pages. paintPage draws the heading and then the rows placed on that page. The
 * heading texts are read from the labels, so Prepara has to run before Visualiza.
 */
#include "draw/UnitRelGiro.h"

#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "platform/widgets/ReportPreview.h"
#include "ui/Colours.h"

#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

TFormRelGiro *FormRelGiro = nullptr;

namespace {

QFont fonte(int pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// Columns of the report: left edge, width, alignment (millimetres).
struct Coluna {
    double x;
    double largura;
    Qt::Alignment alinhamento;
};
const Coluna kNo{6, 24, Qt::AlignRight};
const Coluna kCartela{44, 50, Qt::AlignLeft};
const Coluna kLote{100, 26, Qt::AlignRight};
const Coluna kOrdem{134, 26, Qt::AlignRight};

void texto(QPainter &p, const Coluna &c, double y, double altura, const QString &t)
{
    // The column's horizontal alignment is joined with vertical centring, so headings and lines
    // sit in the middle of their strip.
    kvr::drawPageText(p, QRectF(c.x, y, c.largura, altura), int(c.alinhamento | Qt::AlignVCenter), t);
}

// Shared by layout() and faixas(), so the page height used to paginate is the one the pages are
// painted on.
kvr::ReportLayout layoutGiro()
{
    kvr::ReportLayout l;
    l.pageSize = QPageSize(QPageSize::Letter);
    l.orientation = QPageLayout::Portrait;
    l.margins = QMarginsF(10, 10, 10, 10);
    l.unit = kvr::ReportLayout::Unit::Millimetre;
    return l;
}

kvr::PageBands faixas()
{
    // The heading band is one millimetre taller than the 32 mm heading box, leaving a gap before
    // the first line.
    return {layoutGiro().printableSize().height(), RelatorioGiro::kAlturaCabecalho + 1, 0};
}

} // namespace

RelatorioGiro::RelatorioGiro(QString nome, QString sorteio, QDate emissao, std::vector<LinhaGiro> linhas)
    : m_nome(std::move(nome)), m_sorteio(std::move(sorteio)), m_emissao(emissao), m_linhas(std::move(linhas))
{
    // Stable, so spins with equal numbers keep their file order. The sort has to come before
    // paginating, because each placed band names its line by index into m_linhas.
    std::stable_sort(m_linhas.begin(), m_linhas.end(),
                     [](const LinhaGiro &a, const LinhaGiro &b) { return a.premioRod < b.premioRod; });
    m_paginas = kvr::paginate(faixas(), QList<kvr::Band>(qsizetype(m_linhas.size()), {kvr::BandKind::Detail, kAlturaLinha}));
}

int RelatorioGiro::linhasPorPagina()
{
    const kvr::PageBands f = faixas();
    // Example: with a printable height of 259.4 mm (Letter's 279.4 less both margins), (259.4 -
    // 33) / 6 = 37.7, truncated to 37 lines.
    return int((f.pageHeight - f.headerHeight) / kAlturaLinha);
}

kvr::ReportLayout RelatorioGiro::layout() const
{
    return layoutGiro();
}

void RelatorioGiro::paintPage(QPainter &p, int page) const
{
    const double largura = layout().printableSize().width();
    // Saved and restored so the pen and fonts set here do not carry over to whatever is painted
    // after the page.
    p.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.3);
    p.setPen(pen);
    p.drawRect(QRectF(0, 0, largura, kAlturaCabecalho));
    kvr::setPageFont(p, fonte(16, true));
    kvr::drawPageText(p, QRectF(3, 1.5, largura - 6, 8), int(Qt::AlignLeft | Qt::AlignVCenter), m_nome);
    kvr::setPageFont(p, fonte(11, true));
    kvr::drawPageText(p, QRectF(3, 10, largura - 6, 6), int(Qt::AlignLeft | Qt::AlignVCenter), m_sorteio);
    kvr::drawPageText(p, QRectF(3, 17, 80, 6), int(Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("Giro da Sorte"));
    kvr::setPageFont(p, fonte(10, false));
    kvr::drawPageText(p, QRectF(largura - 73, 17, 70, 6), int(Qt::AlignRight | Qt::AlignVCenter),
                      QStringLiteral("Emissão:") + QLocale().toString(m_emissao, QLocale::ShortFormat));
    // The grey strip fills the bottom 7.5 mm of the heading box, inset by 0.3 mm so the box's 0.3
    // mm border stays visible.
    const QRectF faixa(0.3, kAlturaCabecalho - 7.5, largura - 0.6, 7.2);
    p.fillRect(faixa, ui::kSilver);
    kvr::setPageFont(p, fonte(11, true));
    texto(p, kNo, faixa.top(), faixa.height(), QStringLiteral("No."));
    texto(p, kCartela, faixa.top(), faixa.height(), QStringLiteral("Cartela"));
    texto(p, kLote, faixa.top(), faixa.height(), QStringLiteral("Lote"));
    texto(p, kOrdem, faixa.top(), faixa.height(), QStringLiteral("Ordem"));

    // A page number outside the plan gets the heading alone, with no lines.
    if (page >= 0 && page < m_paginas.size()) {
        for (const kvr::PlacedBand &b : m_paginas[page]) {
            const LinhaGiro &l = m_linhas[size_t(b.band)];
            texto(p, kNo, b.top, kAlturaLinha, QString::number(l.premioRod));
            texto(p, kCartela, b.top, kAlturaLinha, l.numero);
            texto(p, kLote, b.top, kAlturaLinha, l.lote);
            texto(p, kOrdem, b.top, kAlturaLinha, l.lan);
        }
    }
    p.restore();
}

TFormRelGiro::TFormRelGiro(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRelGiro"));
    setWindowTitle(QStringLiteral("Giro da sorte"));
    setModal(true);
    LabelNome = new QLabel(QStringLiteral("Nome do proprietário do bingo"), this);
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    LabelSor = new QLabel(QStringLiteral("Relatório do sorteio do dia"), this);
    LabelSor->setObjectName(QStringLiteral("LabelSor"));
    // Moved down so the two labels do not overlap.
    LabelSor->move(0, 30);
}

void TFormRelGiro::Prepara(const QString &nome, const QString &sorteio)
{
    LabelNome->setText(nome);
    LabelSor->setText(sorteio);
}

RelatorioGiro TFormRelGiro::relatorio() const
{
    const kvr::ClientDataSet *t = DM->TableRod;
    // The rows are read again on every call, so a preview shows the spins on file at that moment.
    std::vector<LinhaGiro> linhas = kvr::readRows(t, [t](int r) {
        return LinhaGiro{t->valueAt(r, campo::kPremioRod).toInt(), t->valueAt(r, campo::kNumero).toString(),
                         t->valueAt(r, campo::kLote).toString(), t->valueAt(r, campo::kLan).toString()};
    });
    return RelatorioGiro(LabelNome->text(), LabelSor->text(), QDate::currentDate(), std::move(linhas));
}

void TFormRelGiro::Visualiza(QWidget *parent)
{
    const RelatorioGiro r = relatorio();
    kvr::preview(parent, r, QStringLiteral("Giro da sorte"));
}
