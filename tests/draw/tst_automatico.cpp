// The automatic draw: the k-th uncalled number, its stops, and a run in real time.
#include "DrawFixture.h"

#include "draw/logic/Conferencia.h"

#include <QElapsedTimer>
#include <QTimer>

class TestAutomatico : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void automaticoSemCartelasSorteiaAs60();
    void automaticoParaNoGanhador();
    void automaticoNaoVoltaDepoisDoGanhador();
    void automaticoPara_data();
    void automaticoPara();
    void automaticoRespeitaPedraManual();
    void automaticoEmTempoReal();
};

void TestAutomatico::automaticoSemCartelasSorteiaAs60()
{
    DrawFixture f;
    f.abre();
    f.habilita(1);
    kvr::seedRandomForTests(42);
    f.dialogs->answerYes();
    f.chama(99);
    QCOMPARE(f.dialogs->lastMessage().text, QStringLiteral("Executa o sorteio automátio até que uma cartela bata?"));
    QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Sorteio automático"));
    QCOMPARE(f.w->estado().quantidade(), 60);
    QVERIFY(!f.w->sorteioAutomaticoAtivo());
    // Every ball the k-th uncalled number upward, k from the seeded generator.
    kvr::seedRandomForTests(42);
    sorteio::EstadoSorteio esperado;
    while (esperado.quantidade() < 60)
        esperado.chama(sorteio::proximoAutomatico(esperado.mascara()));
    QCOMPARE(f.w->estado().ordem(), esperado.ordem());
    QCOMPARE(DrawFixture::campoPremio(1, QStringLiteral("Pedras")).toString(), esperado.pedras());
}

void TestAutomatico::automaticoParaNoGanhador()
{
    QList<Validada> cartelas;
    for (int n = 1; n <= 50; ++n)
        cartelas.append({n * 1000 + 7, 1, n});
    DrawFixture f(QStringLiteral("Tripla chance"), 1, cartelas);
    f.abre();
    f.habilita(1);
    kvr::seedRandomForTests(7);
    f.dialogs->answerYes();
    f.chama(99);
    QVERIFY(!f.w->PanelGanhou->text().isEmpty());
    QVERIFY(f.w->estado().quantidade() >= 20);
    QCOMPARE(f.w->PanelGanhou->text(), QString::number(DrawFixture::ganhadores(1).records.size()));
    // The last ball is the one that made the winner: one fewer makes none.
    const std::vector<int> ordem = f.w->estado().ordem();
    sorteio::EstadoSorteio antes;
    antes.restaura({ordem.begin(), ordem.end() - 1});
    QVERIFY(sorteio::confere(f.w->listaValidadas(), antes.mascara(), antes.quantidade(), 3).ganhadores.empty());
    // A further 99 after a winner was enabled again ends at once.
    DrawFixture::clica(f.w->PanelSel);
    f.dialogs->answerYes();
    f.chama(99);
    QCOMPARE(f.w->estado().ordem(), ordem);
}

// The winner ends the automatic draw: enabling the prize again and cancelling the
// winning ball during the pause that follows it does not bring the draw back.
void TestAutomatico::automaticoNaoVoltaDepoisDoGanhador()
{
    QList<Validada> cartelas;
    for (int n = 1; n <= 50; ++n)
        cartelas.append({n * 1000 + 7, 1, n});
    DrawFixture f(QStringLiteral("Tripla chance"), 1, cartelas);
    sorteio::pausas().entreBolas = 40;
    f.abre();
    f.habilita(1);
    kvr::seedRandomForTests(7);
    f.dialogs->answerYes();
    std::vector<int> depoisDoCancelamento;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!depoisDoCancelamento.empty() || f.w->PanelGanhou->text().isEmpty() || !f.w->sorteioAutomaticoAtivo())
            return;
        DrawFixture::clica(f.w->PanelSel);   // "Habilitar o sorteio do 1o. prêmio: "
        f.dialogs->answerYes();
        DrawFixture::clica(f.w->PanelCan);
        depoisDoCancelamento = f.w->estado().ordem();
    });
    timer.start();
    f.chama(99);
    timer.stop();
    QVERIFY(!depoisDoCancelamento.empty());
    QVERIFY(f.w->PanelGanhou->text().isEmpty());
    QCOMPARE(f.w->estado().ordem(), depoisDoCancelamento);
}

void TestAutomatico::automaticoPara_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("desabilitado") << "desabilita";
    QTest::newRow("outro prêmio") << "seleciona";
    QTest::newRow("janela fechada") << "fecha";
    QTest::newRow("segundo 99") << "99";
}

// The automatic draw belongs to its prize: it stops when the draw is disabled,
// another prize is selected or the window is closed; a second 99 starts nothing.
void TestAutomatico::automaticoPara()
{
    QFETCH(QString, como);
    DrawFixture f;
    sorteio::pausas().entreBolas = 30;
    f.abre();
    f.habilita(1);
    f.dialogs->answerYes();
    int quando = -1;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (f.w->estado().quantidade() < 3 || quando >= 0)
            return;
        quando = f.w->estado().quantidade();
        if (como == QLatin1String("desabilita"))
            DrawFixture::clica(f.w->PanelSel);
        else if (como == QLatin1String("seleciona"))
            f.seleciona(2);
        else if (como == QLatin1String("fecha"))
            f.w->close();
        else
            f.chama(99);   // asks nothing (the fixture's dialogs fail on an unexpected box)
    });
    timer.start();
    f.chama(99);
    timer.stop();
    QVERIFY(quando >= 3);
    QVERIFY(!f.w->sorteioAutomaticoAtivo());
    QVERIFY(!f.dialogs->hadUnexpected());
    if (como == QLatin1String("99")) {
        QCOMPARE(f.w->estado().quantidade(), 60);
    } else {
        const int chamadas = DrawFixture::campoPremio(1, QStringLiteral("Pedras")).toString().size() / 3;
        QCOMPARE(chamadas, quando);
    }
}

void TestAutomatico::automaticoRespeitaPedraManual()
{
    DrawFixture f;
    sorteio::pausas().entreBolas = 20;
    f.abre();
    f.habilita(1);
    kvr::seedRandomForTests(3);
    f.dialogs->answerYes();
    int manual = 0;
    QTimer::singleShot(5, [&] {
        for (int n = 60; n >= 1; --n)
            if (!f.w->estado().chamado(n)) {
                manual = n;
                break;
            }
        f.chama(manual);
    });
    f.chama(99);
    QVERIFY(manual > 0);
    const std::vector<int> ordem = f.w->estado().ordem();
    QCOMPARE(int(ordem.size()), 60);
    QCOMPARE(std::count(ordem.begin(), ordem.end(), manual), 1);
}

void TestAutomatico::automaticoEmTempoReal()
{
    DrawFixture f;
    sorteio::pausas() = {};
    f.abre();
    f.habilita(1);
    f.dialogs->answerYes();
    QTimer parar;
    parar.setInterval(10);
    QObject::connect(&parar, &QTimer::timeout, [&] {
        if (f.w->estado().quantidade() >= 2)
            DrawFixture::clica(f.w->PanelSel);
    });
    parar.start();
    QElapsedTimer relogio;
    relogio.start();
    f.chama(99);
    QCOMPARE(f.w->estado().quantidade(), 2);
    QVERIFY(relogio.elapsed() >= 1900);   // the second ball came after the pause
}

QTEST_MAIN(TestAutomatico)
#include "tst_automatico.moc"
