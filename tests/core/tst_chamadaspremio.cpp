// The one reading of a prize's calls that the draw and the report share, the
// chances of the draw and the text of the calls.
#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "support/TempDataFolder.h"

#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// The fields of one call: "D<n>=<mark>", "H<n>=<time>".
QStringList chamada(int n, const QString &hora, const QString &marca = QStringLiteral("S"))
{
    // Returns the two fields of one call. For example, chamada(9, "20:00:01") gives {"D9=S",
    // "H9=20:00:01"}. The default mark "S" means called; the rows pass "N" with a blank time for a
    // cancelled call.
    return {QStringLiteral("D%1=%2").arg(n).arg(marca), QStringLiteral("H%1=%2").arg(n).arg(hora)};
}

QStringList pedras(const QString &texto) { return {QStringLiteral("Pedras=") + texto}; }

// A prize state table with one record holding the fields given ("Name=value").
// Written as a file from elsewhere may be: field names in another letter case and
// `D`n wider than the program's one character.
void monta(kvr::ClientDataSet &t, const QStringList &campos)
{
    // The definitions use lower-case names and D fields three characters wide, while the rows name
    // fields "D9", "Pedras" and so on, so the readers are exercised against another letter case
    // and width.
    t.addFieldDef(QStringLiteral("premio"), kvr::FieldType::Integer);
    t.addFieldDef(QStringLiteral("pedras"), kvr::FieldType::String, 225);
    for (int n = 1; n <= 75; ++n) {
        t.addFieldDef(QStringLiteral("d%1").arg(n), kvr::FieldType::String, 3);
        t.addFieldDef(QStringLiteral("h%1").arg(n), kvr::FieldType::String, 10);
    }
    // The dataset must be created before append; after this one record is added.
    t.createDataSet();
    t.append();
    // Every field not listed in campos is left unset in the record.
    t.setFieldValue(QStringLiteral("premio"), 1);
    // section(…, 1) keeps everything after the first '=' as the value, so a value could itself
    // contain '='.
    for (const QString &c : campos)
        t.setFieldValue(c.section(QLatin1Char('='), 0, 0), c.section(QLatin1Char('='), 1));
    // Posting commits the record that the test then reads as row 0.
    t.post();
}

} // namespace

class TestChamadasPremio : public QObject {
    Q_OBJECT
private slots:
    void ordemDasChamadas_data();
    void ordemDasChamadas();
    void lePedras_data();
    void lePedras();
    void escritaLidaDeVolta();
    void chances_data();
    void chances();
    void arquivoDaOrdem_data();
    void arquivoDaOrdem();
};

