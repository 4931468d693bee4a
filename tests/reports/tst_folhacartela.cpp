// The card sheet's band as the painter receives it: every place the sheet is
// known to print at, for the designer's choices.
#include "reports/logic/FolhaCartela.h"

#include <QtTest>

using folha::ConfigFolha;
using folha::Elemento;
using folha::LayoutFolha;

namespace {

ConfigFolha padrao()
{
    ConfigFolha c;
    // The expected x places in the tables below are twice these values: frame 1's 21 gives
    // Quadro11 at x 42, frame 3's 201 gives Quadro31 at 402, and frame 4's 291 gives 582 in
    // numerosDescemPelasColunas.
    const int lefts[4] = {21, 111, 201, 291};
    for (int j = 0; j < 4; ++j)
        c.quadros[j] = {true, lefts[j], 11, QStringLiteral("Prêmio %1").arg(j + 1)};
    return c;
}

// Linear search by element name that returns the first match, or nullptr when the layout holds
// none. The pointer points into layout.elementos, so it is valid only while that layout lives
// unchanged.
const Elemento *acha(const LayoutFolha &layout, const QString &nome)
{
    for (const Elemento &e : layout.elementos)
        if (e.nome == nome)
            return &e;
    return nullptr;
}

} // namespace

// Each private slot is one test. Qt runs lugares once per row that lugares_data adds.
class TestFolhaCartela : public QObject {
    Q_OBJECT
private slots:
    void lugares_data();
    void lugares();
    void alturas();
    void numerosDescemPelasColunas();
    void corDaGradeECodigo();
    void legendaVazia();
};

