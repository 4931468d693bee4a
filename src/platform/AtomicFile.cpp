/*
 * Keeps a file's old contents until a new version is wholly on disk. Writes gather in a 64 KiB
 * buffer, then go to a temporary file created beside the target with O_EXCL and a random hex
 * suffix; commit() flushes, syncs, closes and renames it over the target, then syncs the folder.
 * The first system error is kept in m_errno, stops every later write and makes commit() fail and
 * unlink the temporary file. A refusal of the target is kept apart in m_refusal, checked at open()
 * and again before the rename.
 */
#include "platform/AtomicFile.h"

#include "platform/FailureText.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvr {

namespace {

// Writes are gathered up to this size before they go to the disk.
constexpr qsizetype kBufferBytes = 64 * 1024;

} // namespace

AtomicFile::AtomicFile(const QString &path, QObject *parent) : QIODevice(parent), m_path(path) {}

AtomicFile::~AtomicFile()
{
    // After a commit m_fd is -1, so this removes nothing.
    discard();
}

QByteArray AtomicFile::temporaryPrefix(const QString &path)
{
    return '.' + QFile::encodeName(QFileInfo(path).fileName()) + ".tmp";
}

bool AtomicFile::refused()
{
    // A refusal once found is kept, but while none is found the check runs again on every call,
    // which lets commit() see a target that changed since open().
    if (!m_refusal)
        m_refusal = refusalToWrite(m_path);
    return m_refusal.has_value();
}

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    m_errno = 0;
    // Cleared so the check sees the target as it is now, not a refusal from an earlier opening.
    m_refusal.reset();
    m_buffer.clear();
    if (refused())
        return false;
    const QFileInfo info(m_path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    // A name clash (EEXIST) only draws a new suffix, and any other error ends the opening. After
    // 100 clashes EEXIST is reported.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = dir + '/' + temporaryPrefix(m_path)
            + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) {
            fail(errno);
            return false;
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
        return false;
    }
    // The new file keeps the permissions the old one had.
    struct stat old {};
    // A missing target makes stat fail, and the new file keeps its creation mode. Only the
    // permission bits are copied.
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &old) == 0
        && ::fchmod(m_fd, old.st_mode & 0777) != 0) {
        fail(errno);
        discard();
        return false;
    }
    // Unbuffered, so each write reaches writeData at once, where this class does its own
    // buffering.
    return QIODevice::open(mode | Unbuffered);
}

void AtomicFile::fail(int errnoValue)
{
    // Only the first error is kept, so the text names the cause, not a later failure.
    if (m_errno == 0) {
        m_errno = errnoValue;
        setErrorString(QString::fromLocal8Bit(std::strerror(errnoValue)));
    }
}

bool AtomicFile::writeAll(const char *data, qsizetype size)
{
    while (size > 0 && m_errno == 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno);
        } else if (n == 0) {
            // EINTR retries the same bytes, and a short write advances and loops.
            fail(ENOSPC);   // a regular file that takes no byte: no room left
        } else {
            data += n;
            size -= n;
        }
    }
    return m_errno == 0;
}

bool AtomicFile::flushBuffer()
{
    const bool ok = writeAll(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

qint64 AtomicFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_errno != 0)
        return -1;
    // Example: 60 KiB held plus 10 KiB new exceeds 64 KiB, so the 60 KiB are written first,
    // keeping the order.
    if (m_buffer.size() + size > kBufferBytes && !flushBuffer())
        return -1;
    // A write of 64 KiB or more bypasses the buffer, which is empty by this point.
    if (size >= kBufferBytes) {
        if (!writeAll(data, qsizetype(size)))
            return -1;
    } else {
        m_buffer.append(data, qsizetype(size));
    }
    return size;
}

qint64 AtomicFile::readData(char *, qint64)
{
    return -1;
}

bool AtomicFile::commit()
{
    if (m_fd < 0)
        return false;
    // The result is ignored because any failure sits in m_errno, which is checked below.
    flushBuffer();
    if (m_errno == 0 && ::fdatasync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    // Cleared before closing, so discard() never closes this descriptor a second time.
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    // What stands in the target's place now is checked once more: the rename itself
    // never follows a link, so a link's target is never written.
    const QByteArray target = QFile::encodeName(QFileInfo(m_path).absoluteFilePath());
    if (m_errno == 0 && !refused() && ::rename(m_temporary.constData(), target.constData()) != 0)
        fail(errno);
    // A refusal found just now also means no rename took place, and the temporary file is removed.
    const bool done = m_errno == 0 && !m_refusal;
    if (done) {
        // Make the rename itself durable.
        const int dirFd = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that fails to open or sync does not undo the commit, since the rename has
        // already happened.
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    } else {
        ::unlink(m_temporary.constData());
    }
    m_temporary.clear();
    QIODevice::close();
    return done;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporary.constData());
    }
    m_temporary.clear();
    m_buffer.clear();
}

void AtomicFile::cancelWriting()
{
    discard();
    // discard() leaves the device's open state alone, so this closes it too.
    if (isOpen())
        QIODevice::close();
}

void AtomicFile::close()
{
    cancelWriting();
}

FailureKind AtomicFile::failureKind() const
{
    // A refusal takes precedence over any system error.
    if (m_refusal)
        return *m_refusal;
    return m_errno == 0 ? FailureKind::Other : failureKindOfErrno(m_errno);
}

QString AtomicFile::technicalText() const
{
    if (m_refusal || m_errno == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(m_errno));
}

QString AtomicFile::failureText(const QString &what) const
{
    if (m_refusal)
        return refusalText(what, *m_refusal);
    if (m_errno == 0)
        return kvr::failureText(what, FailureKind::Other, {});
    return systemFailureText(what, m_errno);
}

} // namespace kvr
