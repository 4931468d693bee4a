// The real program started twice in one data folder: the second start ends at once,
// silently, with exit code 0, and changes no file.
#include <QDir>
#include <QElapsedTimer>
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
    // Ready once the database exists: the last step of the start-up writes it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("Reg4471.db")), 20000);
    QTest::qWait(500);
    QCOMPARE(first.state(), QProcess::Running);
    const auto before = folderContents(folder.path());
    QVERIFY(before.contains("dados.cds"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(folder.path());
    QElapsedTimer clock;
    clock.start();
    second.start(program, {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QCOMPARE(folderContents(folder.path()), before);

    QCOMPARE(first.state(), QProcess::Running);   // the running one goes on
    first.kill();
    QVERIFY(first.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
