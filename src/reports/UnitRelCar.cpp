/*
 * Paints the card sheet report. A RelatorioCartelas is built from the sheet settings, a background
 * picture and the table of emitted cards, and lays out one band per card. The preview asks it for
 * the page layout, the page count and then each page. paintPage picks the table rows of a page,
 * shifts and clips the painter to each band, and hands the row to pintaCartela. pintaCartela walks
 * the sheet's elements in order, so later elements paint over earlier ones and the background
 * picture lies under all of them. TFormCar keeps only the report its last preparaFolha made.
 */
#include "reports/UnitRelCar.h"

#include "core/ArquivosDeDados.h"
#include "core/UnitProc.h"
#include "platform/ClientDataSet.h"
#include "platform/Error.h"

#include <QPainter>

TFormCar *FormCar = nullptr;

namespace {

QFont fonteDe(const folha::Fonte &f)
{
    QFont font(QStringLiteral("Arial"));
    // A whole size is set in pixels; a fractional one is turned into points at 96 pixels an inch,
    // so 10.5 pixels gives 7.875 points.
    if (f.pixels == int(f.pixels))
        font.setPixelSize(int(f.pixels));
    else
        font.setPointSizeF(f.pixels * 72.0 / 96.0);
    font.setBold(f.negrito);
    return font;
}

// The barcode of a card: each bar of the symbol a filled black rectangle, on a white
// box so the quiet zone survives a background picture.
void pintaCodigo(QPainter &p, const QRect &caixa, const QString &numero)
{
    p.fillRect(caixa, Qt::white);
    QImage simbolo;
    try {
        // The symbol encodes the card number with the digit from CalculaDigito appended.
        simbolo = GeraCodigoBarras(numero + CalculaDigito(numero));
    } catch (const kvr::Error &) {
        return;   // not a card number: no barcode
    }
    if (simbolo.isNull())
        return;
    const QPoint origem = caixa.topLeft() + folha::PosicaoCodigo(simbolo.width(), simbolo.height());
    const int largura = simbolo.width();
    // Only the symbol's top row is read. A bar is a run of pure black pixels there, and each run
    // becomes one rectangle as tall as the symbol: black at x 3, 4 and 5 gives one rectangle 3
    // pixels wide at origem.x() + 3.
    const auto preto = [&](int x) { return simbolo.pixel(x, 0) == qRgb(0, 0, 0); };
    for (int x = 0; x < largura;) {
        if (!preto(x)) {
            ++x;
            continue;
        }
        int fim = x;
        while (fim < largura && preto(fim))
            ++fim;
        p.fillRect(QRect(origem.x() + x, origem.y(), fim - x, simbolo.height()), Qt::black);
        x = fim;
    }
}

} // namespace

RelatorioCartelas::RelatorioCartelas(const folha::ConfigFolha &config, const QImage &fundo,
                                     const kvr::ClientDataSet *cartelas)
    : m_folha(folha::MontaFolha(config))
    , m_fundo(fundo)
    , m_cartelas(cartelas)
    , m_porPagina(config.cartelasPorFolha == 1 ? 1 : 2)
{
    // With no table, or a closed one, the positions stay -1, and paintPage then paints nothing.
    if (m_cartelas && m_cartelas->active()) {
        m_iNumero = m_cartelas->fieldIndex(campo::kNumero);
        m_iDigito = m_cartelas->fieldIndex(campo::kDigito);
        m_iN1 = m_cartelas->fieldIndex(campo::n(1));
    }
}

kvr::ReportLayout RelatorioCartelas::layout() const
{
    // A4 portrait without margins: the sheet is placed from the paper's edge.
    return {QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), kvr::ReportLayout::Unit::Pixel96};
}

int RelatorioCartelas::pageCount() const
{
    const int cartelas = (m_cartelas && m_cartelas->active()) ? m_cartelas->recordCount() : 0;
    // Pages round up, and there is always at least one: 5 cards two to a page give (5 + 1) / 2 = 3
    // pages, and 0 cards give 1 blank page.
    return qMax(1, (cartelas + m_porPagina - 1) / m_porPagina);
}