// Two readings are covered. When the kept order in Pedras names exactly the called numbers, once
// each, it is used. Otherwise the calls are sorted by time text and then by number.
void TestChamadasPremio::ordemDasChamadas_data()
{
    QTest::addColumn<QStringList>("campos");   // the record's fields, "Name=value"
    QTest::addColumn<QList<int>>("ordem");

    // The program's own records.
    QTest::newRow("no mesmo segundo, pela ordem guardada")
        << chamada(9, "20:00:01") + chamada(3, "20:00:01") + chamada(40, "20:00:01") + pedras("40 09 03 ")
        << QList<int>{40, 9, 3};
    QTest::newRow("kept order, same second")
        << chamada(30, "20:10:05") + chamada(5, "20:10:05") + chamada(17, "20:10:05") + pedras("30 05 17 ")
        << QList<int>{30, 5, 17};
    // The kept order 05 02 07 wins, even though by text "00:00:03" would sort first.
    QTest::newRow("passando a meia-noite")
        << chamada(5, "23:59:58") + chamada(7, "00:00:03") + chamada(2, "23:59:59") + pedras("05 02 07 ")
        << QList<int>{5, 2, 7};
    QTest::newRow("kept order across midnight")
        << chamada(44, "23:59:59") + chamada(2, "00:00:01") + pedras("44 02 ") << QList<int>{44, 2};
    // A D field marked "N" with a blank time is not a call, so the kept order names only 7 and 3.
    QTest::newRow("um cancelado: D N, H em branco")
        << chamada(7, "21:00:00") + chamada(5, "          ", "N") + chamada(3, "21:00:01") + pedras("07 03 ")
        << QList<int>{7, 3};
    // An empty record and a fresh record with only "N" marks both give no calls.
    QTest::newRow("nenhuma chamada") << QStringList{} << QList<int>{};
    QTest::newRow("todas em branco, registro novo")
        << chamada(1, "", "N") + chamada(60, "", "N") + pedras("") << QList<int>{};

    // Without a usable kept order: by the time text, then by number.
    QTest::newRow("sem ordem guardada: hora, depois número")
        << chamada(9, "20:00:01") + chamada(3, "20:00:01") + chamada(40, "19:00:00") << QList<int>{40, 3, 9};
    // An empty Pedras with calls present counts as no kept order. Then "00:00:01" sorts before
    // "23:59:59" as text, and 2 comes before 9 on the tied time.
    QTest::newRow("none kept: time text, then number")
        << chamada(44, "23:59:59") + chamada(2, "00:00:01") + chamada(9, "00:00:01") + pedras("")
        << QList<int>{2, 9, 44};
    // The kept order names 11, which was not called, so it is dropped and the time order 9, 3 is
    // used.
    QTest::newRow("ordem que não confere com as marcações")
        << chamada(9, "20:00:01") + chamada(3, "20:00:02") + pedras("03 09 11 ") << QList<int>{9, 3};
    // The kept order has 21 where 20 was called, so the times decide: 20 (10:00:01), then 10.
    QTest::newRow("kept order disagrees with the calls")
        << chamada(10, "10:00:02") + chamada(20, "10:00:01") + pedras("10 21 ") << QList<int>{20, 10};
    // The kept order leaves out the called 2, so the times give 2, 3, 1.
    QTest::newRow("ordem sem um número chamado")
        << chamada(1, "10:00:03") + chamada(2, "10:00:01") + chamada(3, "10:00:02") + pedras("03 01 ")
        << QList<int>{2, 3, 1};
    // One unreadable token ("x9") makes the whole kept order unusable.
    QTest::newRow("ordem com lixo")
        << chamada(9, "20:00:01") + chamada(3, "20:00:02") + pedras("03 x9 ") << QList<int>{9, 3};
    // A repeated number in the kept order also sends the reading to the times.
    QTest::newRow("kept order repeats a number")
        << chamada(10, "10:00:01") + chamada(20, "10:00:02") + pedras("20 20 ") << QList<int>{10, 20};
    // Blanks around the times are ignored when sorting. As raw text, " 20:00:02" would sort before
    // "20:00:01" and give 8 before 6.
    QTest::newRow("hora com brancos em volta")
        << chamada(8, " 20:00:02") + chamada(4, "20:00:03  ") + chamada(6, "20:00:01") << QList<int>{6, 8, 4};

    // A record from elsewhere: the one tolerance of both readers.
    QTest::newRow("Pedras \"12 7\"")
        << chamada(12, "21:00:00") + chamada(7, "21:00:00") + pedras("12 7") << QList<int>{12, 7};
    // A lower-case "s" counts as called.
    QTest::newRow("D7 = \"s\"")
        << chamada(12, "21:00:00") + chamada(7, "21:00:01", "s") + pedras("12 07 ") << QList<int>{12, 7};
    QTest::newRow("D com brancos em volta")
        << chamada(12, "21:00:00", " S ") + chamada(7, "21:00:01", "s ") + pedras("12 07 ")
        << QList<int>{12, 7};
    // Only an "S" (either case, blanks trimmed) is a call; "SIM", "n" and "X" are not. The kept
    // order "12 " then matches the single call.
    QTest::newRow("D que não é S")
        << chamada(12, "21:00:00") + chamada(7, "21:00:01", "SIM") + chamada(8, "21:00:02", "n")
               + chamada(9, "21:00:03", "X") + pedras("12 ")
        << QList<int>{12};
    // Tabs and runs of blanks separate numbers, and "009" reads as 9.
    QTest::newRow("Pedras com brancos e zeros à esquerda")
        << chamada(40, "20:00:01") + chamada(9, "20:00:01") + chamada(3, "20:00:01") + pedras("  40\t009   3")
        << QList<int>{40, 9, 3};
}

