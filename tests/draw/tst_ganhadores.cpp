// The winners file the check rebuilds, without windows: the records of the winners
// and the details typed for them carried over while their card still wins.
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "draw/logic/Ganhadores.h"

#include <QtTest>

using namespace sorteio;
using arquivos::Ganha;

namespace {

const QString kSemValor = QStringLiteral("~");

// Details by card text: Nome, Endereco, ... in order ("~": no value).
using DetalhesPorCartela = QMap<QString, QStringList>;

QString ouSemValor(QStringView t)
{
    return t.isNull() ? kSemValor : t.toString();
}

// The numbers of cards of a series.
QList<int> numerosDe(int cartela, std::initializer_list<int> cartoes)
{
    QList<int> v;
    for (int c : cartoes)
        for (const QString &d : dezenasDoCartao(*Cartela(cartela), c))
            v.append(d.toInt());
    return v;
}

// The details of each card text as the table gives them.
DetalhesGuardados detalhesDe(const DetalhesPorCartela &porCartela)
{
    DetalhesGuardados d;
    for (auto it = porCartela.cbegin(); it != porCartela.cend(); ++it) {
        DetalhesGanhador g;
        for (int k = 0; k < it->size(); ++k)
            g[size_t(k)] = it->at(k) == kSemValor ? QString() : it->at(k);
        d.insert(it.key(), g);
    }
    return d;
}

} // namespace

class TestGanhadores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void registros_data();
    void registros();
};

void TestGanhadores::registros_data()
{
    QTest::addColumn<int>("numChances");
    QTest::addColumn<QList<int>>("chamadas");
    QTest::addColumn<DetalhesPorCartela>("antes");   // the old file's details by card text
    // Each record: card text, batch, entry, Pontos, Nome .. Vendedor ("~": no value).
    QTest::addColumn<QStringList>("registros");

    QList<int> todas;
    for (int n = 1; n <= 60; ++n)
        todas.append(n);
    const QString semDetalhes = QStringLiteral("|~|~|~|~|~|~");
    QTest::newRow("um cartão que segue ganhando guarda os detalhes")
        << 1 << todas << DetalhesPorCartela{{QStringLiteral("001234-3 "), {QStringLiteral("Maria José"), kSemValor, kSemValor, QStringLiteral("Lagoa")}}}
        << QStringList{QStringLiteral("000007-8 |12345|1000|~") + semDetalhes,
                       QStringLiteral("001234-3 |3|15|~|Maria José|~|~|Lagoa|~|~")};
    QTest::newRow("um cartão que deixa de ganhar perde os detalhes")
        << 1 << numerosDe(1234, {0})
        << DetalhesPorCartela{{QStringLiteral("000007-8 "), {QStringLiteral("José")}},
                                      {QStringLiteral("001234-3 "), {QStringLiteral("Maria")}}}
        << QStringList{QStringLiteral("001234-3 |3|15|~|Maria|~|~|~|~|~")};
    QTest::newRow("a letra separa os cartões da série")
        << 3 << numerosDe(1234, {1, 2})
        << DetalhesPorCartela{{QStringLiteral("001234-3 B"), {QStringLiteral("Beto")}},
                                      {QStringLiteral("001234-3 A"), {QStringLiteral("Ana")}}}
        << QStringList{QStringLiteral("001234-3 B|3|15|~|Beto|~|~|~|~|~"), QStringLiteral("001234-3 C|3|15|~") + semDetalhes};
    QTest::newRow("outras chances, outro texto: nada passa")
        << 2 << numerosDe(1234, {0}) << DetalhesPorCartela{{QStringLiteral("001234-3 "), {QStringLiteral("Maria")}}}
        << QStringList{QStringLiteral("001234-3 A|3|15|~") + semDetalhes};
    QTest::newRow("texto vazio é um valor")
        << 1 << numerosDe(7, {0}) << DetalhesPorCartela{{QStringLiteral("000007-8 "), {QStringLiteral(""), QStringLiteral("Rua 1")}}}
        << QStringList{QStringLiteral("000007-8 |12345|1000|~||Rua 1|~|~|~|~")};
    QTest::newRow("sem ganhador, nenhum registro")
        << 3 << numerosDe(1234, {0}).mid(0, 19) << DetalhesPorCartela{{QStringLiteral("001234-3 A"), {QStringLiteral("Ana")}}}
        << QStringList{};
}

// The records of the winners of two validated cards (1234 in batch 3, entry 15; 7
// in batch 12345, entry 1000, wider than the list's texts) after the calls given.
void TestGanhadores::registros()
{
    QFETCH(int, numChances);
    QFETCH(QList<int>, chamadas);
    QFETCH(DetalhesPorCartela, antes);

    const ListaValidadas lista = ListaValidadas::monta({{1234, 3, 15}, {7, 12345, 1000}});
    Mascara chamados = 0;
    for (int n : chamadas)
        chamados |= bitDe(n);
    const ResultadoConferencia r = confere(lista, chamados, int(chamadas.size()), numChances);

    QStringList obtidos;
    int i = 0;
    registrosGanhadores(lista, r.ganhadores, numChances, detalhesDe(antes), [&](std::span<const QStringView> textos) {
        QCOMPARE(int(textos.size()), int(Ganha::Campos));
        // The card's twenty numbers, as the series holds them.
        const Ganhador &g = r.ganhadores[size_t(i++)];
        const std::array<QString, 20> dezenas = dezenasDoCartao(*Cartela(lista.numero(g.indice)), g.cartao);
        for (int k = 0; k < 20; ++k)
            QCOMPARE(textos[size_t(Ganha::N1 + k)].toString(), dezenas[size_t(k)]);
        QCOMPARE(textos[Ganha::Numero].toString(), textoNumeroGanhador(lista.numero(g.indice), g.cartao, numChances));
        QStringList campos{ouSemValor(textos[Ganha::Numero]), ouSemValor(textos[Ganha::Lote]),
                           ouSemValor(textos[Ganha::Lan]), ouSemValor(textos[Ganha::Pontos])};
        for (int k = Ganha::Nome; k < Ganha::Campos; ++k)
            campos.append(ouSemValor(textos[size_t(k)]));
        obtidos.append(campos.join(QLatin1Char('|')));
    });
    QTEST(obtidos, "registros");
}

QTEST_GUILESS_MAIN(TestGanhadores)
#include "tst_ganhadores.moc"
