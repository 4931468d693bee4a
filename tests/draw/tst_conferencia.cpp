// The winner check and the draw state, without windows.
#include "cards/UnitCart.h"
#include "core/UnitProc.h"
#include "draw/logic/Conferencia.h"
#include "draw/logic/EstadoSorteio.h"
#include "platform/Random.h"
#include "ConferenciaLiteral.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace sorteio;
using literal::Contagem;
using literal::Registro;
using literal::conferenciaLiteral;

namespace {

// Runs the mask-based check `confere` and reshapes its result into the `Contagem`/`Registro` form
// that `conferenciaLiteral` returns, so the two can be compared field by field. Each winner's
// batch and entry are read back from the list's cut texts. For example, batch 12345 comes back as
// 2345.
Contagem conferenciaMascaras(const ListaValidadas &lista, const EstadoSorteio &estado, int numChances)
{
    const ResultadoConferencia r = confere(lista, estado.mascara(), estado.quantidade(), numChances);
    Contagem c{r.faltam3, r.faltam2, r.falta1, {}};
    for (const Ganhador &g : r.ganhadores) {
        Registro reg;
        reg.numero = textoNumeroGanhador(lista.numero(g.indice), g.cartao, numChances);
        for (const QString &d : dezenasDoCartao(*Cartela(lista.numero(g.indice)), g.cartao))
            reg.dezenas.append(d);
        reg.lote = lista.textoLote(g.indice).toInt();
        reg.lan = lista.textoLan(g.indice).toInt();
        c.ganhadores.append(reg);
    }
    return c;
}

// Table indexed by ball number 1..60 for the literal check; index 0 is never set and stays false.
std::array<bool, 61> pedrasDe(const EstadoSorteio &estado)
{
    std::array<bool, 61> p{};
    for (int n = 1; n <= 60; ++n)
        p[n] = estado.chamado(n);
    return p;
}

// Calls, in order, the numbers of the given cards of a series.
std::vector<int> numerosDe(int cartela, std::initializer_list<int> cartoes)
{
    // Numbers are appended card after card with no deduplication, so a caller joining cards that
    // share numbers must filter them itself.
    std::vector<int> v;
    for (int c : cartoes)
        for (const QString &d : dezenasDoCartao(*Cartela(cartela), c))
            v.push_back(d.toInt());
    return v;
}

} // namespace

// `initTestCase` loads every card series once, before any slot that builds a list or reads a
// card's numbers.
class TestConferencia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void confereIgualAoLiteral_data();
    void confereIgualAoLiteral();
    void casosDeConferencia_data();
    void casosDeConferencia();
    void listaDeixaForaCartelasSemSerie();
    void textosDaLista_data();
    void textosDaLista();
    void filaDeUltimos_data();
    void filaDeUltimos();
    void kEsimoNaoChamado_data();
    void kEsimoNaoChamado();
    void automaticoSoEscolheNaoChamados();
    void giroElegiveisETextos();
    void registroDoGiro_data();
    void registroDoGiro();
};

void TestConferencia::confereIgualAoLiteral_data()
{
    QTest::addColumn<int>("numChances");
    QTest::addColumn<quint32>("semente");
    // Three chance counts times three seeds give nine rows.
    for (int chances = 1; chances <= 3; ++chances)
        for (quint32 semente : {11u, 2024u, 77777u})
            QTest::addRow("%d chance(s), semente %u", chances, semente) << chances << semente;
}

