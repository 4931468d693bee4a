// The real program started twice in one data folder: the second start ends at once,
// silently, with exit code 0, and changes no file; what other users leave in the
// shared temporary folder does not stop it, and a lock it cannot read as its own is
// said.
#include "core/ArquivosDeDados.h"
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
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

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceEndsAtOnce_data();
    void secondInstanceEndsAtOnce();
    void lockThatCannotBeReadAsOursIsSaid();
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

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
