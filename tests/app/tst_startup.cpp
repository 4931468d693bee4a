// The real program started twice in one data folder: the second start ends at once,
// silently, with exit code 0, and changes no file; what other users leave in the
// shared temporary folder does not stop it, and a lock it cannot read as its own is
// said. A start stopped by a data file it cannot build or read says so, and the
// windows say the same afterwards.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "platform/ClientDataSet.h"
#include "platform/Report.h"
#include "platform/SingleInstance.h"
#include "reports/UnitRelSor.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/Modal.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDataFolder.h"
#include "ui/Widgets.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

namespace {

QMap<QString, QByteArray> folderContents(const QString &path)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            contents.insert(name, file.readAll());
    }
    return contents;
}

// The folder as the first run leaves it once its start-up is over: the same contents
// for a whole second and no journal of an open database transaction. (The database
// file appears when the connection opens, before the tables, the installation row and
// the settings file are written: a fixed wait after it misses them on a loaded machine.)
QMap<QString, QByteArray> settledContents(const QString &path)
{
    QMap<QString, QByteArray> contents = folderContents(path);
    QDeadlineTimer giveUp(20000);
    QDeadlineTimer steady(1000);
    while (!giveUp.hasExpired()) {
        QTest::qWait(100);
        QMap<QString, QByteArray> now = folderContents(path);
        if (now != contents || now.contains(banco::nome() + QStringLiteral("-journal"))) {
            contents = std::move(now);
            steady.setRemainingTime(1000);
        } else if (steady.hasExpired()) {
            break;
        }
    }
    return contents;
}

QString program()
{
    return qEnvironmentVariable("KVR4471_BUILD_DIR") + QStringLiteral("/src/kvr4471");
}

// A desktop of our own, so no other run of the program on this machine interferes.
QString ownDisplay()
{
    return QStringLiteral(":kvr4471-test-%1").arg(QCoreApplication::applicationPid());
}

QProcessEnvironment ownDesktop()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DISPLAY", ownDisplay());
    env.remove("WAYLAND_DISPLAY");
    return env;
}

// The lock's name as the program makes it on our desktop.
QString lockName()
{
    return kvr::SingleInstance::lockFileName(kvr::SingleInstance::currentUser(), ownDisplay());
}

