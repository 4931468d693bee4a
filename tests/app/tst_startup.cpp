// The real program started twice in one data folder: the second start ends at once,
// silently, with exit code 0, and changes no file.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
        if (now != contents || now.contains(QStringLiteral("Reg4471.db-journal"))) {
            contents = std::move(now);
            steady.setRemainingTime(1000);
        } else if (steady.hasExpired()) {
            break;
        }
    }
    return contents;
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceEndsAtOnce();
};

void TestStartUp::secondInstanceEndsAtOnce()
{
    const QString program = qEnvironmentVariable("KVR4471_BUILD_DIR") + QStringLiteral("/src/kvr4471");
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    // A desktop of our own, so no other run of the program on this machine interferes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DISPLAY", QStringLiteral(":kvr4471-test-%1").arg(QCoreApplication::applicationPid()));
    env.remove("WAYLAND_DISPLAY");

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(folder.path());
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("Reg4471.db")), 20000);
    const auto before = settledContents(folder.path());
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(before.contains("dados.cds"));
    QVERIFY(before.contains("Variantes.cds"));   // written by the windows, last
    QVERIFY(!before.contains("Reg4471.db-journal"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(folder.path());
    second.start(program, {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(folderContents(folder.path()), before);

    QCOMPARE(first.state(), QProcess::Running);   // the running one goes on
    first.kill();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
