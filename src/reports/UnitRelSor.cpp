/*
 * Draws the draw report page by page on a millimetre layout. The constructor splits the data's
 * lines into pages once. paintPage then draws the header, each band of that page (a prize group or
 * a winner's block, shifted to its top) and the foot with the page number. The helpers set fonts
 * and draw clipped text, rules and frames through the platform's page-text calls. TFormRelSor owns
 * the report that preparaRelatorio builds and hands it out through relatorio().
 */
#include "reports/UnitRelSor.h"

#include <QLocale>
#include <QPainter>

TFormRelSor *FormRelSor = nullptr;

namespace {

constexpr double kLarguraFaixa = 195.8;
constexpr double kPixel = 25.4 / 96.0;   // a pen pixel, in millimetres

QFont fonte(const QString &familia, double pontos, bool negrito)
{
    QFont f(familia);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QFont arial(double pontos, bool negrito = false)
{
    return fonte(QStringLiteral("Arial"), pontos, negrito);
}

QFont consolas()
{
    return fonte(QStringLiteral("Consolas"), 12, true);
}

// A text at (left, top), clipped to its width when it has one, squeezed across by
// `aperto` (1: as the font is). Drawn on the layer's fine grid: a plain drawText
// would round the font to whole millimetres (12 pt would print as 4 mm, not 4.23).
void texto(QPainter &p, const QFont &f, double left, double top, double largura, const QString &t,
           Qt::Alignment alinhamento = Qt::AlignLeft, double aperto = 1.0)
{
    kvr::setPageFont(p, f);
    // Room for the ascent and descent of the font, in millimetres.
    const double alturaCaixa = f.pointSizeF() * 25.4 / 72.0 * 1.5;
    p.save();
    p.setPen(Qt::black);
    p.translate(left, top);
    p.scale(aperto, 1.0);
    // With a width, the box is widened by 1/aperto so that after the horizontal scale it still
    // spans largura mm: 22.8 mm at aperto 0.917 is a 24.87-unit box. Without one, the box is the
    // text's own measured width and is never clipped.
    if (largura > 0)
        kvr::drawPageText(p, QRectF(0, 0, largura / aperto, alturaCaixa), int(alinhamento | Qt::AlignTop), t);
    else
        kvr::drawPageText(p, QRectF(0, 0, kvr::pageTextWidth(p, t), alturaCaixa),
                          int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextDontClip, t);
    p.restore();
}

// The winners' blocks stand in the columns of Consolas, whose letters are 0.55 em
// wide. Where it is printed with a wider substitute (Liberation Mono: 0.60 em),
// "o. ganhador:" and "Cartela:" would run into the next column: the text is
// squeezed across to Consolas' width, its height kept.
double apertoConsolas(QPainter &p)
{
    const QFont f = consolas();
    kvr::setPageFont(p, f);
    const double largura = kvr::pageTextWidth(p, QStringLiteral("0"));
    const double consolasLargura = 1126.0 / 2048.0 * f.pointSizeF() * 25.4 / 72.0;
    // Worked numbers: 12 pt is 4.233 mm, so a Consolas letter is 0.5498 × 4.233 ≈ 2.33 mm. A
    // substitute measuring 2.54 mm gives 2.33 / 2.54 ≈ 0.917. Fonts as narrow or narrower are left
    // at 1.
    return largura > consolasLargura ? consolasLargura / largura : 1.0;
}

void linha(QPainter &p, double top, double pixels)
{
    // A solid bar whose height is a pixel count on kPixel: 3 pixels ≈ 0.79 mm.
    p.fillRect(QRectF(0, top, 195.5, pixels * kPixel), Qt::black);
}

void moldura(QPainter &p, double top, double altura)
{
    p.setPen(QPen(Qt::black, kPixel));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width so the stroke stays inside the band's kLarguraFaixa × altura
    // box.
    p.drawRect(QRectF(kPixel / 2, top + kPixel / 2, kLarguraFaixa - kPixel, altura - kPixel));
}

} // namespace

// m_dados is declared before m_paginas, so by now it already holds the moved-in data that the
// pages are split from.
RelatorioSorteio::RelatorioSorteio(DadosRelatorioSorteio dados)
    : m_dados(std::move(dados))
    , m_paginas(relatorio::Paginas(m_dados.linhas))
{
}

kvr::ReportLayout RelatorioSorteio::layout() const
{
    // Letter, kept on A4 paper too: it fits at 100 %.
    return {QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
            kvr::ReportLayout::Unit::Millimetre};
}

void RelatorioSorteio::paintPage(QPainter &p, int page) const
{
    cabecalho(p);
    // A page index outside m_paginas still gets its header and foot, but no bands.
    if (page >= 0 && page < m_paginas.size()) {
        for (const relatorio::Faixa &f : m_paginas[page].faixas) {
            // f.linha indexes m_dados.linhas, and the band's tipo picks which layout draws that
            // line at f.topo.
            const relatorio::LinhaTodosG &l = m_dados.linhas[f.linha];
            if (f.tipo == relatorio::Faixa::Tipo::Grupo)
                grupo(p, f.topo, l);
            else
                detalhe(p, f.topo, l);
        }
    }
    rodape(p, page);
}

void RelatorioSorteio::cabecalho(QPainter &p) const
{
    p.setPen(QPen(Qt::black, kPixel));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0.3, 195.5, 23.3));
    texto(p, arial(24, true), 1.6, 0.5, 187.1, m_dados.cliente);
    texto(p, arial(16, true), 1.6, 10.3, 109.8,
          QStringLiteral("Relatório do sorteio do dia ") + m_dados.data.toString(QStringLiteral("dd/MM/yyyy")));
    texto(p, arial(16, true), 1.6, 16.7, 83.3, QStringLiteral("Chances:") + m_dados.chances);
    texto(p, arial(10), 100.3, 18.3, 0,
          QStringLiteral("Emissão:") + QLocale().toString(m_dados.emissao, QLocale::ShortFormat));
}