void click(QWidget *widget)
{
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A prize drawn and won, as an evening leaves it: prize 1, "Moto", ball 5 called, card
// 1234 its winner.
void writeADrawnPrize()
{
    using arquivos::Ganha;
    using arquivos::Sorteio;
    kvr::ClientDataSet prizes;
    prizes.setFileName(Sorteio::kNome);
    prizes.setIndexFieldNames(Sorteio::kIndice);
    arquivos::defineCampos(&prizes, Sorteio::campos());
    prizes.createDataSet();
    prizes.append();
    prizes.setFieldValue(Sorteio::Premio, 1);
    prizes.setFieldValue(Sorteio::NomePremio, QStringLiteral("Moto"));
    prizes.setFieldValue(Sorteio::d(5), QStringLiteral("S"));
    prizes.setFieldValue(Sorteio::h(5), QStringLiteral("21:00:00"));
    prizes.setFieldValue(Sorteio::Pedras, QStringLiteral("05 "));
    prizes.setFieldValue(Sorteio::Situacao, Sorteio::kEncerrado);
    prizes.post();
    prizes.close();

    kvr::ClientDataSet winners;
    winners.setFileName(Ganha::nome(1));
    winners.setIndexFieldNames(Ganha::kIndice);
    arquivos::defineCampos(&winners, Ganha::campos());
    winners.createDataSet();
    winners.append();
    winners.setFieldValue(Ganha::Numero, QStringLiteral("001234-3 "));
    for (int i = 0; i < 20; ++i)
        winners.setFieldValue(Ganha::N1 + i, QStringLiteral("%1").arg(2 * (i + 1), 2, 10, QLatin1Char('0')));
    winners.post();
    winners.close();
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceEndsAtOnce_data();
    void secondInstanceEndsAtOnce();
    void lockThatCannotBeReadAsOursIsSaid();
    void startStoppedByADataFile_data();
    void startStoppedByADataFile();
    void reportAfterAStoppedStart_data();
    void reportAfterAStoppedStart();
};

void TestStartUp::secondInstanceEndsAtOnce_data()
{
    QTest::addColumn<bool>("shared");   // no runtime folder: only the shared temporary folder
    QTest::newRow("runtime folder as the desktop sets it") << false;
    QTest::newRow("shared temporary folder, a lock planted there") << true;
}

void TestStartUp::secondInstanceEndsAtOnce()
{
    QFETCH(bool, shared);
    QVERIFY2(QFile::exists(program()), qPrintable(program()));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment env = ownDesktop();

    // Without a runtime folder, a lock file of this user's name that someone else
    // holds in the shared temporary folder stops nothing.
    QTemporaryDir temporary;
    std::optional<QLockFile> planted;
    if (shared) {
        QCOMPARE(::chmod(QFile::encodeName(temporary.path()).constData(), 01777), 0);
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", temporary.path());
        planted.emplace(QDir(temporary.path()).filePath(lockName()));
        QVERIFY(planted->tryLock(0));
    }

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(folder.path());
    first.start(program(), {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(banco::nome())), 20000);
    const auto before = settledContents(folder.path());
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(before.contains(arquivos::naPasta(arquivos::Dados::kNome)));
    QVERIFY(before.contains(arquivos::naPasta(arquivos::Variantes::kNome)));   // written by the windows, last
    QVERIFY(!before.contains(banco::nome() + QStringLiteral("-journal")));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(folder.path());
    second.start(program(), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(folderContents(folder.path()), before);

    QCOMPARE(first.state(), QProcess::Running);   // the running one goes on
    first.kill();
    QVERIFY(first.waitForFinished(10000));
}

// An empty lock file (what a power cut may leave) is not a running copy: the start
// says so, naming the file and what to do, and goes no further.
void TestStartUp::lockThatCannotBeReadAsOursIsSaid()
{
    QTemporaryDir folder;
    QTemporaryDir runtime;
    QProcessEnvironment env = ownDesktop();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    const QString lock = QDir(runtime.path()).filePath(lockName());
    QFile empty(lock);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    QProcess start;
    start.setProcessEnvironment(env);
    start.setWorkingDirectory(folder.path());
    start.start(program(), {});
    QVERIFY(start.waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += start.readAllStandardError()).contains(QFile::encodeName(lock)), 10000);
    QVERIFY2(start.state() == QProcess::Running, "it ended instead of showing the message");   // the box waits for OK
    QVERIFY(QDir(folder.path()).isEmpty());
    start.kill();
    QVERIFY(start.waitForFinished(10000));
    QCOMPARE(QFileInfo(lock).size(), qint64(0));
}

void TestStartUp::startStoppedByADataFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fullDisk");   // while the file is built; else the file is damaged
    QTest::addColumn<bool>("report");     // "Relatório" opens: it reads none of the files held closed
    using namespace arquivos;
    for (const QString &file : {Dados::kNome, Premios::kNome, Sorteio::kNome, Movimento::kNome, RodaSorte::kNome}) {
        const bool report = file == Movimento::kNome || file == RodaSorte::kNome;
        QTest::newRow(qPrintable(naPasta(file) + QStringLiteral(", full disk while building"))) << file << true << report;
        QTest::newRow(qPrintable(naPasta(file) + QStringLiteral(", damaged"))) << file << false << report;
    }
}

