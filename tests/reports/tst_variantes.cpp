// The designer's settings record read back: defaults for what is missing or out of range.
#include "reports/logic/Variantes.h"

#include <QtTest>

using namespace variantes;

// Each slot checks LeVariantes, ValoresDe, ParaCor, CodigoDe or LeNumPremios against the stored
// field set that Campos declares. Data-driven slots pair with a _data function that QtTest runs
// first to fill the rows.
class TestVariantes : public QObject {
    Q_OBJECT
private slots:
    void padroes();
    void leitura_data();
    void leitura();
    void idaEVolta();
    void cores();
    void numPremios_data();
    void numPremios();
};

void TestVariantes::padroes()
{
    // The field order matters: the index checks below rely on it. Index 8 is CSN, 10 is premio1,
    // 19 is CFundo and 0 is Q1Top.
    const QList<kvr::FieldDef> campos = Campos();
    QStringList nomes;
    for (const auto &c : campos)
        nomes.append(c.name);
    QCOMPARE(nomes, (QStringList{"Q1Top", "Q1Left", "Q2Top", "Q2Left", "Q3Top", "Q3Left", "Q4Top", "Q4Left",
                                 "CSN", "CSC", "premio1", "premio2", "premio3", "premio4", "CorDezena",
                                 "CorFundo", "NP", "CPF", "Chances", "CFundo"}));
    QCOMPARE(campos[8].type, kvr::FieldType::Boolean);
    QCOMPARE(campos[10].size, 30);
    QCOMPARE(campos[0].type, kvr::FieldType::Integer);
    QVERIFY(campos[19].size >= 4096);   // a whole path, not cut at 50

    // An empty hash means nothing is stored, so every member must come back as its default.
    const Variantes v = LeVariantes({});
    QCOMPARE(v.quadros[3].left, 291);
    QCOMPARE(v.quadros[3].top, 11);
    QCOMPARE(v.corDezena, 255);
    QCOMPARE(v.corFundo, 16777215);
    QCOMPARE(v.numPremios, 4);
    QCOMPARE(v.cartelasPorFolha, 1);
    QCOMPARE(v.chances, 3);
    QCOMPARE(v.imagemFundo, QStringLiteral("Nenhum"));
    QVERIFY(!v.suprimeCanhoto && !v.somenteVariaveis);
}

void TestVariantes::leitura_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("guardado");
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QVariant>("lido");

    // Some rows spell the field as "chances" or "np", so the lookup has to match names without
    // regard to case. The chances rows show that a stored 2 is kept, while 0 and 4 both fall back
    // to 3.
    QTest::newRow("chances 0 -> 3") << "Chances" << QVariant(0) << "chances" << QVariant(3);
    QTest::newRow("chances 2") << "chances" << QVariant(2) << "chances" << QVariant(2);
    QTest::newRow("chances 4 -> 3") << "Chances" << QVariant(4) << "chances" << QVariant(3);
    QTest::newRow("NP 9 -> 4") << "NP" << QVariant(9) << "numPremios" << QVariant(4);
    QTest::newRow("NP 0 -> 4") << "NP" << QVariant(0) << "numPremios" << QVariant(4);
    QTest::newRow("NP 1") << "np" << QVariant(1) << "numPremios" << QVariant(1);
    // A stored 7 comes back as 2, but a null reads as 1, the default. So out-of-range and missing
    // values are not handled the same way.
    QTest::newRow("CPF 7 -> 2") << "CPF" << QVariant(7) << "cartelasPorFolha" << QVariant(2);
    QTest::newRow("CPF 1") << "CPF" << QVariant(1) << "cartelasPorFolha" << QVariant(1);
    QTest::newRow("CPF null -> 1") << "CPF" << QVariant() << "cartelasPorFolha" << QVariant(1);
    QTest::newRow("colour out of range") << "CorDezena" << QVariant(-5) << "corDezena" << QVariant(255);
    // 16777216 is one past 16777215, the largest code that fits in 24 bits. It falls back to the
    // background default, but the "transparent" row shows 536870911 is still kept.
    QTest::newRow("colour 2^24") << "CorFundo" << QVariant(16777216) << "corFundo" << QVariant(16777215);
    QTest::newRow("transparent") << "CorFundo" << QVariant(536870911) << "corFundo" << QVariant(536870911);
    QTest::newRow("colour as text") << "CorDezena" << QVariant(QStringLiteral("abc")) << "corDezena" << QVariant(255);
    QTest::newRow("negative place kept") << "Q2Left" << QVariant(-40) << "q2left" << QVariant(-40);
    QTest::newRow("null place") << "Q2Top" << QVariant() << "q2top" << QVariant(11);
    QTest::newRow("caption cut to 30") << "premio2" << QVariant(QString(35, u'x')) << "legenda2" << QVariant(QString(30, u'x'));
    QTest::newRow("blank picture") << "CFundo" << QVariant(QStringLiteral(" ")) << "imagem" << QVariant(QStringLiteral("Nenhum"));
    QTest::newRow("long picture path kept") << "CFundo" << QVariant(QStringLiteral("/") + QString(80, u'p') + ".jpg")
                                           << "imagem" << QVariant(QStringLiteral("/") + QString(80, u'p') + ".jpg");
    QTest::newRow("CSC true") << "CSC" << QVariant(true) << "csc" << QVariant(true);
    QTest::newRow("CSN 1") << "CSN" << QVariant(1) << "csn" << QVariant(true);
    // Only 1 counts as true for CSN; a 7 reads as false.
    QTest::newRow("CSN 7 -> false") << "CSN" << QVariant(7) << "csn" << QVariant(false);
}

