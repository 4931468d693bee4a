/*
 * Builds the name a file is kept under once it is set aside, and moves a regular file to the first
 * such name that is free in its own folder. The three public entry points share setAside and
 * differ only in the mark put in the name and in the words that name the file in the error text.
 * damagedFileName only builds a name and touches no file.
 */
#include "platform/DamagedFile.h"

#include "platform/Error.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace kvr {

// Only the last suffix goes after the time: "a.b.cds" at n 2 gives "a.b-danificado-<time>-2.cds".
// An n of 1 adds no number, and a name without a suffix gets no dot.
QString damagedFileName(const QString &fileName, const QDateTime &when, int n, const QString &mark)
{
    const QFileInfo info(fileName);
    QString name = info.completeBaseName() + QLatin1Char('-') + mark + QLatin1Char('-')
                   + when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (n > 1)
        name += QLatin1Char('-') + QString::number(n);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return name;
}

namespace {

QString setAside(const QString &path, const QDateTime &when, const QString &mark, const QString &whatFile)
{
    const QFileInfo info(path);
    const QString what = QStringLiteral("Não foi possível guardar com outro nome %1 \"%2\"")
                             .arg(whatFile, QDir::toNativeSeparators(info.absoluteFilePath()));
    // The kind is checked before any rename. A missing path reports ENOENT's text, an unknown kind
    // reports EACCES's, and any other kind that is not regular is refused by its kind.
    const FileKind kind = fileKindAt(path);
    if (kind != FileKind::Regular) {
        if (kind == FileKind::Missing || kind == FileKind::Unknown)
            throw Error(systemFailureText(what, kind == FileKind::Missing ? ENOENT : EACCES));
        throw Error(failureText(what, refusedKind(kind), {}));
    }
    const QByteArray from = QFile::encodeName(info.absoluteFilePath());
    // Counts up from 1 until a rename succeeds; the loop ends only by returning the new path or by
    // throwing.
    for (int n = 1;; ++n) {
        const QString target = info.absoluteDir().filePath(damagedFileName(info.fileName(), when, n, mark));
        const QByteArray to = QFile::encodeName(target);
        // Never over a name that is taken, whatever stands there.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return target;
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the no-replace rename: the name is checked first.
            if (fileKindAt(target) != FileKind::Missing)
                continue;
            if (::rename(from.constData(), to.constData()) == 0)
                return target;
            error = errno;
        }
        // A taken name, from either rename, moves on to the next n.
        if (error == EEXIST)
            continue;
        throw Error(systemFailureText(what, error),
                    {{failureKindOfErrno(error), QDir::toNativeSeparators(info.absoluteFilePath()),
                      QString::fromLocal8Bit(std::strerror(error))}});
    }
}

} // namespace

QString setAsideDamaged(const QString &path, const QDateTime &when)
{
    return setAside(path, when, QStringLiteral("danificado"), QStringLiteral("o arquivo danificado"));
}

QString setAsideOtherFormat(const QString &path, const QDateTime &when)
{
    return setAside(path, when, QStringLiteral("outro-formato"), QStringLiteral("o arquivo"));
}

QString setAsideFound(const QString &path, const QDateTime &when)
{
    return setAside(path, when, QStringLiteral("encontrado"), QStringLiteral("o arquivo"));
}

} // namespace kvr