void RelatorioCartelas::paintPage(QPainter &painter, int page) const
{
    if (!m_cartelas || !m_cartelas->active() || m_iNumero < 0 || m_iDigito < 0 || m_iN1 < 0)
        return;
    const int total = m_cartelas->recordCount();
    for (int i = 0; i < m_porPagina; ++i) {
        const int linha = page * m_porPagina + i;
        if (linha >= total)
            break;
        painter.save();
        // Band i is moved down by i band heights and clipped to the page width and one band's
        // height, so no part of one card spills into the next.
        painter.translate(0, i * m_folha.alturaFaixa);
        painter.setClipRect(QRect(0, 0, folha::kLarguraPagina, m_folha.alturaFaixa));
        pintaCartela(painter, linha);
        painter.restore();
    }
}

void RelatorioCartelas::pintaCartela(QPainter &p, int linha) const
{
    const QString numero = m_cartelas->valueAt(linha, m_iNumero).toString();
    const QString digito = m_cartelas->valueAt(linha, m_iDigito).toString();
    // Index 0 is left unused so that each element's dezena number indexes the array directly.
    QString dezenas[61];

    if (!m_fundo.isNull())
        p.drawImage(QRectF(m_folha.imagem), m_fundo);

    using folha::Elemento;
    // The 60 numbers are read from the table at most once per card, at its first number element,
    // and not at all when the sheet has none.
    bool dezenasLidas = false;
    for (const Elemento &e : m_folha.elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Retangulo: {
            if (e.preenchimento.isValid())
                p.fillRect(e.caixa, e.preenchimento);
            const double meio = e.pen / 2.0;
            p.setPen(QPen(Qt::black, e.pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            // The outline is inset by half the pen width so the whole stroke falls inside the box.
            p.drawRect(QRectF(e.caixa).adjusted(meio, meio, -meio, -meio));
            break;
        }
        case Elemento::Tipo::Barra:
            p.fillRect(e.caixa, Qt::black);
            break;
        case Elemento::Tipo::LinhaCorte:
            p.setPen(QPen(Qt::black, 1, Qt::DashDotDotLine));
            // The half-pixel offset centres the 1-pixel line on the box's top pixel row, and
            // right() + 1 carries it through the box's last column.
            p.drawLine(QPointF(e.caixa.left(), e.caixa.top() + 0.5), QPointF(e.caixa.right() + 1, e.caixa.top() + 0.5));
            break;
        case Elemento::Tipo::CodigoBarras:
            pintaCodigo(p, e.caixa, numero);
            break;
        case Elemento::Tipo::Texto: {
            QString texto;
            switch (e.conteudo) {
            case Elemento::Conteudo::Fixo: texto = e.texto; break;
            case Elemento::Conteudo::Numero: texto = numero; break;
            case Elemento::Conteudo::Digito: texto = digito; break;
            case Elemento::Conteudo::Dezena:
                if (!dezenasLidas) {
                    for (int d = 1; d <= 60; ++d)
                        dezenas[d] = m_cartelas->valueAt(linha, m_iN1 + d - 1).toString();
                    dezenasLidas = true;
                }
                texto = dezenas[e.dezena];
                break;
            }
            kvr::setPageFont(p, fonteDe(e.fonte));
            QRect caixa = e.caixa;
            int flags = int(e.alinhamento);
            if (e.ajustaAoTexto) {
                // A label sized to its text never cuts it (the metrics of a scaled
                // painter can come out a little short on a coarse screen).
                const QFontMetrics fm = p.fontMetrics();
                // The box is one pixel wider than the text's advance.
                caixa.setSize(QSize(fm.horizontalAdvance(texto) + 1, fm.height()));
                flags |= Qt::TextDontClip;
            }
            if (e.preenchimento.isValid())
                p.fillRect(caixa, e.preenchimento);
            p.setPen(e.cor);
            p.drawText(caixa, flags, texto);
            break;
        }
        }
    }
}

TFormCar::TFormCar(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormCar"));
    setWindowTitle(QStringLiteral("Cartelas"));
    setModal(true);
}

TFormCar::~TFormCar() = default;

void TFormCar::preparaFolha(const folha::ConfigFolha &config, const QImage &fundo, const kvr::ClientDataSet *cartelas)
{
    // Making a new report deletes the previous one, so a pointer taken earlier from relatorio() is
    // left dangling.
    m_relatorio = std::make_unique<RelatorioCartelas>(config, fundo, cartelas);
}
