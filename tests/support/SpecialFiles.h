#pragma once
// What may stand where the program expects a file of its own.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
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
