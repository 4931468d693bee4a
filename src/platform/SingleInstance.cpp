/*
 * Keeps the program to one running copy per user and display through a lock file held for the
 * whole run. The lock path joins a folder only this user can write in with a name built from the
 * user and the display; an empty path means no such folder was found. acquire() tries the lock and
 * tells a running copy from an unreadable or foreign file. Whenever it returns Unusable, it leaves
 * a message for the operator in m_problem.
 */
#include "platform/SingleInstance.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace kvr {

namespace {

// Every character outside ASCII letters, digits, '.', '_' and '-' becomes '_', so the display ":0"
// gives "_0" and no value can put a separator into the file name.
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

// A folder of this user's own that no one else may write in (a link is not followed).
bool ownPrivateFolder(const QString &path)
{
    // lstat describes the path itself, so a link to a private folder fails the S_ISDIR test.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The owner of a file (a link is not followed); -1 when it cannot be told.
qint64 ownerOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_uid) : -1;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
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

bool SingleInstance::heldByAnotherCopy() const
{
    qint64 pid = 0;
    QString host, application;
    // The lock counts as another copy's only when its record reads back and the file is a regular
    // one owned by this user. Otherwise acquire() reports the file as unusable.
    return m_lock->getLockInfo(&pid, &host, &application) && fileKindAt(m_path) == FileKind::Regular
        && ownerOf(m_path) == qint64(::geteuid());
}

SingleInstance::Outcome SingleInstance::acquire()
{
    m_problem.clear();
    if (m_path.isEmpty()) {
        m_problem = QStringLiteral("Não foi possível saber se o programa já está aberto: não há uma pasta só sua onde "
                                   "guardar o arquivo de trava que impede que ele seja aberto duas vezes (a pasta de "
                                   "execução do usuário e a pasta \"%1\" pertencem a outro usuário ou estão abertas a "
                                   "outros). Peça a quem cuida deste computador que as verifique e abra o programa de "
                                   "novo.")
                        .arg(shown(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                   + QStringLiteral("/kvr4471")));
        return Outcome::Unusable;
    }
    // A second call while the lock is held succeeds without touching the file.
    if (m_lock->isLocked())
        return Outcome::Acquired;
    // Six tries at most, 100 ms apart, about half a second in all. Only LockFailedError is
    // retried; any other error ends the loop at once.
    for (int attempt = 0;; ++attempt) {
        if (m_lock->tryLock(0))
            return Outcome::Acquired;
        if (m_lock->error() != QLockFile::LockFailedError)
            break;
        if (heldByAnotherCopy())
            return Outcome::RunningAlready;
        if (attempt == 5)
            break;
        QThread::msleep(100);   // a copy starting this instant may not have written its record yet
    }

    // The reason names the first check that fails, the kind of file and then its owner. A regular
    // file of this user's whose record cannot be read is taken as empty or damaged.
    if (m_lock->error() == QLockFile::LockFailedError) {
        QString why;
        if (fileKindAt(m_path) != FileKind::Regular)
            why = QStringLiteral("não é um arquivo comum");
        else if (ownerOf(m_path) != qint64(::geteuid()))
            why = QStringLiteral("pertence a outro usuário");
        else
            why = QStringLiteral("está vazio ou danificado");
        m_problem = QStringLiteral("Não foi possível saber se o programa já está aberto: o arquivo de trava \"%1\" "
                                   "existe, mas não pôde ser lido como um arquivo deste programa (%2). Se o programa "
                                   "não estiver aberto em nenhuma outra janela, apague esse arquivo e abra o programa "
                                   "de novo.")
                        .arg(shown(m_path), why);
    } else {
        const QString why = m_lock->error() == QLockFile::PermissionError
            ? QStringLiteral("sem permissão de gravação na pasta \"%1\"").arg(shown(QFileInfo(m_path).absolutePath()))
            : QStringLiteral("erro desconhecido");
        m_problem = QStringLiteral("Não foi possível criar o arquivo de trava \"%1\", que impede que o programa seja "
                                   "aberto duas vezes (%2). Verifique essa pasta e abra o programa de novo.")
                        .arg(shown(m_path), why);
    }
    return Outcome::Unusable;
}

bool SingleInstance::tryAcquire()
{
    return acquire() == Outcome::Acquired;
}

void SingleInstance::release()
{
    m_lock->unlock();
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

// For the user "user" on display ":0" this gives "kvr4471-user-_0.lock".
QString SingleInstance::lockFileName(const QString &user, const QString &display)
{
    return QStringLiteral("kvr4471-%1-%2.lock").arg(safePart(user), safePart(display));
}

QString SingleInstance::currentUser()
{
    // USER comes before LOGNAME; with neither set, the numeric real user id stands in.
    for (const char *name : {"USER", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty())
            return user;
    }
    return QString::number(::getuid());
}

QString SingleInstance::currentDisplay()
{
    // WAYLAND_DISPLAY comes before DISPLAY; without either, every such session shares the name
    // "console".
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const QString display = qEnvironmentVariable(name);
        if (!display.isEmpty())
            return display;
    }
    return QStringLiteral("console");
}

QString SingleInstance::lockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && ownPrivateFolder(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QString own = cache + QStringLiteral("/kvr4471");
    // mkdir's result is not checked because the folder may already exist; ownPrivateFolder decides
    // either way.
    if (QDir().mkpath(cache))
        ::mkdir(QFile::encodeName(own).constData(), 0700);
    return ownPrivateFolder(own) ? own : QString();
}

QString SingleInstance::defaultLockPath()
{
    const QString folder = lockFolder();
    // With no usable folder the path is empty, which acquire() turns into Unusable.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(lockFileName(currentUser(), currentDisplay()));
}

} // namespace kvr
