// The draw on an evening the disk fills up: every act of the operator gives at most
// one box, which names each file not written, says what is kept (a winner only when
// there is one) and gives the remedy once; a prize selected on a full disk is
// selected whole; and what stands in a kept winners file's place is never lost.
#include "DrawFixture.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// The act done on a full disk.
enum class Ato {
    PedraSemGanhador,
    PedraVencedora,
    CancelaPedra,
    CancelaPedraVencedora,
    Habilita,
    SelecionaNovo,
    SelecionaNovoDepoisDePedras,
    SelecionaComChamadas,
};

// What stands in the kept winners file's place once the disk has room again.
enum class Lugar { Danificado, Link };
// The chance the kept winners get then.
enum class Chance { Pedra, Relatorio, Saida };

const QByteArray kEstragado("estragado");

} // namespace

Q_DECLARE_METATYPE(Ato)
Q_DECLARE_METATYPE(Lugar)
Q_DECLARE_METATYPE(Chance)

class TestDiscoCheio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void umaCaixaPorAto_data();
    void umaCaixaPorAto();
    void premioSelecionadoInteiro_data();
    void premioSelecionadoInteiro();
    void lugarDosGuardadosTomado_data();
    void lugarDosGuardadosTomado();
    void giroNaoGravadoConta();
};

void TestDiscoCheio::umaCaixaPorAto_data()
{
    QTest::addColumn<Ato>("ato");
    QTest::addColumn<bool>("caixa");      // something is at stake: one box
    QTest::addColumn<bool>("ganhador");   // the box speaks of a winner kept
    QTest::addColumn<bool>("ordem");      // the call order is named, in one line, as costing nothing
    QTest::newRow("pedra sem ganhador") << Ato::PedraSemGanhador << true << false << false;
    QTest::newRow("pedra vencedora") << Ato::PedraVencedora << true << true << false;
    QTest::newRow("pedra cancelada") << Ato::CancelaPedra << true << false << false;
    QTest::newRow("pedra vencedora cancelada") << Ato::CancelaPedraVencedora << true << false << false;
    QTest::newRow("habilitar") << Ato::Habilita << true << false << false;
    // The call order on disk is the empty one of prize 1: nothing to write.
    QTest::newRow("seleção de um prêmio novo") << Ato::SelecionaNovo << true << false << false;
    QTest::newRow("seleção de um prêmio novo depois de pedras") << Ato::SelecionaNovoDepoisDePedras << true << false
                                                                 << true;
    // Only the call order is refused: no box.
    QTest::newRow("seleção de um prêmio com pedras") << Ato::SelecionaComChamadas << false << false << false;
}

