#pragma once
// Things that stand where the program expects a file of its own: a named pipe, and
// the table of targets that every writer must refuse.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe made at a path. An ordinary open for reading waits for a writer for
// ever; so that such a fault fails a test instead of hanging it, a helper thread opens
// the other end whenever a reader waits and closes it at once (the reader then reads
// an empty file), and readerWaited() tells that it had to.
class NamedPipe {
public:
    explicit NamedPipe(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_helper = std::thread([this] { releaseWaitingReaders(); });
    }
    // Stops the helper and removes the pipe, if it is still there.
    ~NamedPipe()
    {
        m_stop = true;
        if (m_helper.joinable())
            m_helper.join();
        if (stillAPipe())
            ::unlink(m_path.constData());
    }
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool made() const { return m_made; }
    bool readerWaited() const { return m_waited; }
    bool stillAPipe() const
    {
        struct stat info {};
        return ::lstat(m_path.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

private:
    void releaseWaitingReaders()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Opening the writing end without waiting works only while a reader has it open.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat info {};
            if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
                m_waited = true;
            ::close(fd);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waited{false};
    std::thread m_helper;
};

// What may stand where a writer is about to write its file. Every writer refuses each
// of them, naming the file, and leaves it (and a link's target) as it was.
enum class UnsafeTarget { LinkToFile, LinkToNothing, Pipe, ProtectedFile };

// The column "unsafe" and a row for each; the file protected against writing (mode
// 0444: the tests may run as root, whom the mode does not stop) when asked.
inline void addUnsafeTargetRows(bool protectedFile = true)
{
    QTest::addColumn<int>("unsafe");
    QTest::newRow("symbolic link to a file") << int(UnsafeTarget::LinkToFile);
    QTest::newRow("symbolic link to nothing") << int(UnsafeTarget::LinkToNothing);
    QTest::newRow("named pipe") << int(UnsafeTarget::Pipe);
    if (protectedFile)
        QTest::newRow("file protected against writing") << int(UnsafeTarget::ProtectedFile);
}

// Lays one of them at `path` (a link points into a folder of its own), and removes it
// when done.
class LaidTarget {
public:
    LaidTarget(UnsafeTarget kind, const QString &path)
        : m_kind(kind), m_path(path), m_target(m_elsewhere.filePath(QStringLiteral("destino")))
    {
        switch (kind) {
        case UnsafeTarget::LinkToFile: {
            QFile target(m_target);
            m_laid = target.open(QIODevice::WriteOnly) && target.write(kTargetBytes) == kTargetBytes.size();
            target.close();
            m_laid = m_laid && QFile::link(m_target, m_path);
            break;
        }
        case UnsafeTarget::LinkToNothing:
            m_laid = QFile::link(m_target, m_path);
            break;
        case UnsafeTarget::Pipe:
            m_pipe = std::make_unique<NamedPipe>(m_path);
            m_laid = m_pipe->made();
            break;
        case UnsafeTarget::ProtectedFile: {
            QFile file(m_path);
            m_laid = file.open(QIODevice::WriteOnly) && file.write(kTargetBytes) == kTargetBytes.size();
            file.close();
            m_laid = m_laid && ::chmod(QFile::encodeName(m_path).constData(), 0444) == 0;
            break;
        }
        }
    }

    // Removes what it laid, if it is still there.
    ~LaidTarget()
    {
        if (QFileInfo(m_path).isSymLink())
            QFile::remove(m_path);
    }
    LaidTarget(const LaidTarget &) = delete;
    LaidTarget &operator=(const LaidTarget &) = delete;

    bool laid() const { return m_laid; }

    // Empty when everything is as it was laid; else what changed.
    QString changed() const
    {
        const QFileInfo here(m_path);
        switch (m_kind) {
        case UnsafeTarget::LinkToFile:
        case UnsafeTarget::LinkToNothing: {
            if (!here.isSymLink() || here.symLinkTarget() != m_target)
                return QStringLiteral("the link was replaced");
            QFile target(m_target);
            if (m_kind == UnsafeTarget::LinkToNothing)
                return target.exists() ? QStringLiteral("the link's target was written") : QString();
            if (!target.open(QIODevice::ReadOnly) || target.readAll() != kTargetBytes)
                return QStringLiteral("the link's target was written");
            return {};
        }
        case UnsafeTarget::Pipe:
            if (!m_pipe->stillAPipe())
                return QStringLiteral("the pipe was replaced");
            if (m_pipe->readerWaited())
                return QStringLiteral("something waited on the pipe");
            return {};
        case UnsafeTarget::ProtectedFile: {
            struct stat info {};
            if (::lstat(QFile::encodeName(m_path).constData(), &info) != 0 || !S_ISREG(info.st_mode)
                || (info.st_mode & 07777) != 0444)
                return QStringLiteral("the file lost its protection");
            QFile file(m_path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != kTargetBytes)
                return QStringLiteral("the protected file was written");
            return {};
        }
        }
        return {};
    }

private:
    inline static const QByteArray kTargetBytes = QByteArrayLiteral("o destino do link");

    UnsafeTarget m_kind;
    QString m_path;
    QTemporaryDir m_elsewhere;
    QString m_target;
    std::unique_ptr<NamedPipe> m_pipe;
    bool m_laid = false;
};
