#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>

#include <unistd.h>

namespace kvr {

namespace {
QString safePart(QString text)
{
    for (QChar &c : text) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-');
        if (!ok)
            c = QLatin1Char('_');
    }
    return text;
}
} // namespace

SingleInstance::SingleInstance()
    : SingleInstance(defaultLockPath())
{
}

SingleInstance::SingleInstance(const QString &lockPath)
    : m_path(lockPath), m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Held for the whole run: only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}

void SingleInstance::release()
{
    m_lock->unlock();
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

QString SingleInstance::lockFileName(const QString &user, const QString &display)
{
    return QStringLiteral("kvr4471-%1-%2.lock").arg(safePart(user), safePart(display));
}

QString SingleInstance::currentUser()
{
    for (const char *name : {"USER", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty())
            return user;
    }
    return QString::number(::getuid());
}

QString SingleInstance::currentDisplay()
{
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const QString display = qEnvironmentVariable(name);
        if (!display.isEmpty())
            return display;
    }
    return QStringLiteral("console");
}

QString SingleInstance::defaultLockPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QDir(folder).filePath(lockFileName(currentUser(), currentDisplay()));
}

} // namespace kvr