// Each act on a full disk: one box when something is at stake, naming the prize
// states; a winner kept only when the ball made one; the call order, which loses
// nothing, in one line at most; the remedy once; nothing says to try again, since all
// is kept.
void TestDiscoCheio::umaCaixaPorAto()
{
    QFETCH(Ato, ato);
    QFETCH(bool, caixa);
    QFETCH(bool, ganhador);
    QFETCH(bool, ordem);
    DrawFixture f(QStringLiteral("Única"), 3, {{1234, 1, 1}});
    f.abre();
    const QList<int> a = numerosDoCartao(1234, 0);
    const bool vence = ato == Ato::PedraVencedora || ato == Ato::CancelaPedraVencedora;
    if (ato == Ato::SelecionaNovo || ato == Ato::Habilita) {
        f.seleciona(1);   // prize 2 is new still
    } else {
        f.habilita(1);
        for (int i = 0; i < (ato == Ato::CancelaPedraVencedora ? 20 : 18); ++i)
            f.chama(a[i]);
        if (ato == Ato::SelecionaComChamadas)
            f.seleciona(2);
        if (ato == Ato::SelecionaNovoDepoisDePedras) {
            f.seleciona(2);
            f.dialogs->answerNo();
            f.seleciona(1);   // the call order on disk holds its calls
        }
    }
    QCOMPARE(f.w->PanelGanhou->text(), ato == Ato::CancelaPedraVencedora ? QStringLiteral("1") : QString());
    f.dialogs->clearRequests();

    const QString estados = f.folder->filePath(arquivos::Sorteio::kNome);
    const QByteArray antes = fileBytes(estados);
    {
        // No data file can be written (an empty call order still fits in 64 bytes).
        LimiteDeArquivo discoCheio(ato == Ato::SelecionaNovoDepoisDePedras ? 1 : 64);
        QVERIFY(discoCheio.baixado());
        switch (ato) {
        case Ato::PedraSemGanhador:
        case Ato::PedraVencedora:
            if (vence) {
                f.chama(a[18]);   // the 19th of the card: an act of its own
                f.chama(a[19]);
            } else {
                int outra = 60;
                while (a.contains(outra))
                    --outra;
                f.chama(outra);
            }
            break;
        case Ato::CancelaPedra:
        case Ato::CancelaPedraVencedora:
            f.dialogs->answerYes();
            DrawFixture::clica(f.w->PanelCan);
            break;
        case Ato::Habilita:
            DrawFixture::clica(f.w->PanelSel);
            break;
        case Ato::SelecionaNovo:
            f.seleciona(2);
            break;
        case Ato::SelecionaNovoDepoisDePedras:
            f.seleciona(3);
            break;
        case Ato::SelecionaComChamadas:
            f.dialogs->answerNo();
            f.seleciona(1);
            break;
        }
        QVERIFY(discoCheio.restaura());
    }

    QStringList caixas;
    for (const kvr::MessageRequest &m : f.dialogs->messages())
        if (m.buttons == kvr::MsgButtons::Ok)
            caixas << m.text;
    // The winning ball's own act is the last one: the ball before it is an act too.
    if (ato == Ato::PedraVencedora) {
        QCOMPARE(caixas.size(), 2);
        QVERIFY2(!caixas.first().contains(QStringLiteral("ganhador")), qPrintable(caixas.first()));
        caixas.removeFirst();
    }
    QCOMPARE(caixas.size(), caixa ? 1 : 0);
    if (!caixa)
        return;
    const QString texto = caixas.first();
    QVERIFY2(texto.contains(estados), qPrintable(texto));
    QCOMPARE(texto.contains(QStringLiteral("ganhador")), ganhador);
    if (ganhador)
        QVERIFY2(texto.contains(QStringLiteral("1 ganhador do 1o. prêmio")), qPrintable(texto));
    const QString ordemCds = f.folder->filePath(arquivos::Ordem::kNome);
    QCOMPARE(texto.count(ordemCds), ordem ? 1 : 0);
    if (ordem) {
        // One line, which says that nothing is lost; no heading or sentence of its own.
        const QStringList linhas = texto.split(QLatin1Char('\n')).filter(QStringLiteral("ordem.cds"));
        QCOMPARE(linhas.size(), 1);
        QVERIFY2(linhas.first().endsWith(QStringLiteral("nada se perde.")), qPrintable(texto));
        QCOMPARE(texto.count(QStringLiteral("nada se perde")), 1);
        QVERIFY2(!texto.contains(QStringLiteral("Também não pôde ser gravado:")), qPrintable(texto));
    }
    QCOMPARE(texto.count(QStringLiteral("Libere espaço")), 1);
    QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));
    QVERIFY2(texto.indexOf(QStringLiteral("Libere espaço")) < texto.indexOf(QStringLiteral("Detalhe técnico")),
             qPrintable(texto));
    QCOMPARE(fileBytes(estados), antes);
}

void TestDiscoCheio::premioSelecionadoInteiro_data()
{
    QTest::addColumn<bool>("novo");
    QTest::newRow("um prêmio com pedras e ganhador") << false;
    QTest::newRow("um prêmio novo") << true;
}

