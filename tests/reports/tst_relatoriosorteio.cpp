// The draw report's rows, its call lines and its pages.
#include "reports/logic/RelatorioSorteio.h"

#include <QtTest>

using namespace relatorio;

using Premios = QList<QPair<int, int>>;   // prize, number of winners

namespace {

Ganhador ganhador(const QString &numero, const QString &nome = {})
{
    Ganhador g;
    g.numero = numero;
    for (int i = 0; i < 20; ++i)
        g.dezenas[i] = QStringLiteral("%1").arg(3 * i + 1, 2, 10, QLatin1Char('0'));
    g.nome = nome;
    return g;
}

// A prize record whose calls are the numbers given, at one second apart from `inicio`.
RegistroChamadas chamadas(const QList<int> &numeros, QTime inicio = QTime(20, 0, 0))
{
    // Calls are marked in d and timed in h, starting at `inicio` and one second apart (20:00:00,
    // 20:00:01, …); pedras gets each number padded to two digits plus a trailing space.
    RegistroChamadas r;
    for (int i = 0; i < numeros.size(); ++i) {
        r.d[numeros[i]] = QStringLiteral("S");
        r.h[numeros[i]] = inicio.addSecs(i).toString(QStringLiteral("hh:mm:ss"));
        r.pedras += QStringLiteral("%1 ").arg(numeros[i], 2, 10, QLatin1Char('0'));
    }
    return r;
}

// Each pair gives a prize and its winner count; the cards are numbered 001000-1 A, 001001-1 A, …
// so every winner within a prize is distinct and already in ascending order.
QList<LinhaTodosG> linhas(const QList<QPair<int, int>> &premiosEGanhadores)
{
    QList<GanhadoresDoPremio> premios;
    for (const auto &[premio, quantos] : premiosEGanhadores) {
        GanhadoresDoPremio p{premio, {}};
        for (int i = 0; i < quantos; ++i)
            p.ganhadores.append(ganhador(QStringLiteral("%1-1 A").arg(1000 + i, 6, 10, QLatin1Char('0'))));
        premios.append(p);
    }
    return MontaTodosG(premios);
}

} // namespace

class TestRelatorioSorteio : public QObject {
    Q_OBJECT
private slots:
    void todosG();
    void linhasDeChamadas_data();
    void linhasDeChamadas();
    void paginas_data();
    void paginas();
};

// Prizes go in out of order (3, 2, 1) to show that rows come out by prize, and by card number
// within a prize (001234 < 002000 < 004321), with ordem counting from 1 in each prize; prize 2,
// which has no winners, adds no row, so there are 4 rows.
void TestRelatorioSorteio::todosG()
{
    GanhadoresDoPremio p3{3, {ganhador(QStringLiteral("004321-9 B"), QStringLiteral("Ana")),
                              ganhador(QStringLiteral("001234-3 A"), QStringLiteral("Bia")),
                              ganhador(QStringLiteral("002000-1 C"))}};
    GanhadoresDoPremio p1{1, {ganhador(QStringLiteral("000042-6 A"), QStringLiteral("Caio"))}};
    GanhadoresDoPremio p2{2, {}};
    const QList<LinhaTodosG> l = MontaTodosG({p3, p2, p1});
    QCOMPARE(l.size(), 4);
    QCOMPARE(l[0].premio, 1);
    QCOMPARE(l[0].ordem, 1);
    QCOMPARE(l[0].nome, QStringLiteral("Caio"));
    QCOMPARE(l[1].premio, 3);
    QCOMPARE(l[1].numero, QStringLiteral("001234-3 A"));
    QCOMPARE(l[1].ordem, 1);
    QCOMPARE(l[2].numero, QStringLiteral("002000-1 C"));
    QCOMPARE(l[2].ordem, 2);
    QVERIFY(l[2].nome.isEmpty());
    QCOMPARE(l[3].nome, QStringLiteral("Ana"));
    QCOMPARE(l[3].ordem, 3);
    // Twenty two-digit numbers and 19 single spaces between them make 59 characters, with no
    // trailing space.
    QCOMPARE(l[3].pedras.size(), 59);
    QVERIFY(l[3].pedras.startsWith(QStringLiteral("01 04 07 ")));
    QVERIFY(l[3].pedras.endsWith(QStringLiteral(" 58")));
}