// Each row fixes the five configuration choices, one element name and the top-left corner expected
// for it. Cxn names number n (1 to 60, twenty per chance) of frame x, and Quadroxk appears only
// when there are at least k chances.
void TestFolhaCartela::lugares_data()
{
    QTest::addColumn<int>("cartelas");
    QTest::addColumn<int>("chances");
    QTest::addColumn<bool>("suprime");
    QTest::addColumn<bool>("variaveis");
    QTest::addColumn<bool>("escondeQuadro2");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QPoint>("lugar");   // (-1,-1): not printed

    // (-1,-1) is the sentinel that lugares reads as "must be absent from the layout".
    const QPoint nao(-1, -1);
    // Frame 1 at the designer's default places, three chances.
    QTest::newRow("Cont1") << 1 << 3 << false << false << false << "Cont1" << QPoint(38, 54);
    QTest::newRow("Quadro11") << 1 << 3 << false << false << false << "Quadro11" << QPoint(42, 59);
    QTest::newRow("Quadro12") << 1 << 3 << false << false << false << "Quadro12" << QPoint(42, 183);
    QTest::newRow("Quadro13") << 1 << 3 << false << false << false << "Quadro13" << QPoint(42, 307);
    QTest::newRow("L11") << 1 << 3 << false << false << false << "L11" << QPoint(182, 167);
    // Numbers run down four rows, then on to the next column. Rows are 27 apart and columns 30
    // apart, so C14 lands 3 × 27 below C11 at y 143, and C15 starts the next column at x 75.
    QTest::newRow("C11") << 1 << 3 << false << false << false << "C11" << QPoint(45, 62);
    QTest::newRow("C14") << 1 << 3 << false << false << false << "C14" << QPoint(45, 143);
    QTest::newRow("C15") << 1 << 3 << false << false << false << "C15" << QPoint(75, 62);
    QTest::newRow("C120") << 1 << 3 << false << false << false << "C120" << QPoint(165, 143);
    // C121 opens the second chance 124 below C11, at y 186. C160, the twentieth number of chance
    // 3, lands at 62 + 248 + 81 = 391 in the fifth column, x 165.
    QTest::newRow("C121") << 1 << 3 << false << false << false << "C121" << QPoint(45, 186);
    QTest::newRow("C160") << 1 << 3 << false << false << false << "C160" << QPoint(165, 391);
    QTest::newRow("LP1") << 1 << 3 << false << false << false << "LP1" << QPoint(42, 22);
    QTest::newRow("LabelP1") << 1 << 3 << false << false << false << "LabelP1" << QPoint(42, 40);
    QTest::newRow("h111") << 1 << 3 << false << false << false << "h111" << QPoint(42, 86);
    QTest::newRow("v114") << 1 << 3 << false << false << false << "v114" << QPoint(162, 59);
    // Frame 2's numbers keep frame 1's pattern shifted right by 180, twice the 90 between their
    // config lefts: 165 + 180 = 345.
    QTest::newRow("C260 frame 2") << 1 << 3 << false << false << false << "C260" << QPoint(345, 391);
    // Stub and card number, one card a sheet.
    QTest::newRow("Shape") << 1 << 3 << false << false << false << "Shape" << QPoint(35, 990);
    QTest::newRow("LabelNome") << 1 << 3 << false << false << false << "LabelNome" << QPoint(35, 1006);
    QTest::newRow("LabelEnd") << 1 << 3 << false << false << false << "LabelEnd" << QPoint(35, 1034);
    QTest::newRow("LabelFone") << 1 << 3 << false << false << false << "LabelFone" << QPoint(35, 1058);
    QTest::newRow("ImB1") << 1 << 3 << false << false << false << "ImB1" << QPoint(605, 1003);
    QTest::newRow("Cart1") << 1 << 3 << false << false << false << "Cart1" << QPoint(600, 1060);
    QTest::newRow("Num1") << 1 << 3 << false << false << false << "Num1" << QPoint(660, 1060);
    QTest::newRow("Dig1") << 1 << 3 << false << false << false << "Dig1" << QPoint(723, 1060);
    QTest::newRow("ImB2") << 1 << 3 << false << false << false << "ImB2" << QPoint(605, 924);
    QTest::newRow("Cart2") << 1 << 3 << false << false << false << "Cart2" << QPoint(460, 950);
    QTest::newRow("Num2") << 1 << 3 << false << false << false << "Num2" << QPoint(520, 950);
    QTest::newRow("Dig2") << 1 << 3 << false << false << false << "Dig2" << QPoint(583, 950);
    // Two cards a sheet.
    QTest::newRow("2: Shape") << 2 << 3 << false << false << false << "Shape" << QPoint(35, 432);
    QTest::newRow("2: LabelNome") << 2 << 3 << false << false << false << "LabelNome" << QPoint(35, 448);
    QTest::newRow("2: ImB2") << 2 << 3 << false << false << false << "ImB2" << QPoint(605, 366);
    QTest::newRow("2: ImB1") << 2 << 3 << false << false << false << "ImB1" << QPoint(605, 445);
    QTest::newRow("2: C11") << 2 << 3 << false << false << false << "C11" << QPoint(45, 62);
    // Stub suppressed.
    QTest::newRow("sup: Cart2") << 1 << 3 << true << false << false << "Cart2" << QPoint(460, 1029);
    QTest::newRow("sup: ImB2") << 1 << 3 << true << false << false << "ImB2" << QPoint(605, 1003);
    QTest::newRow("sup: no Shape") << 1 << 3 << true << false << false << "Shape" << nao;
    QTest::newRow("sup: no Nome") << 1 << 3 << true << false << false << "LabelNome" << nao;
    QTest::newRow("sup: no Fone") << 1 << 3 << true << false << false << "LabelFone" << nao;
    QTest::newRow("sup: no ImB1") << 1 << 3 << true << false << false << "ImB1" << nao;
    QTest::newRow("sup: no Num1") << 1 << 3 << true << false << false << "Num1" << nao;
    QTest::newRow("sup 2: Cart2") << 2 << 3 << true << false << false << "Cart2" << QPoint(460, 471);
    QTest::newRow("sup 2: ImB2") << 2 << 3 << true << false << false << "ImB2" << QPoint(605, 445);
    // Chances per frame.
    QTest::newRow("1: Quadro11") << 1 << 1 << false << false << false << "Quadro11" << QPoint(42, 59);
    QTest::newRow("1: C120") << 1 << 1 << false << false << false << "C120" << QPoint(165, 143);
    QTest::newRow("1: no Quadro12") << 1 << 1 << false << false << false << "Quadro12" << nao;
    QTest::newRow("1: no C121") << 1 << 1 << false << false << false << "C121" << nao;
    QTest::newRow("1: no L12") << 1 << 1 << false << false << false << "L12" << nao;
    QTest::newRow("2: Quadro12") << 1 << 2 << false << false << false << "Quadro12" << QPoint(42, 183);
    QTest::newRow("2: C140") << 1 << 2 << false << false << false << "C140" << QPoint(165, 267);
    QTest::newRow("2: no Quadro13") << 1 << 2 << false << false << false << "Quadro13" << nao;
    QTest::newRow("2: no C141") << 1 << 2 << false << false << false << "C141" << nao;
    // Only the variable data: the numbers stay in their places, the frames go.
    QTest::newRow("var: C11") << 1 << 3 << false << true << false << "C11" << QPoint(45, 62);
    QTest::newRow("var: C160") << 1 << 3 << false << true << false << "C160" << QPoint(165, 391);
    QTest::newRow("var: ImB2") << 1 << 3 << false << true << false << "ImB2" << QPoint(605, 924);
    QTest::newRow("var: Shape") << 1 << 3 << false << true << false << "Shape" << QPoint(35, 990);
    QTest::newRow("var: no Cont1") << 1 << 3 << false << true << false << "Cont1" << nao;
    QTest::newRow("var: no Quadro11") << 1 << 3 << false << true << false << "Quadro11" << nao;
    QTest::newRow("var: no LP1") << 1 << 3 << false << true << false << "LP1" << nao;
    QTest::newRow("var: no LabelP1") << 1 << 3 << false << true << false << "LabelP1" << nao;
    QTest::newRow("var: no L11") << 1 << 3 << false << true << false << "L11" << nao;
    QTest::newRow("var: no h111") << 1 << 3 << false << true << false << "h111" << nao;
    QTest::newRow("var: no v111") << 1 << 3 << false << true << false << "v111" << nao;
    // A hidden frame prints nothing, numbers included.
    QTest::newRow("hidden: no Cont2") << 1 << 3 << false << false << true << "Cont2" << nao;
    QTest::newRow("hidden: no C21") << 1 << 3 << false << false << true << "C21" << nao;
    QTest::newRow("hidden: no LabelP2") << 1 << 3 << false << false << true << "LabelP2" << nao;
    QTest::newRow("hidden: Quadro31") << 1 << 3 << false << false << true << "Quadro31" << QPoint(402, 59);
}

