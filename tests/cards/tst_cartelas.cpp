// The card series table: the loaders, the accessor and readers, and one pass over
// the whole filled table checking every rule the series must obey.
#include "cards/UnitCart.h"

#include <QCryptographicHash>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using Loader = void (*)();
// One loader per block of a thousand entries, indexed by block number: loader k fills entries
// k*1000 to k*1000+999, except loader 0, which starts at 1 because there is no card 0. Together
// they reach 99999 and leave entry 100000 empty.
const Loader kLoaders[100] = {
    CarregaCartelas00, CarregaCartelas01, CarregaCartelas02, CarregaCartelas03, CarregaCartelas04,
    CarregaCartelas05, CarregaCartelas06, CarregaCartelas07, CarregaCartelas08, CarregaCartelas09,
    CarregaCartelas10, CarregaCartelas11, CarregaCartelas12, CarregaCartelas13, CarregaCartelas14,
    CarregaCartelas15, CarregaCartelas16, CarregaCartelas17, CarregaCartelas18, CarregaCartelas19,
    CarregaCartelas20, CarregaCartelas21, CarregaCartelas22, CarregaCartelas23, CarregaCartelas24,
    CarregaCartelas25, CarregaCartelas26, CarregaCartelas27, CarregaCartelas28, CarregaCartelas29,
    CarregaCartelas30, CarregaCartelas31, CarregaCartelas32, CarregaCartelas33, CarregaCartelas34,
    CarregaCartelas35, CarregaCartelas36, CarregaCartelas37, CarregaCartelas38, CarregaCartelas39,
    CarregaCartelas40, CarregaCartelas41, CarregaCartelas42, CarregaCartelas43, CarregaCartelas44,
    CarregaCartelas45, CarregaCartelas46, CarregaCartelas47, CarregaCartelas48, CarregaCartelas49,
    CarregaCartelas50, CarregaCartelas51, CarregaCartelas52, CarregaCartelas53, CarregaCartelas54,
    CarregaCartelas55, CarregaCartelas56, CarregaCartelas57, CarregaCartelas58, CarregaCartelas59,
    CarregaCartelas60, CarregaCartelas61, CarregaCartelas62, CarregaCartelas63, CarregaCartelas64,
    CarregaCartelas65, CarregaCartelas66, CarregaCartelas67, CarregaCartelas68, CarregaCartelas69,
    CarregaCartelas70, CarregaCartelas71, CarregaCartelas72, CarregaCartelas73, CarregaCartelas74,
    CarregaCartelas75, CarregaCartelas76, CarregaCartelas77, CarregaCartelas78, CarregaCartelas79,
    CarregaCartelas80, CarregaCartelas81, CarregaCartelas82, CarregaCartelas83, CarregaCartelas84,
    CarregaCartelas85, CarregaCartelas86, CarregaCartelas87, CarregaCartelas88, CarregaCartelas89,
    CarregaCartelas90, CarregaCartelas91, CarregaCartelas92, CarregaCartelas93, CarregaCartelas94,
    CarregaCartelas95, CarregaCartelas96, CarregaCartelas97, CarregaCartelas98, CarregaCartelas99,
};

// Any change of the series data changes this: cards already printed would no
// longer match the table the draw judges them by.
constexpr char kSha256Tabela[] = "08d2d44bae1d1acbf5ba48d272a803b1db94ccc23464429c7a5f4609a1c5be99";

// Clears the whole table so each test that loads starts from the same state, whatever ran before
// it.
void zeraTabela() { std::memset(static_cast<void *>(TabelaCartelas), 0, sizeof TabelaCartelas); }

// Entry n lives at index n-1. Each entry is compared byte for byte with a value-initialised
// series. The empty-range rule lets block 0's "nothing before it" check, todaZero(1, 0), pass.
bool todaZero(int primeira, int ultima) // entries, inclusive; empty range is true
{
    if (primeira > ultima)
        return true;
    static const DezenasCartela vazia{};
    for (int n = primeira; n <= ultima; ++n)
        if (std::memcmp(&TabelaCartelas[n - 1], &vazia, sizeof vazia) != 0)
            return false;
    return true;
}

// fromRawData makes a view over the table, not a copy, so it must be used before anything writes
// to the table again; cargaCompleta hashes it at once.
QByteArray bytesDaTabela()
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(TabelaCartelas), sizeof TabelaCartelas);
}

// Set once in initTestCase, before any test clears or loads the table.
bool vaziaNaPartida = false;

// Like QVERIFY2, but builds the message only on failure (the whole-table pass makes
// millions of checks).
#define EXIGE(cond, msg)                  \
    do {                                  \
        if (!(cond))                      \
            QFAIL(qPrintable(msg));       \
    } while (false)

} // namespace