// A start stopped by a data file it cannot build (a full disk) or read (a damaged
// file) says that it stopped and what stays closed, at which file and why, what to do
// and to start the program again, the system's text last. The windows used afterwards
// say the same, never that a dataset is closed; the file refused is not written, nor
// the one that could not be built made behind the operator's back.
void TestStartUp::startStoppedByADataFile()
{
    QFETCH(QString, file);
    QFETCH(bool, fullDisk);
    TempDataFolder folder;
    ScriptedDialogs dialogs;
    {
        Aplicacao earlier;   // a folder with every file, as a run leaves it
        earlier.criaDados();
    }
    const QString path = folder.filePath(file);
    const QByteArray damaged("não é um arquivo de dados");
    if (fullDisk)
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(folder.write(file, damaged));

    Aplicacao app;
    {
        LimiteDeArquivo disk(fullDisk ? 16 : 0);
        QVERIFY(!app.iniciaDados());
    }
    QCOMPARE(dialogs.messages().size(), 1);
    const kvr::MessageRequest box = dialogs.lastMessage();
    QCOMPARE(box.icon, kvr::MsgIcon::Error);
    QCOMPARE(box.caption, QString::fromLatin1(kvr::kApplicationTitle));
    const QString said = box.text;
    const kvr::FailureKind kind = fullDisk ? kvr::FailureKind::FileTooLarge : kvr::FailureKind::Damaged;
    QVERIFY2(said.startsWith(QStringLiteral("O programa não terminou de iniciar: o arquivo de dados \"%1\" (%2) não pôde "
                                            "ser %3: %4.\nPor isso ficam fechados até o programa ser iniciado de "
                                            "novo: ")
                                 .arg(path, arquivos::conteudo(file), fullDisk ? "criado" : "aberto",
                                      kvr::failureCause(kind))),
             qPrintable(said));
    // What stays closed: the files after it (and it, when it could not be read) and the database.
    QStringList closed;
    for (const kvr::ClientDataSet *t : {DM->TableDados, DM->TablePre, DM->TableSort, DM->TableVal, DM->TableRod})
        if (!t->active())
            closed << arquivos::conteudo(t->fileName());
    QCOMPARE(closed.contains(arquivos::conteudo(file)), !fullDisk);
    closed << banco::nome();
    for (const QString &c : std::as_const(closed))
        QVERIFY2(said.contains(c), qPrintable(c + QStringLiteral(" not in: ") + said));
    QVERIFY2(said.contains(QStringLiteral("\n\n") + kvr::failureRemedy(kind)
                           + QStringLiteral("; depois saia do programa e inicie-o de novo.\n\nDetalhe técnico: ")),
             qPrintable(said));
    QVERIFY2(!said.section(QStringLiteral("\n\n"), -1).contains(QLatin1Char('\n')), qPrintable(said));
    QVERIFY(!said.contains(QStringLiteral("tente de novo")));

    // The windows afterwards: the report (which opens when it reads none of the files
    // held closed), the validation window (its count of saved cards), the set-up
    // window (a new prize, when the prizes are closed).
    QFETCH(bool, report);
    app.criaJanelas();
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));
    dialogs.clearRequests();
    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelRel); }), report ? QStringLiteral("FormRel") : QString());
    QCOMPARE(dialogs.messages().size(), report ? 0 : 1);
    QVERIFY(inModalOpenedBy(FormMenu->LabelGes, QStringLiteral("FormVal"),
                            [](QWidget *w) { click(w->findChild<QWidget *>(QStringLiteral("PanelCV"))); }));
    const bool prizesClosed = !DM->TablePre->active();
    QVERIFY(inModalOpenedBy(FormMenu->LabelCad, QStringLiteral("FormExt"), [prizesClosed](QWidget *w) {
        if (prizesClosed)
            click(w->findChild<QWidget *>(QStringLiteral("PanelNP")));
    }));
    const QStringList windows = dialogs.messageTexts();
    QVERIFY2(windows.size() >= (report ? 0 : 1) + 2 + (prizesClosed ? 1 : 0),
             qPrintable(windows.join(QStringLiteral("\n----\n"))));
    for (const QString &text : windows) {
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("conjunto de dados")), qPrintable(text));
    }

    app.encerra();
    if (fullDisk) {
        QVERIFY(!QFile::exists(path));
    } else {
        QFile left(path);
        QCOMPARE(left.open(QIODevice::ReadOnly) ? left.size() : -1, qint64(damaged.size()));
    }
}

void TestStartUp::reportAfterAStoppedStart_data()
{
    QTest::addColumn<QString>("file");       // the data file that stops the start
    QTest::addColumn<QString>("database");   // what is wrong with the database, if anything
    const QString movement = arquivos::Movimento::kNome, spins = arquivos::RodaSorte::kNome;
    QTest::newRow("Validadas.cds damaged") << movement << QString();
    QTest::newRow("RodaSorte.cds damaged") << spins << QString();
    QTest::newRow("Validadas.cds damaged, a wrong key") << movement << "wrong key";
    QTest::newRow("RodaSorte.cds damaged, the database damaged") << spins << "damaged";
    QTest::newRow("Validadas.cds damaged, no database") << movement << "missing";
}

