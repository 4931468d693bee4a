/*
 * Turns the designer's settings into the list of elements of one card's band. Each visible prize
 * frame gets an outline, captions, up to three 5 x 4 grids with their lines and letter, and the
 * twenty numbers of each grid. The stub adds a cutting line and contact lines, and the card number
 * and barcode appear on the card and on the stub. Small builders in the anonymous namespace fill
 * the common Elemento fields, so MontaFolha only picks positions. The numbers are collected apart
 * and appended last, so they paint over everything else.
 */
#include "reports/logic/FolhaCartela.h"

namespace folha {

namespace {

constexpr int kLarguraQuadro = 149;
constexpr int kAlturaQuadro = 108;
constexpr int kLarguraContorno = 158;
constexpr int kAlturaTexto = 20;

// The height of a frame's outline for its chances per frame.
int alturaContorno(int chances)
{
    switch (chances) {
    case 1: return 128;
    case 2: return 250;
    default: return 373;
    }
}

Elemento texto(const QString &nome, int x, int y, int largura, const QString &conteudo, Fonte fonte)
{
    Elemento e;
    e.tipo = Elemento::Tipo::Texto;
    e.nome = nome;
    // Every text box is 20 pixels high whatever its font size.
    e.caixa = QRect(x, y, largura, kAlturaTexto);
    e.texto = conteudo;
    e.fonte = fonte;
    return e;
}

Elemento rotulo(const QString &nome, int x, int y, const QString &conteudo, Fonte fonte)
{
    // Width 0 together with ajustaAoTexto leaves the box to be sized from its text.
    Elemento e = texto(nome, x, y, 0, conteudo, fonte);
    e.ajustaAoTexto = true;
    return e;
}

Elemento barra(const QString &nome, int x, int y, int largura, int altura)
{
    Elemento e;
    e.tipo = Elemento::Tipo::Barra;
    e.nome = nome;
    e.caixa = QRect(x, y, largura, altura);
    return e;
}

Elemento dadoCartela(const QString &nome, int x, int y, int largura, Elemento::Conteudo conteudo,
                     Qt::Alignment alinhamento)
{
    // The text starts empty, and conteudo marks what fills it for each card. The white fill hides
    // whatever lies behind.
    Elemento e = texto(nome, x, y, largura, {}, Fonte{16, false});
    e.conteudo = conteudo;
    e.alinhamento = alinhamento | Qt::AlignTop;
    e.preenchimento = Qt::white;
    return e;
}

Elemento codigo(const QString &nome, int x, int y)
{
    Elemento e;
    e.tipo = Elemento::Tipo::CodigoBarras;
    e.nome = nome;
    e.caixa = QRect(x, y, kLarguraCaixaCodigo, kAlturaCaixaCodigo);
    return e;
}

// The card's number ("Cartela:", number, digit) and barcode, once on the card (2)
// and once on the stub (1).
void numeroECodigo(QList<Elemento> &saida, int n, int xCartela, int yCartela, int xCodigo, int yCodigo,
                   int larguraNumero)
{
    // The copy number becomes the name suffix: the card copy is ImB2, Cart2, Num2 and Dig2. The
    // number starts 60 pixels right of "Cartela:" and the digit 123 pixels right. On the card (x
    // 460, width 62), that places the number at 520 to 582 and the digit at 583 to 600.
    const QString s = QString::number(n);
    saida.append(codigo(QStringLiteral("ImB") + s, xCodigo, yCodigo));
    saida.append(texto(QStringLiteral("Cart") + s, xCartela, yCartela, 56, QStringLiteral("Cartela:"), Fonte{16, false}));
    saida.last().preenchimento = Qt::white;
    saida.append(dadoCartela(QStringLiteral("Num") + s, xCartela + 60, yCartela, larguraNumero,
                             Elemento::Conteudo::Numero, Qt::AlignRight));
    saida.append(dadoCartela(QStringLiteral("Dig") + s, xCartela + 123, yCartela, 17,
                             Elemento::Conteudo::Digito, Qt::AlignLeft));
}

} // namespace

QPoint PosicaoCodigo(int larguraCodigo, int alturaCodigo)
{
    // The spare room is halved by integer division: a 100 x 40 barcode gets (13, 8), a 101 x 41
    // one gets (12, 7), and a larger barcode gets negative offsets.
    return {(kLarguraCaixaCodigo - larguraCodigo) / 2, (kAlturaCaixaCodigo - alturaCodigo) / 2};
}

LayoutFolha MontaFolha(const ConfigFolha &config)
{
    LayoutFolha layout;
    // Any count other than 1 takes the two-per-sheet band of 558 pixels and a 530-high picture.
    const bool umaPorFolha = config.cartelasPorFolha == 1;
    layout.alturaFaixa = umaPorFolha ? kFaixaUmaCartela : kFaixaDuasCartelas;
    layout.imagem = QRect(19, 14, 759, umaPorFolha ? 1083 : 530);

    const int chances = (config.chances >= 1 && config.chances <= 3) ? config.chances : 3;
    // These are the vertical offsets of the three grids, 124 pixels apart; the loop reads only the
    // first `chances` entries.
    const int e[3] = {0, chances >= 2 ? 124 : kForaDaFolha, chances >= 3 ? 248 : kForaDaFolha};
    const bool fixos = !config.somenteVariaveis;

    QList<Elemento> &saida = layout.elementos;
    QList<Elemento> numeros;

    // Prize frames: outline, prize number and caption, grids with their lines and letters.
    for (int j = 1; j <= 4; ++j) {
        const Quadro &q = config.quadros[j - 1];
        if (!q.visivel)
            continue;
        // The default first frame (left 21, top 11) lands at x 42, y 22.
        const int x = 2 * q.left;
        const int y = 2 * q.top;
        const QString sj = QString::number(j);
        if (fixos) {
            Elemento cont;
            cont.tipo = Elemento::Tipo::Retangulo;
            cont.nome = QStringLiteral("Cont") + sj;
            cont.caixa = QRect(x - 4, y + 32, kLarguraContorno, alturaContorno(chances));
            saida.append(cont);
            // The prize captions are added only when the caption has non-blank text.
            if (!q.legenda.trimmed().isEmpty()) {
                saida.append(rotulo(QStringLiteral("LP") + sj, x, y, sj + QStringLiteral("º prêmio:"), Fonte{13, true}));
                saida.append(rotulo(QStringLiteral("LabelP") + sj, x, y + 18, q.legenda, Fonte{40.0 / 3.0, true}));
            }
        }
        for (int k = 1; k <= chances; ++k) {
            const int ek = e[k - 1];
            const QString sjk = sj + QString::number(k);
            if (fixos) {
                Elemento grade;
                grade.tipo = Elemento::Tipo::Retangulo;
                grade.nome = QStringLiteral("Quadro") + sjk;
                grade.caixa = QRect(x, y + 37 + ek, kLarguraQuadro, kAlturaQuadro);
                grade.pen = 3;
                grade.preenchimento = config.corFundo;
                saida.append(grade);
                // Three horizontal bars 27 pixels apart and four vertical bars 30 apart split the
                // 149 x 108 grid into 4 rows of 5 cells.
                for (int i = 1; i <= 3; ++i)
                    saida.append(barra(QStringLiteral("h") + sjk + QString::number(i), x, y + 37 + 27 * i + ek,
                                       kLarguraQuadro, 2));
                for (int i = 1; i <= 4; ++i)
                    saida.append(barra(QStringLiteral("v") + sjk + QString::number(i), x + 30 * i, y + 37 + ek, 2, 106));
                saida.append(rotulo(QStringLiteral("L") + sjk, x + 140, y + 145 + ek,
                                    QString(QChar(u'A' + (k - 1))), Fonte{11, true}));
            }
            // The twenty numbers of the chance, down the columns.
            for (int g = 1; g <= 20; ++g) {
                // Chance k holds numbers 20(k-1)+1 to 20k, so A holds 1-20, B 21-40 and C 41-60.
                // They fill four per column: g = 6 goes to column 1, row 1, at x+33 and
                // y+40+ek+27.
                const int d = g + 20 * (k - 1);
                Elemento c = texto(QStringLiteral("C") + sj + QString::number(d), x + 3 + 30 * ((g - 1) / 4),
                                   y + 40 + ek + 27 * ((g - 1) % 4), 24, {}, Fonte{16, true});
                c.conteudo = Elemento::Conteudo::Dezena;
                c.dezena = d;
                c.cor = config.corDezena;
                c.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
                numeros.append(c);
            }
        }
    }

    // Stub (S) and the card's own number (N), by sheet and "Suprime canhoto".
    const int s = config.suprimeCanhoto ? kForaDaFolha : (umaPorFolha ? 0 : -558);
    const int n = config.suprimeCanhoto ? (umaPorFolha ? 79 : -479) : (umaPorFolha ? 0 : -558);
    if (!config.suprimeCanhoto) {
        Elemento corte;
        corte.tipo = Elemento::Tipo::LinhaCorte;
        corte.nome = QStringLiteral("Shape");
        corte.caixa = QRect(35, s + 990, 697, 3);
        saida.append(corte);
        const Fonte linha{16, false};
        saida.append(rotulo(QStringLiteral("LabelNome"), 35, s + 1006,
                            QStringLiteral("Nome:") + QString(50, u'_'), linha));
        saida.append(rotulo(QStringLiteral("LabelEnd"), 35, s + 1034,
                            QStringLiteral("Endereço:") + QString(47, u'_'), linha));
        saida.append(rotulo(QStringLiteral("LabelFone"), 35, s + 1058,
                            QStringLiteral("Telefone:") + QString(48, u'_'), linha));
        // The stub copy puts "Cartela:" at (600, s+1060), beside the phone line, and the barcode
        // above it at (605, s+1003).
        numeroECodigo(saida, 1, 600, s + 1060, 605, s + 1003, 59);
    }
    // The card copy is added in every case, with its barcode 26 pixels above its text line.
    numeroECodigo(saida, 2, 460, n + 950, 605, n + 924, 62);

    saida.append(numeros);
    return layout;
}

} // namespace folha