// The fixed cases compare whole series and reader results with known values. Every test that reads
// contents first clears the table and loads it itself, so the slots do not depend on their order.
class TstCartelas : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs before every other slot, so this sees the table before zeraTabela or a
    // loader could hide an earlier fill.
    void initTestCase()
    {
        // Nothing may fill the table before the draw window asks for it.
        vaziaNaPartida = todaZero(1, kEntradasTabela);
    }

    void tabelaVaziaNaPartida() { QVERIFY(vaziaNaPartida); }

    // Each loader alone on an empty table writes exactly its own block, every entry
    // of it a whole series; a second run writes the same bytes again.
    void cadaCarregadorEscreveSoSeuBloco()
    {
        for (int k = 0; k < 100; ++k) {
            // For example, k = 0 gives entries 1..999, and k = 37 gives 37000..37999.
            const int primeira = k == 0 ? 1 : k * 1000;
            const int ultima = k * 1000 + 999;
            // Each loader runs on a cleared table, so any byte outside its block can only have
            // come from that loader.
            zeraTabela();
            kLoaders[k]();
            EXIGE(todaZero(1, primeira - 1), QStringLiteral("loader %1 wrote before its block").arg(k));
            EXIGE(todaZero(ultima + 1, kEntradasTabela), QStringLiteral("loader %1 wrote after its block").arg(k));
            for (int n = primeira; n <= ultima; ++n)
                EXIGE(Cartela(n)->Preenchida(), QStringLiteral("loader %1 left %2 empty").arg(k).arg(n));
            // This constructor copies the block's bytes, so the second run below cannot overwrite
            // the saved first result.
            const QByteArray primeiraVez(reinterpret_cast<const char *>(&TabelaCartelas[primeira - 1]),
                                         (ultima - primeira + 1) * int(sizeof(DezenasCartela)));
            kLoaders[k]();
            // The view here is taken after the second run and compared with the copy, which shows
            // that reloading is idempotent.
            QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char *>(&TabelaCartelas[primeira - 1]), primeiraVez.size()),
                     primeiraVez);
        }
    }

    void cargaCompleta()
    {
        zeraTabela();
        CarregaTodasCartelas();
        // A length of 120 means three cards of twenty two-digit numbers each.
        for (int n = kPrimeiraCartela; n <= kUltimaCartela; ++n)
            EXIGE(Cartela(n)->Length == 120, QString::number(n));
        QVERIFY(todaZero(100000, 100000));
        // The hash covers every byte of the table, the empty last entry included.
        QCOMPARE(QCryptographicHash::hash(bytesDaTabela(), QCryptographicHash::Sha256).toHex(), QByteArray(kSha256Tabela));
    }

    // One pass over the filled table: per-series rules, then the rules across cards
    // (no card repeats three whole ranges of another card, no card of another series
    // repeats two whole rows in place), then every choice of four numbers of a range
    // at every card position, and the number 1 spread over the three cards.
    void regrasDaTabelaInteira()
    {
        zeraTabela();
        CarregaTodasCartelas();

        // Range j, the numbers 12j+1..12j+12, is bits 12j..12j+11 of a card's 60-bit set. Each of
        // the ten masks, the C(5,3) choices, keeps three whole ranges; for example, a=0, b=1, c=3
        // keeps bits 0..23 and 36..47.
        std::array<std::uint64_t, 10> trios{};
        {
            int t = 0;
            for (int a = 0; a < 5; ++a)
                for (int b = a + 1; b < 5; ++b)
                    for (int c = b + 1; c < 5; ++c)
                        trios[t++] = (0xFFFull << 12 * a) | (0xFFFull << 12 * b) | (0xFFFull << 12 * c);
        }
        // Signatures that must be unique over the table: a card's numbers in three
        // whole ranges, and (tagged with the pair of rows) its numbers in two rows.
        std::vector<std::uint64_t> colunas;
        std::vector<std::uint64_t> linhas;
        // Each card yields ten range signatures and six row-pair signatures, the C(4,2) pairs of
        // its four rows.
        colunas.reserve(10 * 3 * kUltimaCartela);
        linhas.reserve(6 * 3 * kUltimaCartela);
        // One counter per range j, card position c and 12-bit subset of that range, at index
        // (j*3+c)*4096 + subset.
        std::vector<int> escolhas(5 * 3 * 4096, 0);
        // Counts, per card position, the series that put the number 1 on that card.
        int numeroUm[3] = {0, 0, 0};

        for (int n = kPrimeiraCartela; n <= kUltimaCartela; ++n) {
            const DezenasCartela &e = *Cartela(n);
            const auto onde = [n] { return QStringLiteral("card %1").arg(n); };
            EXIGE(e.Length == 120, onde());
            std::uint64_t todos = 0;
            for (int c = 0; c < 3; ++c) {
                std::uint64_t cartao = 0;
                int num[20];
                for (int j = 0; j < 20; ++j) {
                    // Card c occupies 40 characters starting at 40*c; number j is two ASCII
                    // digits.
                    const char a = e.Digitos[40 * c + 2 * j], b = e.Digitos[40 * c + 2 * j + 1];
                    EXIGE(a >= '0' && a <= '9' && b >= '0' && b <= '9', onde());
                    const int v = (a - '0') * 10 + (b - '0');
                    EXIGE(v >= 1 && v <= 60, onde());
                    EXIGE(j == 0 || v > num[j - 1], onde() + QStringLiteral(": card not ascending"));
                    // Together with the ascending check, this forces exactly four numbers per
                    // range. For example, j = 5 is range 1, so v must be 13..24.
                    EXIGE((v - 1) / 12 == j / 4, onde() + QStringLiteral(": not four numbers per range"));
                    num[j] = v;
                    cartao |= 1ull << (v - 1);
                }
                // The three cards of a series must be disjoint. With twenty numbers each, the
                // check at the end then means they cover 1..60 exactly.
                EXIGE((todos & cartao) == 0, onde() + QStringLiteral(": a number in two cards"));
                todos |= cartao;

                for (std::uint64_t trio : trios)
                    colunas.push_back(cartao & trio);
                int par = 0;
                for (int r1 = 0; r1 < 4; ++r1)
                    for (int r2 = r1 + 1; r2 < 4; ++r2, ++par) {
                        // Bits 0..59 hold numbers, so the pair index sits in bits 60 and up. The
                        // same ten numbers in a different pair of rows then gives a different key.
                        std::uint64_t chave = std::uint64_t(par + 1) << 60;
                        for (int j = 0; j < 5; ++j)
                            chave |= (1ull << (num[4 * j + r1] - 1)) | (1ull << (num[4 * j + r2] - 1));
                        linhas.push_back(chave);
                    }
                // Each range holds four numbers, so every index counted here has exactly four bits
                // set, the same set that the coverage loop below requires.
                for (int j = 0; j < 5; ++j)
                    ++escolhas[(j * 3 + c) * 4096 + int((cartao >> 12 * j) & 0xFFF)];
                if (cartao & 1)
                    ++numeroUm[c];
            }
            EXIGE(todos == (1ull << 60) - 1, onde() + QStringLiteral(": not 1 to 60 once each"));
        }

        // Sorts the vector in place and returns the first duplicated signature in hex, or an empty
        // string when all are unique.
        const auto repetida = [](std::vector<std::uint64_t> &v) {
            std::sort(v.begin(), v.end());
            const auto it = std::adjacent_find(v.begin(), v.end());
            return it == v.end() ? QString() : QString::number(*it, 16);
        };
        const QString colunaRepetida = repetida(colunas);
        EXIGE(colunaRepetida.isEmpty(), QStringLiteral("two cards hold the same numbers in three ranges: %1").arg(colunaRepetida));
        const QString linhaRepetida = repetida(linhas);
        EXIGE(linhaRepetida.isEmpty(), QStringLiteral("two cards hold the same two rows: %1").arg(linhaRepetida));

        // For every range and card position, all C(12,4) = 495 four-number subsets must appear on
        // some card. __builtin_popcount is a GCC/Clang builtin.
        for (int jc = 0; jc < 15; ++jc)
            for (int m = 0; m < 4096; ++m)
                if (__builtin_popcount(unsigned(m)) == 4)
                    EXIGE(escolhas[jc * 4096 + m] > 0,
                             QStringLiteral("range %1, card %2: a choice of four never occurs").arg(jc / 3 + 1).arg(jc % 3));
        // Every series holds 1 on exactly one card, so the three counts add up to the number of
        // series. Each must lie in this band around a third of them.
        for (int c = 0; c < 3; ++c)
            EXIGE(numeroUm[c] > 31000 && numeroUm[c] < 35600, QString::number(numeroUm[c]));
    }

    void seriesImpressas_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("serie");
        // Series expected at block borders, compared as printed text.
        const struct { int n; const char *s; } fixas[] = {
            {1, "010406101419232428323336373841485253565702050711131620222526303440444647495458600308091215171821272931353942434550515559"},
            {1000, "010407101415192426283235384344464950525802030612171820212729303337394048515455560508091113162223253134364142454753575960"},
            {30000, "040607091517192426283135424547485051525901020308141618202532343637394143495457600510111213212223272930333840444653555658"},
            {39999, "030407091516192427283233394144454951555901061112131821222526293440424748505256600205081014172023303135363738434653545758"},
            {40000, "010910111315212427323435414347484952555602040608141619232831333637383942545859600305071217182022252629304044454650515357"},
            {49999, "020309111315232428303336374144485254565801040610161721222932343538394245505153590507081214181920252627314043464749555760"},
            {50000, "010210121516172425263133394546485456586003040911141821222728303237384247505153570506070813192023293435364041434449525559"},
            {59999, "020608111719222325313436424447485154555801050912131618212627293237394346495356600304071014152024283033353840414550525759"},
            {60000, "041011121417202225263135394144455053556001030607131516182829303440434748495152590205080919212324273233363738424654565758"},
            {69999, "040708101417182027333536394044475152545601030609151619242526293037384146555758590205111213212223283132344243454849505360"},
            {70000, "020308111619202426273435384446485456586001040507132122233031333637404147495152570609101214151718252829323942434550535559"},
            {79999, "020409121419222326283032373940455558596001031011151621242529313538414246495253570506070813171820273334364344474850515456"},
            {80000, "010407101517182425283134414346484953585906081112131416232630333537394044515256570203050919202122272932363842454750545560"},
            {89999, "020709111617192126303135374041435054565803040610142023242528293642444648525355600105081213151822273233343839454749515759"},
            {90000, "010409111315162129313235384142445153555902070812141920232527343643464748495456570305061017182224262830333739404550525860"},
            {99999, "020306111314192426282936384045485357586004081012171820213031343537394246495455590105070915162223252732334143444750515256"},
        };
        for (const auto &f : fixas)
            QTest::newRow(QByteArray::number(f.n).constData()) << f.n << QString::fromLatin1(f.s);
    }
    void seriesImpressas()
    {
        QFETCH(int, numero);
        QFETCH(QString, serie);
        zeraTabela();
        CarregaTodasCartelas();
        // TextoLatin1 renders the entry's digits, compared character for character with the row's
        // string.
        QCOMPARE(TextoLatin1(*Cartela(numero)), QLatin1String(serie.toLatin1()));
    }

    void acessoPeloNumero_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("temEntrada");
        // Only 1..100000 have an entry; 0, negatives, 100001 and the int extremes must yield null.
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("99999") << 99999 << true;
        QTest::newRow("100000") << 100000 << true;
        QTest::newRow("100001") << 100001 << false;
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << false;
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max() << false;
    }
    void acessoPeloNumero()
    {
        QFETCH(int, numero);
        QFETCH(bool, temEntrada);
        // Only the pointer is checked, so the table need not be loaded.
        const DezenasCartela *e = Cartela(numero);
        QCOMPARE(e != nullptr, temEntrada);
        if (e)
            QCOMPARE(e, &TabelaCartelas[numero - 1]);
    }

    void leitores()
    {
        zeraTabela();
        CarregaTodasCartelas();
        const DezenasCartela &um = *Cartela(1);
        QCOMPARE(um.Texto().substr(0, 10), std::string_view("0104061014"));
        QCOMPARE(um.Dezena(1), 1);
        // Positions 1..60 run through the whole series; position 21 is the first number of card 1,
        // whose text starts "02".
        QCOMPARE(um.Dezena(21), 2);
        QCOMPARE(um.Dezena(60), 59);
        QCOMPARE(um.DezenaTexto(2), std::string_view("04"));
        QCOMPARE(um.Cartao(1), std::string_view("0205071113162022252630344044464749545860"));
        QCOMPARE(um.Cartao(2).substr(0, 2), std::string_view("03"));
        // Card 2 starts at character 80, the 40*c offset used in the whole-table pass.
        QCOMPARE(DezenasCartela::InicioCartao(2), 80);
        // Outside 1..60 and 0..2 there is nothing to read.
        QVERIFY(um.DezenaTexto(0).empty());
        QVERIFY(um.DezenaTexto(61).empty());
        QCOMPARE(um.Dezena(61), 0);
        QVERIFY(um.Cartao(3).empty());

        // Card 100000 owns no series: everything read from it is empty.
        const DezenasCartela &ultima = *Cartela(100000);
        // Entry 100000 is all zero after a full load, so every reader returns empty or 0.
        QVERIFY(!ultima.Preenchida());
        QVERIFY(ultima.Texto().empty());
        QVERIFY(TextoLatin1(ultima).isEmpty());
        QVERIFY(ultima.DezenaTexto(1).empty());
        QCOMPARE(ultima.Dezena(1), 0);
        QVERIFY(ultima.Cartao(0).empty());
    }
};

// The slots build no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstCartelas)
#include "tst_cartelas.moc"