// Builds one layout per data row and checks one element: absent for the sentinel, otherwise its
// box's top-left must equal the expected point exactly.
void TestFolhaCartela::lugares()
{
    QFETCH(int, cartelas);
    QFETCH(int, chances);
    QFETCH(bool, suprime);
    QFETCH(bool, variaveis);
    QFETCH(bool, escondeQuadro2);
    QFETCH(QString, nome);
    QFETCH(QPoint, lugar);

    ConfigFolha c = padrao();
    c.cartelasPorFolha = cartelas;
    c.chances = chances;
    c.suprimeCanhoto = suprime;
    c.somenteVariaveis = variaveis;
    // quadros is zero-based, so index 1 is frame 2, the frame the escondeQuadro2 rows name.
    c.quadros[1].visivel = !escondeQuadro2;
    const LayoutFolha layout = folha::MontaFolha(c);
    const Elemento *e = acha(layout, nome);
    if (lugar == QPoint(-1, -1)) {
        QVERIFY2(!e, qPrintable(nome + " should not print"));
        return;
    }
    QVERIFY2(e, qPrintable(nome + " is missing"));
    QCOMPARE(e->caixa.topLeft(), lugar);
}

// Cont1's height grows with chances (128, 250, 373: +122 then +123), while the band and the
// background image rectangle stay fixed. Only cards a sheet changes those two.
void TestFolhaCartela::alturas()
{
    ConfigFolha c = padrao();
    for (int chances : {1, 2, 3}) {
        c.chances = chances;
        const LayoutFolha layout = folha::MontaFolha(c);
        QCOMPARE(acha(layout, QStringLiteral("Cont1"))->caixa.height(), chances == 1 ? 128 : chances == 2 ? 250 : 373);
        QCOMPARE(layout.alturaFaixa, 1116);
        QCOMPARE(layout.imagem, QRect(19, 14, 759, 1083));
    }
    // c keeps chances = 3 from the last loop pass, so the two-a-sheet checks run with three
    // chances.
    c.cartelasPorFolha = 2;
    const LayoutFolha duas = folha::MontaFolha(c);
    QCOMPARE(duas.alturaFaixa, 558);
    QCOMPARE(duas.imagem, QRect(19, 14, 759, 530));
    // Every frame shows the same card: frame 3's C360 shows N60, over everything else.
    const Elemento *c360 = acha(duas, QStringLiteral("C360"));
    QVERIFY(c360);
    QCOMPARE(c360->conteudo, Elemento::Conteudo::Dezena);
    QCOMPARE(c360->dezena, 60);
    // The order of elementos is taken as the drawing order, so a number being last is what "over
    // everything else" means here.
    QCOMPARE(duas.elementos.last().conteudo, Elemento::Conteudo::Dezena);
}

