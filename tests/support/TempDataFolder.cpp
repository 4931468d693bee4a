/*
 * Makes a fresh temporary folder the data folder and the current directory for the object's life;
 * the constructor saves both previous locations first, and the destructor restores them in reverse
 * order.
 */
#include "support/TempDataFolder.h"

#include "core/ArquivosDeDados.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempDataFolder::TempDataFolder()
    : m_previousFolder(kvr::DataFolder::dir()), m_previousCurrent(QDir::currentPath())
{
    if (!m_dir.isValid())
        qFatal("TempDataFolder: cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
    kvr::DataFolder::init(m_dir.path());
    QDir::setCurrent(m_dir.path());
}

TempDataFolder::~TempDataFolder()
{
    QDir::setCurrent(m_previousCurrent);
    kvr::DataFolder::init(m_previousFolder);
}

QString TempDataFolder::filePath(const QString &name) const
{
    return m_dir.filePath(arquivos::naPasta(name));
}

bool TempDataFolder::copyIn(const QString &source, const QString &name) const
{
    const QString target = filePath(name.isEmpty() ? QFileInfo(source).fileName() : name);
    // QFile::copy does not overwrite, so the old file goes first; the owner read and write
    // permission keeps the copy writable even when the source was read-only.
    QFile::remove(target);
    return QFile::copy(source, target) && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

bool TempDataFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(filePath(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