void TestVariantes::leitura()
{
    QFETCH(QString, campo);
    QFETCH(QVariant, guardado);
    QFETCH(QString, membro);
    QFETCH(QVariant, lido);
    // Only the one field under test is stored, so every other member read here is a default.
    const Variantes v = LeVariantes({{campo, guardado}});
    const QHash<QString, QVariant> membros{
        {"chances", v.chances}, {"numPremios", v.numPremios}, {"cartelasPorFolha", v.cartelasPorFolha},
        {"corDezena", v.corDezena}, {"corFundo", v.corFundo}, {"q2left", v.quadros[1].left},
        {"q2top", v.quadros[1].top}, {"legenda2", v.legendas[1]}, {"imagem", v.imagemFundo},
        {"csc", v.suprimeCanhoto}, {"csn", v.somenteVariaveis}};
    // Both sides are compared as text, so ints, bools and strings from the hash can be set against
    // the expected QVariant. For example, bool true becomes "true".
    QCOMPARE(membros.value(membro).toString(), lido.toString());
}

void TestVariantes::idaEVolta()
{
    // The values are chosen to differ from the defaults: a negative left, an empty second caption
    // and two booleans that are not false. A lost field would then show up as a mismatch.
    Variantes v;
    v.quadros[0] = {-30, 400};
    v.legendas = {QStringLiteral("Moto"), QString(), QStringLiteral("TV"), QStringLiteral("Geladeira")};
    v.corFundo = kSemCor;
    v.corDezena = 0;
    v.numPremios = 2;
    v.cartelasPorFolha = 2;
    v.chances = 1;
    v.suprimeCanhoto = true;
    v.imagemFundo = QStringLiteral("/tmp/fundo.jpg");
    QHash<QString, QVariant> valores;
    for (const auto &[nome, valor] : ValoresDe(v))
        valores.insert(nome, valor);
    // ValoresDe must give one pair per field of Campos, 20 in all, with no duplicate names that
    // the hash would merge.
    QCOMPARE(valores.size(), 20);
    QCOMPARE(LeVariantes(valores), v);
}

void TestVariantes::cores()
{
    // In a colour code the low byte is red, the next green and the high byte blue. For example,
    // 65536*3 + 256*2 + 1 gives red 1, green 2, blue 3.
    QCOMPARE(ParaCor(255), QColor(255, 0, 0));
    QCOMPARE(ParaCor(65536 * 3 + 256 * 2 + 1), QColor(1, 2, 3));
    QVERIFY(!ParaCor(kSemCor).isValid());
    QCOMPARE(CodigoDe(QColor(1, 2, 3)), 65536 * 3 + 256 * 2 + 1);
    // An invalid QColor and kSemCor map to each other in both directions.
    QCOMPARE(CodigoDe(QColor()), kSemCor);
}

void TestVariantes::numPremios_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("n");
    QTest::newRow("2") << "2" << 2;
    // Blanks around the number are ignored. "0", "5", "-1", letters and the empty string all read
    // as 4.
    QTest::newRow(" 3 ") << " 3 " << 3;
    QTest::newRow("0") << "0" << 4;
    QTest::newRow("5") << "5" << 4;
    QTest::newRow("-1") << "-1" << 4;
    QTest::newRow("abc") << "abc" << 4;
    QTest::newRow("empty") << "" << 4;
}

void TestVariantes::numPremios()
{
    QFETCH(QString, texto);
    QFETCH(int, n);
    QCOMPARE(LeNumPremios(texto), n);
}

QTEST_GUILESS_MAIN(TestVariantes)
#include "tst_variantes.moc"