// Random validated sets (with numbers that have no series) and random ball
// sequences with cancels: after every ball and every cancel the counts and the
// winner records agree with the literal check.
void TestConferencia::confereIgualAoLiteral()
{
    QFETCH(int, numChances);
    QFETCH(quint32, semente);
    QRandomGenerator rng(semente);

    std::vector<Validacao> linhas;
    // Three rows whose numbers have no series; the check below expects exactly these three out of
    // play.
    for (qint64 fora : {0, 100000, 150000})
        linhas.push_back({fora, 1, 1});
    // Card numbers are unique, as the saved validations' key makes them.
    QSet<qint64> numeros{1234};
    linhas.push_back({1234, 5, 6});
    // Stops at 3000 distinct numbers, counting 1234, which gives 3003 rows with the three
    // out-of-play ones.
    while (numeros.size() < 3000) {
        const qint64 n = rng.bounded(1, 100000);
        if (!numeros.contains(n)) {
            numeros.insert(n);
            // The upper bounds are exclusive: the batch is 0..11999 and the entry is 0..1199.
            linhas.push_back({n, rng.bounded(0, 12000), rng.bounded(0, 1200)});
        }
    }
    // Shuffling with the same seed makes the row order random but repeatable, so the list is built
    // from an order unrelated to card numbers.
    std::shuffle(linhas.begin(), linhas.end(), std::mt19937(semente));

    const ListaValidadas lista = ListaValidadas::monta(linhas);
    QCOMPARE(lista.foraDeJogo(), 3);

    EstadoSorteio estado;
    int comGanhador = 0;
    // The walk is capped at 200 steps and ends early once all 60 balls are called.
    for (int passo = 0; passo < 200 && estado.quantidade() < 60; ++passo) {
        // About one step in six cancels the last call, and only when something is called.
        // Otherwise it picks k uniformly in 1..(60 - called), so each call is an uncalled ball.
        // With 58 called, k is 1 or 2.
        if (estado.quantidade() > 0 && rng.bounded(6) == 0)
            estado.cancelaUltimo();
        else
            estado.chama(sorteio::kEsimoNaoChamado(estado.mascara(), rng.bounded(60 - estado.quantidade()) + 1));
        // The literal count is rebuilt from scratch from the current called table, so a cancel is
        // checked against the state after it and not against any history.
        const Contagem esperado = conferenciaLiteral(linhas, pedrasDe(estado), estado.quantidade(), numChances);
        const Contagem obtido = conferenciaMascaras(lista, estado, numChances);
        QCOMPARE(obtido.f3, esperado.f3);
        QCOMPARE(obtido.f2, esperado.f2);
        QCOMPARE(obtido.f1, esperado.f1);
        QCOMPARE(obtido.ganhadores.size(), esperado.ganhadores.size());
        for (qsizetype i = 0; i < esperado.ganhadores.size(); ++i) {
            // The number text is compared on its own first, so a mismatch there reports the two
            // strings before the whole record is compared.
            QCOMPARE(obtido.ganhadores[i].numero, esperado.ganhadores[i].numero);
            QCOMPARE(obtido.ganhadores[i], esperado.ganhadores[i]);
        }
        comGanhador += esperado.ganhadores.isEmpty() ? 0 : 1;
    }
    // The walk reached all 60 calls, where every card in play wins.
    QCOMPARE(estado.quantidade(), 60);
    // At least one step must have had a winner, otherwise the comparisons above never exercised
    // the winner records.
    QVERIFY(comGanhador > 0);
}

void TestConferencia::casosDeConferencia_data()
{
    QTest::addColumn<QList<int>>("cartelas");
    QTest::addColumn<std::vector<int>>("chamadas");
    QTest::addColumn<int>("numChances");
    QTest::addColumn<QList<int>>("contagens");   // faltam 3, faltam 2, falta 1
    QTest::addColumn<QStringList>("ganhadores");

    // Takes its vector by value and drops the last `quantos` numbers, leaving the caller's vector
    // unchanged.
    auto menos = [](std::vector<int> v, int quantos) {
        v.resize(v.size() - quantos);
        return v;
    };
    const std::vector<int> a1234 = numerosDe(1234, {0});
    // A 20-number card with only 16 called is four short, which falls outside the three counts.
    QTest::newRow("16 chamadas: nada conta") << QList<int>{1234} << std::vector<int>(a1234.begin(), a1234.begin() + 16)
                                            << 1 << QList<int>{0, 0, 0} << QStringList{};
    // 20 - 3 = 17 numbers called puts card A in the "three missing" count.
    QTest::newRow("17 chamadas da cartela: faltam 3") << QList<int>{1234} << menos(a1234, 3) << 1
                                                      << QList<int>{1, 0, 0} << QStringList{};
    // With one chance the winner text ends in a blank instead of a card letter.
    QTest::newRow("uma chance termina no branco") << QList<int>{1234} << a1234 << 1 << QList<int>{0, 0, 0}
                                                  << QStringList{QStringLiteral("001234-3 ")};
    QTest::newRow("dupla chance: letra A") << QList<int>{1234} << a1234 << 2 << QList<int>{0, 0, 0}
                                           << QStringList{QStringLiteral("001234-3 A")};
    // Series 1234 with cards A and B missing one number each: two cards, one series.
    std::vector<int> quaseAB = menos(a1234, 1);
    const std::vector<int> b1234 = numerosDe(1234, {1});
    quaseAB.insert(quaseAB.end(), b1234.begin(), b1234.end() - 1);
    QTest::newRow("dois cartões da série com falta 1") << QList<int>{1234} << quaseAB << 2 << QList<int>{0, 0, 2}
                                                      << QStringList{};
    // With one chance only card A is checked, so only one of the two near cards counts.
    QTest::newRow("uma chance ignora o cartão B") << QList<int>{1234} << quaseAB << 1 << QList<int>{0, 0, 1}
                                                  << QStringList{};
    // With three chances card B is checked, and calling only B's 20 numbers makes it the sole
    // winner.
    QTest::newRow("tripla: só o B completo") << QList<int>{1234} << b1234 << 3 << QList<int>{0, 0, 0}
                                             << QStringList{QStringLiteral("001234-3 B")};
    // Two winners found in one check, listed by Numero whatever the list order.
    std::vector<int> duas = numerosDe(99999, {2});
    // Numbers already in card C of 99999 are skipped, because calling a number twice fails the
    // `QVERIFY` in `casosDeConferencia`.
    for (int n : numerosDe(7, {0}))
        if (std::find(duas.begin(), duas.end(), n) == duas.end())
            duas.push_back(n);
    // -1 in the counts tells `casosDeConferencia` to skip the count check. The series are listed
    // 99999 first, yet 7 is the first winner expected. The check digit of 99999 is computed
    // instead of written.
    QTest::newRow("dois ganhadores em ordem de Numero")
        << QList<int>{99999, 7} << duas << 3 << QList<int>{-1, -1, -1}
        << QStringList{QStringLiteral("000007-8 A"), QStringLiteral("099999-%1 C").arg(CalculaDigito(QStringLiteral("099999")))};
}

