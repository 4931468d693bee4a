#pragma once
// One running copy per user and desktop: an atomic lock file that the running copy
// holds for its whole run. A lock left by a process that no longer runs is taken
// over.
#include <QString>

#include <memory>

class QLockFile;

namespace kvr {

class SingleInstance {
public:
    // The lock of this user on this desktop (lockFileName in $XDG_RUNTIME_DIR, or
    // in the temporary folder when there is none).
    SingleInstance();
    // A lock at a given path (tests).
    explicit SingleInstance(const QString &lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process now holds the lock (or held it already); false while
    // another live process holds it. Never waits.
    bool tryAcquire();
    void release();
    bool isHeld() const;
    QString lockPath() const { return m_path; }

    // "kvr4471-<user>-<display>.lock", every character outside [A-Za-z0-9._-]
    // replaced by "_".
    static QString lockFileName(const QString &user, const QString &display);
    // This process's user and desktop ($WAYLAND_DISPLAY, else $DISPLAY).
    static QString currentUser();
    static QString currentDisplay();
    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace kvr