// A prize selected on a full disk is selected whole: its calls, counts, last numbers,
// winners and the three buttons; a new prize's record is kept and written once the
// disk has room.
void TestDiscoCheio::premioSelecionadoInteiro()
{
    QFETCH(bool, novo);
    DrawFixture f(QStringLiteral("Única"), 3, {{1234, 1, 1}});
    f.abre();
    f.habilita(1);
    for (int n : numerosDoCartao(1234, 0))
        f.chama(n);
    QCOMPARE(f.w->PanelGanhou->text(), QStringLiteral("1"));
    f.seleciona(2);   // another prize shown
    f.dialogs->clearRequests();
    {
        LimiteDeArquivo discoCheio(64);
        QVERIFY(discoCheio.baixado());
        if (novo) {
            f.seleciona(3);
        } else {
            f.dialogs->answerNo();
            f.seleciona(1);
        }
        QVERIFY(discoCheio.restaura());
    }
    // A new prize: the one box of its record, kept. A prize with its winner in its
    // file: the question, and nothing to tell.
    QCOMPARE(f.dialogs->messages().size(), 1);
    QCOMPARE(f.dialogs->lastMessage().buttons == kvr::MsgButtons::Ok, novo);
    QCOMPARE(f.w->PanelCan->isEnabled(), true);
    QCOMPARE(f.w->PanelCG->isEnabled(), true);
    QCOMPARE(f.w->PanelCC->isEnabled(), true);
    QVERIFY(f.w->PanelSel->text().startsWith(QLatin1String("Habilitar")));
    if (novo) {
        QCOMPARE(f.w->PanelTC->text(), QStringLiteral("0"));
        QCOMPARE(f.w->PanelSituacao->text(), QStringLiteral("Aguardando"));
        QVERIFY(!DrawFixture::campoPremio(3, campo::kPremio).isValid());   // kept, not written
        // Space freed: the next ball of the prize writes its record with the ball.
        DrawFixture::clica(f.w->PanelSel);
        f.chama(5);
        QCOMPARE(DrawFixture::campoPremio(3, campo::d(5)).toString(), QStringLiteral("S"));
    } else {
        QCOMPARE(f.w->PanelTC->text(), QStringLiteral("20"));
        QVERIFY(!f.w->LabelUltima->text().trimmed().isEmpty());
        QCOMPARE(f.w->PanelGanhou->text(), QStringLiteral("1"));
        QCOMPARE(f.w->GridGanha->model()->rowCount(), 1);
        QVERIFY(f.w->PanelGanha->isVisible());
    }
}

void TestDiscoCheio::lugarDosGuardadosTomado_data()
{
    QTest::addColumn<Lugar>("lugar");
    QTest::addColumn<Chance>("chance");
    const std::pair<const char *, Lugar> lugares[] = {{"arquivo danificado", Lugar::Danificado}, {"link", Lugar::Link}};
    const std::pair<const char *, Chance> chances[] = {
        {"próxima pedra", Chance::Pedra}, {"relatório", Chance::Relatorio}, {"saída", Chance::Saida}};
    for (const auto &[nomeLugar, lugar] : lugares)
        for (const auto &[nomeChance, chance] : chances)
            QTest::addRow("%s, %s", nomeLugar, nomeChance) << lugar << chance;
}