void TestChamadasPremio::ordemDasChamadas()
{
    QFETCH(QStringList, campos);
    QFETCH(QList<int>, ordem);
    kvr::ClientDataSet t;
    monta(t, campos);
    // The record was posted as row 0 by monta.
    const RegistroChamadas registro = leRegistroChamadas(t, 0);
    const std::vector<Chamada> chamadas = chamadasEmOrdem(registro);
    QList<int> obtida;
    for (const Chamada &c : chamadas) {
        obtida.append(c.numero);
        // Each call carries its time as the record holds it.
        QCOMPARE(c.hora, t.valueAt(0, QStringLiteral("H%1").arg(c.numero)).toString());
    }
    QCOMPARE(obtida, ordem);
    // The order written back the program's way reads as the same order.
    const std::vector<int> numeros(ordem.begin(), ordem.end());
    // The expected order is written back in the program's own form. For rows that fell back to the
    // times, this makes the kept order usable, and it must still give the same calls with the same
    // times.
    RegistroChamadas reescrito = registro;
    reescrito.pedras = textoPedras(numeros);
    // The call is qualified with :: because the slot named lePedras in this class hides the free
    // function.
    QCOMPARE(::lePedras(reescrito.pedras).value(), numeros);
    QCOMPARE(chamadasEmOrdem(reescrito), chamadas);
}

// Each row says whether the text reads at all. A text is refused whole on any bad token rather
// than having that token skipped.
void TestChamadasPremio::lePedras_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("lido");
    QTest::addColumn<QList<int>>("numeros");
    QTest::newRow("a forma do programa") << "07 12 60 " << true << QList<int>{7, 12, 60};
    QTest::newRow("vazio") << "" << true << QList<int>{};
    QTest::newRow("só brancos") << "   " << true << QList<int>{};
    QTest::newRow("um dígito") << "5 " << true << QList<int>{5};
    // Thirteen digits with leading zeros still read as 7, so the reader is not limited to two
    // digits.
    QTest::newRow("zeros à esquerda") << "0000000000007" << true << QList<int>{7};
    // Numbers must be distinct and from 1 to 60; a duplicate, 0 or 61 refuses the text.
    QTest::newRow("número repetido") << "05 05 " << false << QList<int>{};
    QTest::newRow("zero") << "00 " << false << QList<int>{};
    QTest::newRow("61") << "61 " << false << QList<int>{};
    // An over-long number is refused rather than wrapped.
    QTest::newRow("muitos dígitos") << "99999999999999999999" << false << QList<int>{};
    QTest::newRow("letras") << "ab " << false << QList<int>{};
    // A sign, even a plus, is refused, as is a comma as separator.
    QTest::newRow("sinal") << "+7 " << false << QList<int>{};
    QTest::newRow("negativo") << "-7 " << false << QList<int>{};
    QTest::newRow("vírgula") << "07,12" << false << QList<int>{};
    // Only ASCII digits count; digits of another script are refused.
    QTest::newRow("algarismos de outra escrita") << QString::fromUtf8("٠٧") << false << QList<int>{};
}

void TestChamadasPremio::lePedras()
{
    QFETCH(QString, texto);
    QFETCH(bool, lido);
    QFETCH(QList<int>, numeros);
    const std::optional<std::vector<int>> r = ::lePedras(texto);
    QCOMPARE(r.has_value(), lido);
    // The numbers are compared only when the text was read, since a refused text has no value.
    if (lido)
        QCOMPARE(QList<int>(r->begin(), r->end()), numeros);
}

// Every call of a whole prize, in any order, written and read back unchanged: the
// text is the program's ("nn " each) and fits the 225 characters of `Pedras`.
void TestChamadasPremio::escritaLidaDeVolta()
{
    std::vector<int> todas(60);
    std::iota(todas.begin(), todas.end(), 1);
    // A fixed seed keeps the shuffled order the same on every run.
    std::shuffle(todas.begin(), todas.end(), std::mt19937(4471));
    const QString texto = textoPedras(todas);
    // Sixty calls of "nn " take 3 × 60 = 180 characters, within the 225 of Pedras.
    QCOMPARE(texto.size(), 180);
    QCOMPARE(::lePedras(texto).value(), todas);
    QCOMPARE(textoPedras({7, 12, 60}), QStringLiteral("07 12 60 "));
    // An empty list gives an empty text, and one-digit numbers are padded to two digits.
    QCOMPARE(textoPedras({}), QString());
    QCOMPARE(textoDezena(1), QStringLiteral("01"));
    QCOMPARE(textoDezena(60), QStringLiteral("60"));
}