void TestConferencia::casosDeConferencia()
{
    QFETCH(QList<int>, cartelas);
    QFETCH(std::vector<int>, chamadas);
    QFETCH(int, numChances);
    QFETCH(QList<int>, contagens);
    QFETCH(QStringList, ganhadores);

    std::vector<Validacao> linhas;
    for (int c : cartelas)
        linhas.push_back({c, 1, 1});
    const ListaValidadas lista = ListaValidadas::monta(linhas);
    EstadoSorteio estado;
    // `chama` returns false on a repeated number, so each row's calls must be distinct.
    for (int n : chamadas)
        QVERIFY(estado.chama(n));
    const ResultadoConferencia r = confere(lista, estado.mascara(), estado.quantidade(), numChances);
    // A negative first count means the row checks winners only.
    if (contagens[0] >= 0) {
        QCOMPARE(r.faltam3, contagens[0]);
        QCOMPARE(r.faltam2, contagens[1]);
        QCOMPARE(r.falta1, contagens[2]);
    }
    QStringList obtidos;
    for (const Ganhador &g : r.ganhadores)
        obtidos.append(textoNumeroGanhador(lista.numero(g.indice), g.cartao, numChances));
    QCOMPARE(obtidos, ganhadores);
}

// Cards without a series never count: with every number called, only the cards
// with a series win.
void TestConferencia::listaDeixaForaCartelasSemSerie()
{
    // 0, -5, 100000 and 150000 have no series, which leaves only 8 in play.
    const ListaValidadas lista = ListaValidadas::monta({{0, 1, 1}, {-5, 1, 1}, {100000, 1, 2}, {150000, 1, 3}, {8, 2, 4}});
    QCOMPARE(lista.quantidade(), 1);
    QCOMPARE(lista.foraDeJogo(), 4);
    // The low 60 bits set, standing for every ball called.
    const Mascara todas = (Mascara(1) << 60) - 1;
    const ResultadoConferencia r = confere(lista, todas, 60, 3);
    // With three chances and every ball called, each card of series 8 wins: three winners, all of
    // the one list entry.
    QCOMPARE(int(r.ganhadores.size()), 3);
    QCOMPARE(lista.numero(r.ganhadores[0].indice), 8);
}

void TestConferencia::textosDaLista_data()
{
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<qint64>("lote");
    QTest::addColumn<qint64>("lan");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("7, lote 1, 1") << qint64(7) << qint64(1) << qint64(1)
                                  << QStringList{"000007", "0001", "001"};
    QTest::newRow("faixa: lote 0, 0") << qint64(99999) << qint64(0) << qint64(0)
                                      << QStringList{"099999", "0000", "000"};
    // Batch 12345 keeps its last four digits and entry 1000 its last three.
    QTest::newRow("lote 12345, lançamento 1000") << qint64(12345) << qint64(12345) << qint64(1000)
                                                  << QStringList{"012345", "2345", "000"};
}

