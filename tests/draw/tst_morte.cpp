// A draw killed at any moment loses nothing it reported: a child process calls,
// cancels and spins, reporting each step once it is done, until it is killed at a
// random moment; every file then loads and holds every reported step, in order.
#include "DrawWindows.h"
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "draw/logic/EstadoSorteio.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "platform/widgets/Dialogs.h"
#include "platform/Random.h"
#include "support/AnsweringDialogs.h"
#include "support/TempDataFolder.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>

namespace {

// When this variable is set, main runs the child, and its value is the data folder the child uses.
const char *const kFilho = "KVR4471_SORTEIO_FILHO";

void relata(const QString &linha)
{
    // Each line is flushed at once, so a reported step reaches the parent even if the kill comes
    // right after it.
    std::fputs(qPrintable(linha + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The child: draws prize 1 of the folder until it is killed.
int filho(int argc, char **argv)
{
    QApplication app(argc, argv);
    kvr::DataFolder::init(qEnvironmentVariable(kFilho));
    // No to restarting the prize, Yes to every other question.
    AnsweringDialogs respostas([](const kvr::MessageRequest &r) {
        // Boxes without Yes/No get Ok; a question that mentions "Reinicia" gets No, so the prize
        // is never restarted, and every other question gets Yes.
        if (r.buttons != kvr::MsgButtons::YesNo)
            return kvr::MsgResult::Ok;
        return r.text.contains(QLatin1String("Reinicia")) ? kvr::MsgResult::No : kvr::MsgResult::Yes;
    });
    kvr::installDialogProvider(&respostas);
    CarregaTodasCartelas();
    DrawWindows janelas;   // never deleted: the process is killed
    janelas.criaDados();
    janelas.criaJanelas();
    // Pauses of 1 make each step quick, so many steps fit before the kill.
    sorteio::pausas() = {1, 1, 1};
    TFormSorteio *w = FormSorteio;
    w->LimpaSorteio(nullptr);
    w->show();
    w->GridPremiosDblClick();
    // The seed is the process id, so each round's child takes a different path, unlike the
    // parent's fixed seed.
    QRandomGenerator rng(quint32(QCoreApplication::applicationPid()));
    // "pronto" tells the parent that the draw is running and the kill delay can start.
    relata(QStringLiteral("pronto"));
    for (;;) {
        // r runs from 0 to 9: 0-5 call a number, 6-7 cancel the last call, and 8-9 spin.
        const int r = rng.bounded(10);
        if (r < 6 && w->estado().quantidade() < 60) {
            if (!w->EditNumSort->isEnabled())
                w->PanelSelClick();
            // k is drawn from 1..(60 - called), and the k-th number not yet called is taken, so a
            // number is never repeated; with 3 called, k lies in 1..57.
            const int n = sorteio::kEsimoNaoChamado(w->estado().mascara(), rng.bounded(60 - w->estado().quantidade()) + 1);
            w->EditNumSort->setText(QString::number(n));
            QTest::keyClick(w->EditNumSort, Qt::Key_Return);
            // A call is reported only if the state shows it as called after Return, that is, once
            // it is done.
            if (w->estado().chamado(n))
                relata(QStringLiteral("B %1").arg(n));
        } else if (r < 8) {
            const int n = w->LabelUltima->text().toInt();
            // A label of 0 means nothing was called, so there is nothing to cancel.
            if (n == 0)
                continue;
            w->PanelCanClick();
            if (!w->estado().chamado(n))
                relata(QStringLiteral("C %1").arg(n));
        } else {
            if (!w->PanelRod->isVisible())
                w->PanelRSClick();
            const int antes = DM->TableRod->recordCount();
            w->PanelRSClick();
            // A spin counts only if it added a record; PremioRod and Numero are read from the last
            // one.
            if (DM->TableRod->recordCount() > antes) {
                DM->TableRod->last();
                relata(QStringLiteral("G %1 %2").arg(DM->TableRod->fieldValue(QStringLiteral("PremioRod")).toInt())
                           .arg(DM->TableRod->fieldValue(QStringLiteral("Numero")).toString()));
            }
        }
        // Lets queued events run between steps.
        QCoreApplication::processEvents();
    }
}

int posicao(const kvr::DataSetTable &t, const QString &nome)
{
    // Compares field names without regard to case; returns -1 if there is no match.
    for (int i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

class TestMorte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }
    void mortoAQualquerMomento();
};

void TestMorte::mortoAQualquerMomento()
{
    // One folder for all rounds, so each child goes on from what the one before left on disk.
    TempDataFolder pasta;
    {
        // The draw settings, one prize and 300 validated cards.
        DrawWindows dados;
        dados.criaDados();
        DrawWindows::defineChances(QStringLiteral("Tripla chance"));
        DrawWindows::inserePremio(1, QStringLiteral("Carro"));
        DrawWindows::validaSequencia(300, 311, 10);
    }

    sorteio::EstadoSorteio esperado;   // what the child reported, all rounds together
    QList<QPair<int, QString>> giros;
    // A fixed seed makes the kill delays the same on each run.
    QRandomGenerator rng(20261212);
    const int rodadas = 10;
    int passos = 0;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFilho), pasta.path());
        // The variable sends the new process into the child, and offscreen lets it open windows
        // without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // Starts this same executable.
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForStarted(10000));
        // Killed at a random moment once the draw runs.
        QByteArray saida;
        while (!saida.contains("pronto\n")) {
            QVERIFY2(p.waitForReadyRead(20000), "the child never got ready");
            saida += p.readAllStandardOutput();
        }
        // Kills the child 100 to 1199 ms after it is ready.
        QTest::qWait(rng.bounded(100, 1200));
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        // Picks up any output the child wrote before it died.
        saida += p.readAllStandardOutput();

        for (const QByteArray &linha : saida.split('\n')) {
            const QList<QByteArray> partes = linha.split(' ');
            // Lines such as "pronto", or the empty piece after the last newline, match no step and
            // are ignored.
            if (partes[0] == "B") {
                QVERIFY(esperado.chama(partes[1].toInt()));
                ++passos;
            } else if (partes[0] == "C") {
                // The cancelled number must be the last one called in the expected state.
                QCOMPARE(esperado.cancelaUltimo(), partes[1].toInt());
                ++passos;
            } else if (partes[0] == "G") {
                giros.append({partes[1].toInt(), QString::fromLatin1(partes[2])});
                ++passos;
            }
        }

        // Every file loads.
        using namespace arquivos;
        for (const QString &nome : {Sorteio::kNome, RodaSorte::kNome, Ganha::nome(1), Ordem::kNome, Dados::kNome,
                                    Premios::kNome}) {
            // Files that do not exist yet are skipped; every file that exists must load without a
            // kvr::Error.
            if (!kvr::DataFolder::exists(nome))
                continue;
            try {
                kvr::DataSetFile::load(kvr::DataFolder::resolve(nome));
            } catch (const kvr::Error &e) {
                QFAIL(qPrintable(e.message()));
            }
        }

        // The prize record holds the reported calls in order; at most the one step
        // after the last report may be there too.
        const kvr::DataSetTable sort = kvr::DataSetFile::load(kvr::DataFolder::resolve(Sorteio::kNome));
        QCOMPARE(int(sort.records.size()), 1);
        const kvr::DataSetRecord &premio = sort.records[0];
        const QString pedras = premio[posicao(sort, campo::kPedras)].toString();
        const std::optional<std::vector<int>> noDisco = lePedras(pedras);
        QVERIFY(noDisco.has_value());
        // Parsing and then writing again must give the same text as on disk.
        QCOMPARE(textoPedras(*noDisco), pedras);   // written in the program's own form
        std::vector<int> e = esperado.ordem();
        const std::vector<int> &d = *noDisco;
        const bool igual = d == e;
        // A call finished but killed before it was reported adds one number at the end.
        const bool umaAMais = d.size() == e.size() + 1 && std::equal(e.begin(), e.end(), d.begin());
        // A cancel finished but not reported leaves one number fewer; this needs at least one
        // reported call.
        const bool umCancelamento = !e.empty() && d.size() + 1 == e.size() && std::equal(d.begin(), d.end(), e.begin());
        QVERIFY2(igual || umaAMais || umCancelamento,
                 qPrintable(QStringLiteral("rodada %1: relatado %2, no disco %3").arg(rodada)
                                .arg(textoPedras(e), textoPedras(d))));
        for (int n = 1; n <= 60; ++n) {
            // Each number's "S" mark must agree with the list of calls.
            const bool marcado = premio[posicao(sort, campo::d(n))].toString() == QLatin1String("S");
            QCOMPARE(marcado, std::find(d.begin(), d.end(), n) != d.end());
        }
        // The next round starts from what is on disk.
        esperado.restaura(d);

        const kvr::DataSetTable rod = kvr::DataSetFile::load(kvr::DataFolder::resolve(RodaSorte::kNome));
        // The spin file holds every reported spin, plus at most one that was not reported.
        QVERIFY(int(rod.records.size()) == giros.size() || int(rod.records.size()) == giros.size() + 1);
        for (int i = 0; i < giros.size(); ++i) {
            QCOMPARE(rod.records[size_t(i)][RodaSorte::PremioRod].toInt(), giros[i].first);
            QCOMPARE(rod.records[size_t(i)][posicao(rod, campo::kNumero)].toString(), giros[i].second);
        }
        // An unreported spin is added to the expected list, so the next round expects it as well.
        if (int(rod.records.size()) > giros.size())
            giros.append({rod.records.back()[RodaSorte::PremioRod].toInt(),
                          rod.records.back()[RodaSorte::Numero].toString()});
    }
    qInfo("%d rounds, %d reported steps", rodadas, passos);
    // At least one reported step shows that the rounds actually drew.
    QVERIFY(passos > 0);
}

int main(int argc, char **argv)
{
    // The child branch never returns to the test runner; it ends only when it is killed.
    if (qEnvironmentVariableIsSet(kFilho))
        return filho(argc, argv);
    QApplication app(argc, argv);
    TestMorte t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_morte.moc"
