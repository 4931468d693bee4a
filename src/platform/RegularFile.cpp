/*
 * Classifies paths by their stat mode and decides what may be read or written. fileKindAt and
 * refusalToWrite look with lstat, so a link is seen as itself. openForReading opens first and
 * judges the open descriptor with fstat. kindOfMode is the single mapping from mode bits to
 * FileKind, and refusedKind and refusalText turn a refused kind into the operator's reason.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvr {

namespace {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISLNK(mode))
        return FileKind::SymbolicLink;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Unknown;
}

// Protected against writing: no write permission in its mode (root would write it
// all the same), or none for this user, or on a file system mounted read-only.
bool protectedAgainstWriting(const QByteArray &path, const struct stat &info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    // Other errors from access() are not taken as protection against writing.
    return ::access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

} // namespace

FileKind fileKindAt(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileKind::Missing : FileKind::Unknown;
    return kindOfMode(info.st_mode);
}

FailureKind refusedKind(FileKind kind)
{
    switch (kind) {
    case FileKind::SymbolicLink:
        return FailureKind::SymbolicLink;
    case FileKind::Directory:
        return FailureKind::IsFolder;
    default:
        return FailureKind::NotARegularFile;
    }
}

OpenedForReading openForReading(const QString &path, Links links)
{
    OpenedForReading result;
    // O_NONBLOCK keeps the open of a pipe with no writer from waiting; it is cleared again below
    // once the file is known to be regular.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        result.error = errno;
        if (result.error == ENOENT || result.error == ENOTDIR)
            result.kind = FileKind::Missing;
        else if (result.error == ELOOP && links == Links::Refuse && fileKindAt(path) == FileKind::SymbolicLink)
            result.kind = FileKind::SymbolicLink;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    result.kind = kindOfMode(info.st_mode);
    if (result.kind != FileKind::Regular) {
        ::close(fd);
        return result;
    }
    // Turns blocking back on so reads of the returned descriptor behave as ordinary file reads; if
    // F_GETFL fails, the descriptor is returned as it is.
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    result.fd = fd;
    return result;
}

std::optional<FailureKind> refusalToWrite(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0)
        return std::nullopt;   // nothing there yet (or the writer's own open says why)
    const FileKind kind = kindOfMode(info.st_mode);
    if (kind != FileKind::Regular)
        return refusedKind(kind);
    if (protectedAgainstWriting(encoded, info))
        return FailureKind::ReadOnly;
    return std::nullopt;
}

std::optional<FileVersion> fileVersion(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Times in nanoseconds: 2 s and 5 ns give 2000000005.
    const auto ns = [](const struct timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileVersion{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim),
                       ns(info.st_ctim)};
}

QString refusalText(const QString &what, FailureKind kind)
{
    return failureText(what, kind, {}, QStringLiteral("Nada foi gravado."));
}

} // namespace kvr