void TestConferencia::textosDaLista()
{
    QFETCH(qint64, numero);
    QFETCH(qint64, lote);
    QFETCH(qint64, lan);
    QFETCH(QStringList, textos);
    const ListaValidadas lista = ListaValidadas::monta({{numero, lote, lan}});
    QCOMPARE(lista.quantidade(), 1);
    QCOMPARE((QStringList{lista.textoNumero(0), lista.textoLote(0), lista.textoLan(0)}), textos);
}

void TestConferencia::filaDeUltimos_data()
{
    QTest::addColumn<int>("cancelamentos");
    QTest::addColumn<QStringList>("fila");      // the latest, then A to F
    QTest::addColumn<QString>("pedras");
    QTest::addColumn<int>("quantidade");
    // Calls 1 to 8, then some cancels.
    QTest::newRow("nenhum") << 0 << QStringList{"08", "07", "06", "05", "04", "03", "02"}
                            << "01 02 03 04 05 06 07 08 " << 8;
    // One cancel removes 08 and slot F empties; the queue does not refill from older calls.
    QTest::newRow("um") << 1 << QStringList{"07", "06", "05", "04", "03", "02", ""}
                        << "01 02 03 04 05 06 07 " << 7;
    QTest::newRow("seis") << 6 << QStringList{"02", "", "", "", "", "", ""} << "01 02 " << 2;
    // After seven cancels the queue is empty while 01 stays called.
    QTest::newRow("sete: fila vazia") << 7 << QStringList{"", "", "", "", "", "", ""} << "01 " << 1;
    // An eighth cancel, with the queue empty, leaves 01 and the count untouched.
    QTest::newRow("oito: o 1 fica") << 8 << QStringList{"", "", "", "", "", "", ""} << "01 " << 1;
}

void TestConferencia::filaDeUltimos()
{
    QFETCH(int, cancelamentos);
    QFETCH(QStringList, fila);
    QFETCH(QString, pedras);
    QFETCH(int, quantidade);
    EstadoSorteio estado;
    for (int n = 1; n <= 8; ++n)
        QVERIFY(estado.chama(n));
    for (int i = 0; i < cancelamentos; ++i)
        estado.cancelaUltimo();
    QStringList obtida;
    for (int lugar = 0; lugar < kLugaresFila; ++lugar)
        obtida.append(estado.textoFila(lugar));
    QCOMPARE(obtida, fila);
    QCOMPARE(estado.pedras(), pedras);
    QCOMPARE(estado.quantidade(), quantidade);
    QVERIFY(estado.chamado(1));
    // A call after the cancels goes to the front and the count follows.
    QVERIFY(estado.chama(60));
    // The new call takes the front, and the former front moves to slot 1.
    QCOMPARE(estado.textoFila(0), QStringLiteral("60"));
    QCOMPARE(estado.textoFila(1), fila[0]);
    // A second call of the same number is refused.
    QVERIFY(!estado.chama(60));
}

void TestConferencia::kEsimoNaoChamado_data()
{
    QTest::addColumn<QList<int>>("chamados");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("numero");
    QTest::newRow("primeiro livre") << QList<int>{} << 1 << 1;
    QTest::newRow("último livre") << QList<int>{} << 60 << 60;
    // With 1, 2 and 4 called the free numbers run 3, 5, 6 and so on, so the second free one is 5.
    QTest::newRow("pula os chamados") << QList<int>{1, 2, 4} << 2 << 5;
    // Only 57 numbers are free, so k = 58 yields 0.
    QTest::newRow("k além dos livres") << QList<int>{1, 2, 4} << 58 << 0;
    QTest::newRow("um só livre") << [] { QList<int> l; for (int n = 1; n <= 60; ++n) if (n != 33) l << n; return l; }()
                                 << 1 << 33;
}

void TestConferencia::kEsimoNaoChamado()
{
    QFETCH(QList<int>, chamados);
    QFETCH(int, k);
    QFETCH(int, numero);
    Mascara m = 0;
    for (int n : chamados)
        m |= bitDe(n);
    QCOMPARE(sorteio::kEsimoNaoChamado(m, k), numero);
}