// The winning ball's winners a full disk refused, then a damaged file or a link put in
// their file's place, then room on the disk: the next ball, the report and the exit
// alike set the damaged file aside (a copy stays, and what they tell names it) and
// write the winners; with a link the ball shows the winners all the same, and none of
// them writes through the link: each names the file.
void TestDiscoCheio::lugarDosGuardadosTomado()
{
    QFETCH(Lugar, lugar);
    QFETCH(Chance, chance);
    const QString ganhador = QStringLiteral("001234-3 ");
    DrawFixture f(QStringLiteral("Única"), 2, {{1234, 1, 1}});
    f.abre();
    const QList<int> a = f.quaseGanha(2);
    const QString arquivo = f.folder->filePath(arquivos::Ganha::nome(2));
    {
        LimiteDeArquivo discoCheio(64);
        QVERIFY(discoCheio.baixado());
        f.chama(a[19]);
        QVERIFY(discoCheio.restaura());
    }
    QCOMPARE(f.w->GridGanha->model()->rowCount(), 1);
    QVERIFY(DrawFixture::numerosGanhadores(2).isEmpty());

    std::optional<LaidTarget> link;
    if (lugar == Lugar::Danificado) {
        QVERIFY(f.folder->write(arquivos::Ganha::nome(2), kEstragado));
    } else {
        QVERIFY(QFile::remove(arquivo));
        QVERIFY(link.emplace(UnsafeTarget::LinkToFile, arquivo).laid());
    }
    f.dialogs->clearRequests();
    QString dito;   // what the chance told

    switch (chance) {
    case Chance::Pedra: {
        DrawFixture::clica(f.w->PanelSel);   // the prize enabled again
        int outra = 1;
        while (a.contains(outra))
            ++outra;
        f.chama(outra);
        QCOMPARE(f.w->GridGanha->model()->rowCount(), 1);   // shown, whatever the file
        QCOMPARE(f.dialogs->messages().size(), 1);
        const QString texto = f.dialogs->lastMessage().text;
        QVERIFY2(texto.contains(QFileInfo(arquivo).fileName()), qPrintable(texto));
        if (lugar == Lugar::Link) {
            QVERIFY2(texto.contains(QStringLiteral("1 ganhador do 2o. prêmio")), qPrintable(texto));
            QVERIFY2(texto.contains(kvr::failureRemedy(kvr::FailureKind::SymbolicLink)), qPrintable(texto));
        }
        dito = texto;
        break;
    }
    case Chance::Relatorio:
        try {
            dito = DM->reabreParaRelatorio();
            QVERIFY2(lugar == Lugar::Danificado, "the report opened without the winners");
        } catch (const kvr::Error &e) {
            QVERIFY(lugar == Lugar::Link);
            for (const QString &parte : {QStringLiteral("O relatório não foi aberto"), arquivo,
                                         QStringLiteral("1 ganhador do 2o. prêmio")})
                QVERIFY2(e.message().contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + e.message()));
        }
        break;
    case Chance::Saida: {
        QStringList avisos;
        const RecusasDeGravacao recusas = DM->fechaParaSair({}, &avisos);
        QCOMPARE(recusas.arquivos(), link ? QStringList{arquivo} : QStringList());
        dito = avisos.join(QLatin1Char('\n'));
        break;
    }
    }
    const QStringList copia = QDir(f.folder->path()).entryList({QStringLiteral("ganha2-danificado-*")});
    if (lugar == Lugar::Danificado) {
        QCOMPARE(copia.size(), 1);
        QCOMPARE(fileBytes(f.folder->filePath(copia.first())), kEstragado);
        QVERIFY2(dito.contains(QStringLiteral("foi guardado como \"%1\"").arg(f.folder->filePath(copia.first()))),
                 qPrintable(dito));
        QCOMPARE(DrawFixture::numerosGanhadores(2), QStringList{ganhador});
    } else {
        QCOMPARE(link->changed(), QString());
        QCOMPARE(copia, QStringList());
    }
}

// A lucky spin on a full disk counts: it is in the list, one box says it is kept,
// and the next spin, with room on the disk, writes both.
void TestDiscoCheio::giroNaoGravadoConta()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}, {7, 1, 2}});
    f.abre();
    DrawFixture::clica(f.w->PanelRS);   // the panel
    const QString giros = f.folder->filePath(arquivos::RodaSorte::kNome);
    const QByteArray antes = fileBytes(giros);
    f.dialogs->clearRequests();
    {
        LimiteDeArquivo discoCheio(1);
        QVERIFY(discoCheio.baixado());
        DrawFixture::clica(f.w->PanelRS);
        QVERIFY(discoCheio.restaura());
    }
    QCOMPARE(f.w->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(fileBytes(giros), antes);
    QCOMPARE(f.dialogs->messages().size(), 1);
    const QString texto = f.dialogs->lastMessage().text;
    for (const QString &parte : {giros, QStringLiteral("o 1o. giro da sorte"), QStringLiteral("O que foi lançado continua valendo")})
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
    QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));

    DrawFixture::clica(f.w->PanelRS);
    QCOMPARE(kvr::DataSetFile::load(giros).records.size(), size_t(2));
}

QTEST_MAIN(TestDiscoCheio)
#include "tst_discocheio.moc"