// Only an exact match, with case, accent and trailing blanks all counting, gives a chance count;
// anything else gives 0.
void TestChamadasPremio::chances_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("numero");
    QTest::newRow("Única") << "Única" << 1;
    QTest::newRow("Dupla chance") << "Dupla chance" << 2;
    QTest::newRow("Tripla chance") << "Tripla chance" << 3;
    QTest::newRow("outra capitalização") << "Dupla Chance" << 0;
    QTest::newRow("minúsculas") << "tripla chance" << 0;
    QTest::newRow("branco no fim") << "Dupla chance " << 0;
    QTest::newRow("sem acento") << "Unica" << 0;
    QTest::newRow("vazio") << "" << 0;
}

void TestChamadasPremio::chances()
{
    QFETCH(QString, texto);
    QFETCH(int, numero);
    QCOMPARE(numeroDeChances(texto), numero);
    // kChances must hold the texts in order, with index numero − 1 giving the text for numero
    // chances.
    if (numero)
        QCOMPARE(kChances.at(numero - 1), texto);
}

void TestChamadasPremio::arquivoDaOrdem_data()
{
    QTest::addColumn<QStringList>("chamadas");   // "number@time", in the order called
    QTest::addColumn<QStringList>("arquivo");    // "time=number" as the file holds them
    QTest::newRow("nenhuma chamada") << QStringList{} << QStringList{};
    // Records follow the time text, and numbers are stored as two digits ("05").
    QTest::newRow("pela hora") << QStringList{"5@20:40:00", "3@20:10:05", "9@21:02:00"}
                               << QStringList{"20:10:05=03", "20:40:00=05", "21:02:00=09"};
    // Equal times keep the order in which the calls came.
    QTest::newRow("no mesmo segundo, na ordem das chamadas") << QStringList{"12@20:00:01", "7@20:00:01"}
                                                             << QStringList{"20:00:01=12", "20:00:01=07"};
    // "00:00:02" sorts before "23:59:59" as text. There is no kept order here, so midnight is not
    // carried across.
    QTest::newRow("depois da meia-noite vem antes") << QStringList{"1@23:59:59", "60@00:00:02"}
                                                    << QStringList{"00:00:02=60", "23:59:59=01"};
}

// The call order file the draw rebuilds for a prize: its fields from the one
// definition, a record per call, ordered by the time text, written at once; what
// the file held before is gone.
void TestChamadasPremio::arquivoDaOrdem()
{
    QFETCH(QStringList, chamadas);
    TempDataFolder pasta;
    // Bytes that are not a data set are written to the order file first, so the call must replace
    // the file rather than read or extend it.
    QVERIFY(pasta.write(arquivos::naPasta(arquivos::Ordem::kNome), QByteArray("de outro prêmio")));
    std::vector<Chamada> lista;
    for (const QString &c : chamadas)
        lista.push_back({c.section(QLatin1Char('@'), 0, 0).toInt(), c.section(QLatin1Char('@'), 1)});
    kvr::ClientDataSet tabela(QStringLiteral("TableOrd"));
    tabela.setFileName(arquivos::Ordem::kNome);
    tabela.setIndexFieldNames(arquivos::Ordem::kIndice);
    // With write-through on and no unwritten changes afterwards, the records were written when the
    // call returned.
    tabela.setWriteThrough(true);
    gravaOrdemDasChamadas(&tabela, lista);
    QVERIFY(tabela.active());
    QVERIFY(!tabela.hasUnwrittenChanges());

    // The file is loaded directly, apart from the table, so the checks see what was stored.
    const kvr::DataSetTable t = kvr::DataSetFile::load(kvr::DataFolder::resolve(arquivos::Ordem::kNome));
    QCOMPARE(t.fields, arquivos::Ordem::campos());
    QStringList arquivo;
    for (const kvr::DataSetRecord &r : t.records)
        arquivo.append(r[arquivos::Ordem::Hora].toString() + QLatin1Char('=') + r[arquivos::Ordem::Dezena].toString());
    QTEST(arquivo, "arquivo");
}

// Builds a main function that runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestChamadasPremio)
#include "tst_chamadaspremio.moc"