// Walks C421 to C440 and recomputes each box from column (g−1)/4 and row (g−1)%4 of frame 4 (x
// 582) in chance 2 (124 down). g = 5 gives (615, 186) and g = 20 gives (705, 267), each 24 × 20 in
// 16 px bold.
void TestFolhaCartela::numerosDescemPelasColunas()
{
    const LayoutFolha layout = folha::MontaFolha(padrao());
    // The 20 numbers of chance B of frame 4: four down each of five columns.
    for (int g = 1; g <= 20; ++g) {
        const Elemento *e = acha(layout, QStringLiteral("C4%1").arg(20 + g));
        QVERIFY(e);
        QCOMPARE(e->caixa, QRect(582 + 3 + 30 * ((g - 1) / 4), 22 + 40 + 124 + 27 * ((g - 1) % 4), 24, 20));
        QCOMPARE(e->fonte.pixels, 16.0);
        QVERIFY(e->fonte.negrito);
    }
}

void TestFolhaCartela::corDaGradeECodigo()
{
    ConfigFolha c = padrao();
    // An invalid QColor background leaves the grid unfilled. The number colour is set
    // independently and passes to the numbers, checked on C23.
    c.corFundo = QColor();
    c.corDezena = QColor(0, 0, 255);
    LayoutFolha layout = folha::MontaFolha(c);
    QVERIFY(!acha(layout, QStringLiteral("Quadro23"))->preenchimento.isValid());
    QCOMPARE(acha(layout, QStringLiteral("C23"))->cor, QColor(0, 0, 255));
    c.corFundo = QColor(0, 128, 0);
    layout = folha::MontaFolha(c);
    QCOMPARE(acha(layout, QStringLiteral("Quadro23"))->preenchimento, QColor(0, 128, 0));
    QCOMPARE(acha(layout, QStringLiteral("ImB1"))->caixa.size(), QSize(126, 56));
    // A card's six-digit barcode (63 x 50) stands at (31, 3) in its box.
    QCOMPARE(folha::PosicaoCodigo(63, 50), QPoint(31, 3));
    QCOMPARE(folha::PosicaoCodigo(64, 50), QPoint(31, 3));
}

// A caption of only spaces counts as empty. That frame's prize number and caption labels go, but
// its grid stays, and the next frame keeps its own ordinal, 4º, rather than being renumbered.
void TestFolhaCartela::legendaVazia()
{
    ConfigFolha c = padrao();
    c.quadros[2].legenda = QStringLiteral("   ");
    const LayoutFolha layout = folha::MontaFolha(c);
    QVERIFY(!acha(layout, QStringLiteral("LP3")));
    QVERIFY(!acha(layout, QStringLiteral("LabelP3")));
    QVERIFY(acha(layout, QStringLiteral("Quadro31")));
    QCOMPARE(acha(layout, QStringLiteral("LP4"))->texto, QStringLiteral("4º prêmio:"));
    QCOMPARE(acha(layout, QStringLiteral("LabelP4"))->texto, QStringLiteral("Prêmio 4"));
}

// QTEST_GUILESS_MAIN runs with a QCoreApplication, so building layouts needs no display.
QTEST_GUILESS_MAIN(TestFolhaCartela)
#include "tst_folhacartela.moc"
