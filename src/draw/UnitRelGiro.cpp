#include "draw/UnitRelGiro.h"

#include "core/UnitDM.h"

#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

TFormRelGiro *FormRelGiro = nullptr;

namespace {

QFont fonteMm(int milimetros, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(milimetros);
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
    p.drawText(QRectF(c.x, y, c.largura, altura), int(c.alinhamento | Qt::AlignVCenter), t);
}

} // namespace

RelatorioGiro::RelatorioGiro(QString nome, QString sorteio, QDate emissao, std::vector<LinhaGiro> linhas)
    : m_nome(std::move(nome)), m_sorteio(std::move(sorteio)), m_emissao(emissao), m_linhas(std::move(linhas))
{
    std::stable_sort(m_linhas.begin(), m_linhas.end(),
                     [](const LinhaGiro &a, const LinhaGiro &b) { return a.premioRod < b.premioRod; });
}

double RelatorioGiro::alturaUtil()
{
    return pageSize().size(QPageSize::Millimeter).height() - margins().top() - margins().bottom();
}

int RelatorioGiro::linhasPorPagina()
{
    return int(std::floor((alturaUtil() - kAlturaCabecalho) / kAlturaLinha));
}

int RelatorioGiro::pageCount() const
{
    const int porPagina = linhasPorPagina();
    return std::max(1, int((m_linhas.size() + porPagina - 1) / porPagina));
}

void RelatorioGiro::paintPage(QPainter &p, int page) const
{
    const double largura = pageSize().size(QPageSize::Millimeter).width() - margins().left() - margins().right();
    p.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.3);
    p.setPen(pen);
    p.drawRect(QRectF(0, 0, largura, kAlturaCabecalho));
    p.setFont(fonteMm(6, true));
    p.drawText(QRectF(3, 1.5, largura - 6, 8), int(Qt::AlignLeft | Qt::AlignVCenter), m_nome);
    p.setFont(fonteMm(4, true));
    p.drawText(QRectF(3, 10, largura - 6, 6), int(Qt::AlignLeft | Qt::AlignVCenter), m_sorteio);
    p.drawText(QRectF(3, 17, 80, 6), int(Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("Giro da Sorte"));
    p.setFont(fonteMm(4, false));
    p.drawText(QRectF(largura - 73, 17, 70, 6), int(Qt::AlignRight | Qt::AlignVCenter),
               QStringLiteral("Emissão: ") + m_emissao.toString(QStringLiteral("dd/MM/yyyy")));
    const QRectF faixa(0.3, kAlturaCabecalho - 7.5, largura - 0.6, 7.2);
    p.fillRect(faixa, QColor(192, 192, 192));
    p.setFont(fonteMm(4, true));
    texto(p, kNo, faixa.top(), faixa.height(), QStringLiteral("No."));
    texto(p, kCartela, faixa.top(), faixa.height(), QStringLiteral("Cartela"));
    texto(p, kLote, faixa.top(), faixa.height(), QStringLiteral("Lote"));
    texto(p, kOrdem, faixa.top(), faixa.height(), QStringLiteral("Ordem"));

    const int porPagina = linhasPorPagina();
    const size_t inicio = size_t(page) * size_t(porPagina);
    double y = kAlturaCabecalho + 1;
    for (size_t i = inicio; i < m_linhas.size() && i < inicio + size_t(porPagina); ++i) {
        const LinhaGiro &l = m_linhas[i];
        texto(p, kNo, y, kAlturaLinha, QString::number(l.premioRod));
        texto(p, kCartela, y, kAlturaLinha, l.numero);
        texto(p, kLote, y, kAlturaLinha, l.lote);
        texto(p, kOrdem, y, kAlturaLinha, l.lan);
        y += kAlturaLinha;
    }
    p.restore();
}

void escrevePdfGiro(const RelatorioGiro &relatorio, const QString &caminho)
{
    QPdfWriter pdf(caminho);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(RelatorioGiro::pageSize(), QPageLayout::Portrait, RelatorioGiro::margins(),
                                  QPageLayout::Millimeter));
    QPainter p(&pdf);
    const double escala = pdf.resolution() / 25.4;
    for (int page = 0; page < relatorio.pageCount(); ++page) {
        if (page > 0)
            pdf.newPage();
        p.save();
        p.scale(escala, escala);
        relatorio.paintPage(p, page);
        p.restore();
    }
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
    LabelSor->move(0, 30);
}

void TFormRelGiro::Prepara(const QString &nome, const QString &sorteio)
{
    LabelNome->setText(nome);
    LabelSor->setText(sorteio);
}

RelatorioGiro TFormRelGiro::relatorio() const
{
    std::vector<LinhaGiro> linhas;
    kvr::ClientDataSet *t = DM->TableRod;
    if (t->active()) {
        const int n = t->recordCount();
        linhas.reserve(n);
        for (int r = 0; r < n; ++r)
            linhas.push_back({t->valueAt(r, QStringLiteral("PremioRod")).toInt(),
                              t->valueAt(r, QStringLiteral("Numero")).toString(),
                              t->valueAt(r, QStringLiteral("Lote")).toString(),
                              t->valueAt(r, QStringLiteral("Lan")).toString()});
    }
    return RelatorioGiro(LabelNome->text(), LabelSor->text(), QDate::currentDate(), std::move(linhas));
}

void TFormRelGiro::Visualiza(QWidget *)
{
    // The report preview is not part of the program yet: "Imprime" stays disabled.
}
