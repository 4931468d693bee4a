#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using kvr::SingleInstance;

namespace {

// A second start of the program, as a child process of this test.
int startChild(const QString &mode, const QString &lockPath)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, lockPath});
    if (!child.waitForFinished(10000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceIsRefusedWhileTheFirstRuns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kvr4471-test.lock"));
        SingleInstance first(path);
        QVERIFY(first.tryAcquire());
        QVERIFY(first.tryAcquire());                           // holding it already
        QCOMPARE(startChild(QStringLiteral("--acquire"), path), 1);
        first.release();
        QCOMPARE(startChild(QStringLiteral("--acquire"), path), 0);
        QVERIFY(first.tryAcquire());
    }

    void lockOfADeadProcessIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kvr4471-test.lock"));
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), path});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        SingleInstance second(path);
        QVERIFY(!second.tryAcquire());
        holder.kill();                                         // no clean-up: the lock file stays
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(path));
        QVERIFY(second.tryAcquire());
    }

    void lockNameIsPerUserAndDesktop()
    {
        const QString a = SingleInstance::lockFileName(QStringLiteral("ana"), QStringLiteral(":0"));
        QCOMPARE(a, QStringLiteral("kvr4471-ana-_0.lock"));
        QVERIFY(a != SingleInstance::lockFileName(QStringLiteral("ana"), QStringLiteral(":1")));
        QVERIFY(a != SingleInstance::lockFileName(QStringLiteral("bia"), QStringLiteral(":0")));
        QCOMPARE(SingleInstance::lockFileName(QStringLiteral("../x"), QStringLiteral("wayland-0")),
                 QStringLiteral("kvr4471-.._x-wayland-0.lock"));   // no folder part ever

        qputenv("WAYLAND_DISPLAY", "wayland-9");
        const QString wayland = SingleInstance::defaultLockPath();
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":7");
        const QString x11 = SingleInstance::defaultLockPath();
        QVERIFY(wayland.endsWith(QStringLiteral("-wayland-9.lock")));
        QVERIFY(x11.endsWith(QStringLiteral("-_7.lock")));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && (qstrcmp(argv[1], "--acquire") == 0 || qstrcmp(argv[1], "--hold") == 0)) {
        QCoreApplication app(argc, argv);
        SingleInstance instance(QString::fromLocal8Bit(argv[2]));
        if (!instance.tryAcquire())
            return 1;
        if (qstrcmp(argv[1], "--hold") == 0) {
            std::printf("held\n");
            std::fflush(stdout);
            QThread::sleep(60);   // killed by the test
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
