#include "platform/DataFolder.h"

#include "platform/FailureText.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kvr {

namespace {
QString &folder()
{
    static QString dir;
    return dir;
}

// "c:dados.cds" -> "dados.cds"; other names unchanged.
QString dropDrive(const QString &name)
{
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter()
        && (name.size() == 2 || (name.at(2) != QLatin1Char('/') && name.at(2) != QLatin1Char('\\'))))
        return name.mid(2);
    return name;
}
} // namespace

void DataFolder::init(const QString &dir)
{
    folder() = QDir(dir).absolutePath();
}

QString DataFolder::dir()
{
    if (folder().isEmpty())
        init(QDir::currentPath());
    return folder();
}

QString DataFolder::resolve(const QString &name)
{
    const QString bare = dropDrive(name);
    if (bare.contains(QLatin1Char('/')) || bare.contains(QLatin1Char('\\')))
        return QDir::cleanPath(QDir(dir()).absoluteFilePath(bare));

    const QDir base(dir());
    // Whatever stands at the exact name is the file, a link to nothing included: a
    // name that differs only in case is looked for only when nothing is there.
    if (fileKindAt(base.filePath(bare)) != FileKind::Missing)
        return base.filePath(bare);
    // An existing file whose name differs only in letter case is the same file.
    const QStringList entries = base.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(bare, Qt::CaseInsensitive) == 0)
            return base.filePath(entry);
    }
    return base.filePath(bare);
}

bool DataFolder::exists(const QString &name)
{
    return QFileInfo::exists(resolve(name));
}

bool DataFolder::remove(const QString &name, QString *failure)
{
    const QString path = resolve(name);
    // A link goes itself, whether or not it points at anything; its target stays.
    if (fileKindAt(path) == FileKind::Missing)
        return true;
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    if (failure)
        *failure = systemFailureText(QStringLiteral("O arquivo %1 não pôde ser apagado").arg(path), errno);
    return false;
}

bool DataFolder::removeDurably(const QString &name, QString *failure)
{
    const QString path = resolve(name);
    if (!remove(name, failure))
        return false;
    const QString folderPath = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::fsync(fd) == 0) {
        ::close(fd);
        return true;
    }
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    if (failure)
        *failure = systemFailureText(
            QStringLiteral("O arquivo %1 foi apagado, mas a pasta %2 não pôde ser gravada no disco").arg(path, folderPath),
            why);
    return false;
}

} // namespace kvr