void RelatorioSorteio::grupo(QPainter &p, double topo, const relatorio::LinhaTodosG &l) const
{
    // value() yields an empty GrupoPremio (no name, 0 calls, empty lines) for a prize with no
    // group, so the band still draws.
    const GrupoPremio g = m_dados.grupos.value(l.premio);
    p.save();
    // Every position below is relative to the band's top; save/restore undo the shift before the
    // next band.
    p.translate(0, topo);
    moldura(p, 0, relatorio::kAlturaGrupo);
    linha(p, 0.5, 3);
    texto(p, arial(12, true), 1.1, 2.1, 7.9, QString::number(l.premio), Qt::AlignRight);
    texto(p, arial(12, true), 9.0, 2.1, 0, QStringLiteral("o. Prêmio: "));
    texto(p, arial(12, true), 32.3, 2.1, 70.6, g.nome);
    texto(p, arial(12, true), 1.3, 9.0, 0, QStringLiteral("Bolas chamadas:"));
    texto(p, arial(10, true), 1.6, 13.8, 0, QStringLiteral("(%1)").arg(g.chamadas));
    // One top per row of called numbers; all three rows are drawn, empty or not.
    const double topos[3] = {9.0, 14.0, 19.3};
    for (int i = 0; i < 3; ++i)
        texto(p, arial(12), 38.4, topos[i], 156.4, g.linhas[i]);
    linha(p, 24.3, 3);
    p.restore();
}

void RelatorioSorteio::detalhe(QPainter &p, double topo, const relatorio::LinhaTodosG &l) const
{
    p.save();
    p.translate(0, topo);
    moldura(p, 0, relatorio::kAlturaDetalhe);
    const QFont f = consolas();
    // Measured once per winner block and used by all of its texts, labels and values alike.
    const double a = apertoConsolas(p);
    texto(p, f, 0.8, 1.6, 7.9, QString::number(l.ordem), Qt::AlignRight, a);
    texto(p, f, 8.7, 1.6, 0, QStringLiteral("o. ganhador:"), Qt::AlignLeft, a);
    // The entries refer to l's fields, so the array must not outlive this call.
    const struct {
        const char *rotulo;
        const QString &valor;
        double topo;
    } campos[] = {
        {"Nome    :", l.nome, 1.6},      {"Fone    :", l.fone, 6.9},       {"Endereço:", l.endereco, 12.4},
        {"Bairro  :", l.bairro, 18.0},   {"Cidade  :", l.cidade, 23.5},  {"Vendedor:", l.vendedor, 29.1},
    };
    for (const auto &c : campos) {
        texto(p, f, 38.1, c.topo, 22.8, QString::fromUtf8(c.rotulo), Qt::AlignLeft, a);
        texto(p, f, 62.7, c.topo, 132.3, c.valor, Qt::AlignLeft, a);
    }
    texto(p, f, 17.7, 34.7, 19.3, QStringLiteral("Cartela:"), Qt::AlignLeft, a);
    texto(p, f, 38.1, 34.7, 132.3, l.numero, Qt::AlignLeft, a);
    texto(p, f, 19.8, 40.2, 16.9, QStringLiteral("Pedras:"), Qt::AlignLeft, a);
    texto(p, f, 37.8, 40.2, 157.2, l.pedras, Qt::AlignLeft, a);
    p.restore();
}

void RelatorioSorteio::rodape(QPainter &p, int page) const
{
    // The foot sits kAlturaRodape above the end of the usable height. page counts from 0, so the
    // first page prints "Folha:1".
    const double topo = relatorio::kAlturaUtil - relatorio::kAlturaRodape;
    texto(p, arial(10), 166.2, topo + 2.1, 30.7, QStringLiteral("Folha:%1").arg(page + 1));
}

TFormRelSor::TFormRelSor(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRelSor"));
    setWindowTitle(QStringLiteral("Relatório do sorteio"));
    setModal(true);
}

TFormRelSor::~TFormRelSor() = default;

void TFormRelSor::preparaRelatorio(DadosRelatorioSorteio dados)
{
    // Any earlier report is destroyed here, so a pointer taken from relatorio() before this call
    // no longer points to a live report.
    m_relatorio = std::make_unique<RelatorioSorteio>(std::move(dados));
}