void TestConferencia::automaticoSoEscolheNaoChamados()
{
    kvr::seedRandomForTests(5);
    EstadoSorteio estado;
    for (int i = 0; i < 60; ++i) {
        const int n = proximoAutomatico(estado.mascara());
        QVERIFY(n >= 1 && n <= 60);
        // Each of the 60 automatic picks must be accepted, so none repeats a called number.
        QVERIFY(estado.chama(n));
    }
    // With every ball called there is nothing to pick, and 0 is returned.
    QCOMPARE(proximoAutomatico(estado.mascara()), 0);
    // The same seed repeats the draw: k-th uncalled with k from the generator.
    kvr::seedRandomForTests(5);
    // Reseeding and drawing once gives the k that the next automatic pick will use. On an empty
    // mask the k-th uncalled number is k itself.
    const int k = kvr::randomBelow(60) + 1;
    kvr::seedRandomForTests(5);
    QCOMPARE(proximoAutomatico(0), k);
    // Returns to the system generator so later slots do not run seeded.
    kvr::useSystemRandom();
}

void TestConferencia::giroElegiveisETextos()
{
    // Spin texts use five digits and the check digit, unlike the six-digit winner texts.
    QCOMPARE(textoNumeroGiro(7), QStringLiteral("00007-8"));
    QCOMPARE(textoNumeroGiro(1234), QStringLiteral("01234-3"));
    // 100000 has no series, so indexes 0..2 are 7, 1234 and 99999, in the given order; index 0 has
    // batch 2 and entry 5.
    const ListaValidadas lista = ListaValidadas::monta({{7, 2, 5}, {100000, 1, 1}, {1234, 1, 2}, {99999, 3, 3}});
    QCOMPARE(lista.textoLote(0), QStringLiteral("0002"));
    QCOMPARE(lista.textoLan(0), QStringLiteral("005"));
    QCOMPARE(elegiveisGiro(lista, {}), (std::vector<int>{0, 1, 2}));
    // A card already listed by its spin text is no longer eligible.
    QCOMPARE(elegiveisGiro(lista, {QStringLiteral("01234-3")}), (std::vector<int>{0, 2}));
    QCOMPARE(elegiveisGiro(lista, {textoNumeroGiro(7), textoNumeroGiro(1234), textoNumeroGiro(99999)}),
             std::vector<int>{});
}

void TestConferencia::registroDoGiro_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("lote");
    QTest::addColumn<int>("lan");
    QTest::addColumn<int>("ultimo");   // the last spin number on file; -1: none
    // The spin number, the card's text, its five digits, check digit, batch, entry.
    QTest::addColumn<QStringList>("registro");
    // With no spin on file the number starts at 1; after spin 3 it is 4. Card 7's five digits are
    // 0, 0, 0, 0, 7, with check digit 8.
    QTest::newRow("primeiro giro") << 7 << 2 << 5 << -1 << QStringList{"1", "00007-8", "0", "0", "0", "0", "7", "8", "0002", "005"};
    QTest::newRow("depois do terceiro") << 1234 << 12345 << 1000 << 3
                                        << QStringList{"4", "01234-3", "0", "1", "2", "3", "4", "3", "2345", "000"};
    QTest::newRow("número vazio no arquivo lido como 0") << 99999 << 0 << 0 << 0
                                                         << QStringList{"1", "99999-" + CalculaDigito("99999"), "9", "9", "9", "9", "9",
                                                                        CalculaDigito("99999"), "0000", "000"};
}

// The record a spin writes for the card it drew: numbered after the last spin on
// file, the card's last five digits one by one, the list's cut batch and entry.
void TestConferencia::registroDoGiro()
{
    QFETCH(int, numero);
    QFETCH(int, lote);
    QFETCH(int, lan);
    QFETCH(int, ultimo);
    // Number 8 fills index 0, so the card under test is the row at index 1.
    const ListaValidadas lista = ListaValidadas::monta({{8, 1, 1}, {numero, lote, lan}});
    // A negative `ultimo` stands for no spin on file and is passed as an empty optional.
    const RegistroGiro g = registroGiro(lista, 1, ultimo < 0 ? std::nullopt : std::optional<int>(ultimo));
    QStringList obtido{QString::number(g.premioRod), g.numero};
    for (const QString &d : g.digitos)
        obtido.append(d);
    obtido << g.digito << g.lote << g.lan;
    QTEST(obtido, "registro");
}

// Runs without a GUI application, since no slot here opens a window.
QTEST_GUILESS_MAIN(TestConferencia)
#include "tst_conferencia.moc"