// After a start stopped at a data file the report does not read, "Relatório" opens and
// "Emite o relatório" heads the draw report with the organisation's name as it stands
// in the database, which is only read: nothing is made or written. When the name
// cannot be read, no report: the box says why, with the start's own text and its one
// remedy.
void TestStartUp::reportAfterAStoppedStart()
{
    QFETCH(QString, file);
    QFETCH(QString, database);
    const QString organisation = QStringLiteral("Clube Recreativo Estrela");
    TempDataFolder folder;
    ScriptedDialogs dialogs;
    {
        Aplicacao earlier;   // the organisation's name set at installation
        earlier.criaDados();
        DM->DBRegLoc->exec(QStringLiteral("UPDATE MASTER SET CLIENTE=?;"), {organisation});
    }
    writeADrawnPrize();
    const QByteArray damaged("não é um arquivo de dados");
    QVERIFY(folder.write(file, damaged));
    const QString databasePath = folder.filePath(banco::nome());
    if (database == QLatin1String("wrong key"))
        qputenv("KVR4471_DB_KEY", "outra-chave");
    else if (database == QLatin1String("damaged"))
        QVERIFY(folder.write(banco::nome(), damaged));
    else if (database == QLatin1String("missing"))
        QVERIFY(QFile::remove(databasePath));
    const auto keyBack = qScopeGuard([] { qunsetenv("KVR4471_DB_KEY"); });
    const QByteArray databaseBefore = fileBytes(databasePath);
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);

    Aplicacao app;
    QVERIFY(!app.iniciaDados());
    QCOMPARE(dialogs.messages().size(), 1);
    const QString start = dialogs.lastMessage().text;
    QVERIFY2(start.startsWith(QStringLiteral("O programa não terminou de iniciar: o arquivo de dados \"%1\"")
                                  .arg(folder.filePath(file))),
             qPrintable(start));
    app.criaJanelas(Aplicacao::Menu | Aplicacao::Rel | Aplicacao::RelSor);
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));
    dialogs.clearRequests();
    QVERIFY(inModalOpenedBy(FormMenu->LabelRel, QStringLiteral("FormRel"), [](QWidget *w) {
        click(w->findChild<QWidget *>(QStringLiteral("ButtonEmite")));
    }));

    if (database.isEmpty()) {
        QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messageTexts().join(u'|')));
        QCOMPARE(dialogs.previews().size(), 1);
        QVERIFY(!dialogs.previews().first().pages.isEmpty());
        const QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("kvr4471-relatorio-%1.pdf")
                                                                .arg(QCoreApplication::applicationPid()));
        const auto pdfGone = qScopeGuard([&pdf] { QFile::remove(pdf); });
        kvr::writePdf(*FormRelSor->relatorio(), pdf);
        const PdfDocument doc = readPdf(pdf);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QVERIFY2(doc.pageText(0).contains(organisation), qPrintable(doc.pageText(0)));
        QVERIFY(doc.pageText(0).contains(QStringLiteral("1o. Prêmio: Moto")));
    } else {
        QVERIFY(dialogs.previews().isEmpty());
        QCOMPARE(dialogs.messages().size(), 1);
        const kvr::MessageRequest box = dialogs.lastMessage();
        QCOMPARE(box.icon, kvr::MsgIcon::Error);
        QCOMPARE(box.text, QStringLiteral("O relatório não foi emitido: o nome da entidade promotora, que sai no "
                                          "cabeçalho do relatório, não pôde ser lido do banco de dados %1.\n\n%2")
                               .arg(banco::nome(), start));
        QCOMPARE(box.text.count(QStringLiteral("inicie-o de novo")), 1);
    }
    QVERIFY(!DM->QueryMST->active());
    app.encerra();
    // Only read: the database and the file refused are as they were, nothing made.
    QStringList filesAfter = QDir(folder.path()).entryList(QDir::Files);
    filesAfter.removeOne(arquivos::naPasta(arquivos::TodosG::kNome));   // the report's data, made at each emission
    QCOMPARE(filesAfter, filesBefore);
    QCOMPARE(fileBytes(databasePath), databaseBefore);
    QCOMPARE(fileBytes(folder.filePath(file)), damaged);
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