void TestRelatorioSorteio::linhasDeChamadas_data()
{
    QTest::addColumn<int>("quantas");
    QTest::addColumn<QList<int>>("porLinha");
    // Lines hold up to 25 calls each and fill in order: 26 calls give 25 and 1, and 60 calls give
    // 25, 25 and 10.
    QTest::newRow("none") << 0 << QList<int>{0, 0, 0};
    QTest::newRow("25") << 25 << QList<int>{25, 0, 0};
    QTest::newRow("26") << 26 << QList<int>{25, 1, 0};
    QTest::newRow("50") << 50 << QList<int>{25, 25, 0};
    QTest::newRow("60") << 60 << QList<int>{25, 25, 10};
}

void TestRelatorioSorteio::linhasDeChamadas()
{
    QFETCH(int, quantas);
    QFETCH(QList<int>, porLinha);
    QList<int> numeros;
    for (int i = 0; i < quantas; ++i)
        numeros.append(60 - i);
    const std::vector<Chamada> ordem = chamadasEmOrdem(chamadas(numeros));
    QCOMPARE(int(ordem.size()), quantas);
    const std::array<QString, 3> l = LinhasDeChamadas(ordem);
    for (int i = 0; i < 3; ++i) {
        // Each call takes three characters, two digits and a space, so a line is 3 × its count
        // long and any non-empty line ends in a space.
        QCOMPARE(l[i].size(), 3 * porLinha[i]);
        QVERIFY(l[i].isEmpty() || l[i].endsWith(u' '));
    }
    if (quantas)
        QVERIFY(l[0].startsWith(QStringLiteral("60 59 ")));
}

void TestRelatorioSorteio::paginas_data()
{
    QTest::addColumn<Premios>("premios");
    QTest::addColumn<QStringList>("esperado");              // per page: G = group, D = detail

    // Even with no winners there is one page, holding no bands.
    QTest::newRow("no winner: one page") << Premios{} << QStringList{""};
    QTest::newRow("4 winners: one page") << Premios{{1, 4}} << QStringList{"GDDDD"};
    QTest::newRow("5 winners: two pages, no group on the second")
        << Premios{{1, 5}} << QStringList{"GDDDD", "D"};
    QTest::newRow("next prize's group and winner don't fit")
        << Premios{{1, 3}, {2, 1}} << QStringList{"GDDD", "GD"};
    QTest::newRow("next prize fits") << Premios{{1, 2}, {2, 1}} << QStringList{"GDDGD"};
    QTest::newRow("9 winners over three pages")
        << Premios{{1, 9}} << QStringList{"GDDDD", "DDDD", "D"};
}

void TestRelatorioSorteio::paginas()
{
    QFETCH(Premios, premios);
    QFETCH(QStringList, esperado);
    const QList<Pagina> paginas = Paginas(linhas(premios));
    QStringList obtido;
    for (const Pagina &p : paginas) {
        QString s;
        // Bands must sit back to back from the bottom of the header: each band's topo is
        // kAlturaCabecalho plus the heights of the bands above it on that page.
        double y = kAlturaCabecalho;
        for (const Faixa &f : p.faixas) {
            s += f.tipo == Faixa::Tipo::Grupo ? u'G' : u'D';
            QCOMPARE(f.topo, y);
            y += f.tipo == Faixa::Tipo::Grupo ? kAlturaGrupo : kAlturaDetalhe;
        }
        // The last band must end no lower than the footer's top, so every page leaves room for
        // kAlturaRodape.
        QVERIFY(y <= kAlturaUtil - kAlturaRodape);
        obtido.append(s);
    }
    QCOMPARE(obtido, esperado);
}

QTEST_GUILESS_MAIN(TestRelatorioSorteio)
#include "tst_relatoriosorteio.moc"
