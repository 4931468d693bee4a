#pragma once
// A data file that failed to load is never written over: it is set aside in its own
// folder under a name of its own, and only then may a new file take its name. One
// naming scheme for every such file: "-danificado-" and the date and time of the
// moment go before the suffix ("ganha1.cds" becomes
// "ganha1-danificado-20261213-142501.cds"), with "-2", "-3", ... after the time when
// that name is taken, so no earlier copy is ever replaced.
#include <QDateTime>
#include <QString>

namespace kvr {

// The name a damaged file `fileName` (a name, no folder) is kept under at `when`, the
// n-th free one (n from 1). `mark` tells why it was set aside ("danificado", or
// "outro-formato" for a data file of another layout: another data file's fields, as
// "premios.cds" copied over a winners file).
QString damagedFileName(const QString &fileName, const QDateTime &when, int n = 1,
                        const QString &mark = QStringLiteral("danificado"));

// Moves the regular file at `path` aside under the first free damaged-file name
// and returns its new path. Only a regular file is moved: a symbolic link, a folder
// or a named pipe is not, nor is a link followed. When it cannot be moved, throws
// Error with the operator's text (naming the file, why and what to do); the file then
// stays where it was and must not be written over.
QString setAsideDamaged(const QString &path, const QDateTime &when = QDateTime::currentDateTime());
// The same for a file that loads but is not the data file its name says (another
// file's fields): kept as "ganha1-outro-formato-20261213-142501.cds".
QString setAsideOtherFormat(const QString &path, const QDateTime &when = QDateTime::currentDateTime());
// The same for a file found at the name that the program did not put there, which it
// must not write over: kept as "ganha1-encontrado-20261213-142501.cds".
QString setAsideFound(const QString &path, const QDateTime &when = QDateTime::currentDateTime());

} // namespace kvr
