/*
 * Tests the per-user, per-desktop lock that stops a second copy of the program from running. The
 * test binary doubles as that second copy: main runs it with --acquire or --hold and a lock path,
 * so a child exits 1 when refused and 0 when it got the lock, or prints "held" and waits to be
 * killed. Other tests point the lock's folder into a temporary shared folder through environment
 * variables, which an Environment object restores afterwards. They check the folder's owner and
 * mode, refusal of files that are not a valid lock, and the file name built from user and display.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using kvr::SingleInstance;

namespace {

// A second start of the program, as a child process of this test.
int startChild(const QString &mode, const QString &lockPath)
{
    // Returns -1 if the child does not finish within 10 seconds, -2 if it crashed or was killed,
    // and otherwise its exit code.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, lockPath});
    if (!child.waitForFinished(10000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

// Sets environment variables for its life, then puts back what was there.
class Environment {
public:
    ~Environment()
    {
        // For each saved name, a variable that was set gets its old value back and one that was
        // unset is removed again.
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }
    void set(const char *name, const QString &value)
    {
        save(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char *name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char *name)
    {
        // Only the first save of a name records it, so changing the same variable twice still
        // restores the value from before the first change.
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

struct stat statOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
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
        // The child is a separate process, so it sees the lock as taken and exits 1. After release
        // it gets the lock and exits 0, and once it has exited the first instance can take the
        // lock again.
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
        // Waiting for "held" ensures the child owns the lock before the second instance tries.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        SingleInstance second(path);
        QVERIFY(!second.tryAcquire());
        holder.kill();                                         // no clean-up: the lock file stays
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(path));
        // The lock file remains but its holder is dead, so tryAcquire must succeed.
        QVERIFY(second.tryAcquire());
    }

    // The lock lies in a folder that only this user can write, never in the shared
    // temporary folder, where another user could plant it.
    void lockLivesWhereOnlyTheUserCanWrite_data()
    {
        QTest::addColumn<QString>("runtime");   // what XDG_RUNTIME_DIR names; "": not set
        QTest::addColumn<QString>("expected");  // the folder of the lock, under the shared one
        QTest::newRow("no runtime folder set") << "" << "runtime-*";
        QTest::newRow("a runtime folder of the user's own") << "xdg" << "xdg";
        QTest::newRow("a runtime folder open to others") << "open" << "runtime-*";
        QTest::newRow("the temporary runtime folder planted by another user") << "" << "cache/kvr4471";
    }
    void lockLivesWhereOnlyTheUserCanWrite()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, expected);
        QTemporaryDir shared;
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);   // as /tmp
        Environment env;
        // TMPDIR and XDG_CACHE_HOME point into the shared folder, so every place defaultLockPath
        // may choose lies under it and can be matched against the row's pattern.
        env.set("TMPDIR", shared.path());
        env.set("XDG_CACHE_HOME", shared.filePath(QStringLiteral("cache")));
        if (runtime.isEmpty()) {
            env.unset("XDG_RUNTIME_DIR");
        } else {
            QVERIFY(QDir(shared.path()).mkdir(runtime));
            // Mode 0700 makes a runtime folder of the user's own. The "open" row's 0777 folder
            // must be passed over for a runtime-* folder.
            QCOMPARE(::chmod(QFile::encodeName(shared.filePath(runtime)).constData(), runtime == "open" ? 0777 : 0700), 0);
            env.set("XDG_RUNTIME_DIR", shared.filePath(runtime));
        }
        if (expected == QLatin1String("cache/kvr4471")) {
            if (::geteuid() != 0)
                QSKIP("planting a folder for another user needs root");
            const QString planted = shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(qgetenv("USER")));
            // Both runtime-$USER and runtime-root are given to uid 65534, which needs root. Either
            // name then belongs to someone else, and the lock must go to cache/kvr4471 instead.
            for (const QString &name : {planted, shared.filePath(QStringLiteral("runtime-root"))}) {
                QVERIFY(QDir().mkpath(name));
                QCOMPARE(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
                QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0700), 0);
            }
        }

        const QString path = SingleInstance::defaultLockPath();
        const QString folder = QFileInfo(path).absolutePath();
        // QDir::match takes wildcard patterns, so "runtime-*" accepts any suffix.
        QVERIFY2(QDir::match(shared.filePath(expected), folder), qPrintable(folder));
        const struct stat info = statOf(folder);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        // The folder must be owned by this user and give no permission bits to group or others.
        QCOMPARE(info.st_mode & 077, mode_t(0));
        QVERIFY(path.endsWith(SingleInstance::lockFileName(SingleInstance::currentUser(), SingleInstance::currentDisplay())));

        // A second copy there still finds the first.
        SingleInstance first;
        QCOMPARE(first.acquire(), SingleInstance::Outcome::Acquired);
        // The child uses the same path, so it must be refused while this instance holds the lock.
        QCOMPARE(startChild(QStringLiteral("--acquire"), path), 1);
    }

    // A lock that exists but cannot be read as one of ours is said (naming it and what
    // to do), not taken for a running copy; it is left as it is.
    void lockThatIsNotOursIsSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a live record in another user's file") << "foreign";
    }
    void lockThatIsNotOursIsSaid()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kvr4471-test.lock"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kvr4471-test.lock")));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("garbage"))
                file.write("\x01\x02 nada\n");
            if (kind == QLatin1String("foreign")) {
                if (::geteuid() != 0)
                    QSKIP("a file of another user needs root");
                // This writes the live process's pid and program name, then an empty line, and
                // hands the file to uid 65534. The lock must still be refused because the file is
                // not this user's.
                file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                           + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit() + "\n\n");
                QCOMPARE(::fchown(file.handle(), 65534, 65534), 0);
            }
        }
        const struct stat before = statOf(path);

        SingleInstance second(path);
        // The lock is reported as Unusable with a message that names the path, and it is not held.
        QCOMPARE(second.acquire(), SingleInstance::Outcome::Unusable);
        QVERIFY2(second.problem().contains(path), qPrintable(second.problem()));
        QVERIFY(!second.isHeld());
        const struct stat after = statOf(path);
        // The same inode and size show that the file was neither replaced nor rewritten.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
    }

    void lockNameIsPerUserAndDesktop()
    {
        const QString a = SingleInstance::lockFileName(QStringLiteral("ana"), QStringLiteral(":0"));
        // In these examples ":" and "/" become "_", so ":0" gives "_0" and "../x" gives ".._x".
        QCOMPARE(a, QStringLiteral("kvr4471-ana-_0.lock"));
        QVERIFY(a != SingleInstance::lockFileName(QStringLiteral("ana"), QStringLiteral(":1")));
        QVERIFY(a != SingleInstance::lockFileName(QStringLiteral("bia"), QStringLiteral(":0")));
        QCOMPARE(SingleInstance::lockFileName(QStringLiteral("../x"), QStringLiteral("wayland-0")),
                 QStringLiteral("kvr4471-.._x-wayland-0.lock"));   // no folder part ever

        // With WAYLAND_DISPLAY set the name carries it; once it is unset, DISPLAY ":7" gives a
        // name ending in "_7".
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
    // The child modes take exactly two arguments, the mode and the lock path.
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
        // Exit code 0 means the lock was acquired; 1, returned above, means it was refused.
        return 0;
    }
    // Without the child arguments, the binary runs the test class as usual.
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
