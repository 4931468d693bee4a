#pragma once
// One running copy per user and desktop: an atomic lock file that the running copy
// holds for its whole run, in a folder only this user can write. A lock left by a
// process that no longer runs is taken over.
#include <QString>

#include <memory>

class QLockFile;

namespace kvr {

class SingleInstance {
public:
    enum class Outcome {
        Acquired,         // this process holds the lock (or held it already)
        RunningAlready,   // another live copy of ours holds it
        Unusable          // the lock cannot be taken nor read as ours: problem() says why
    };

    // The lock of this user on this desktop (lockFileName in lockFolder()).
    SingleInstance();
    // A lock at a given path (tests).
    explicit SingleInstance(const QString &lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Never waits for another copy to end.
    Outcome acquire();
    // True when acquire() gives Acquired.
    bool tryAcquire();
    void release();
    bool isHeld() const;
    QString lockPath() const { return m_path; }
    // After Unusable: what is wrong, naming the lock file or its folder, and what to
    // do (Portuguese, for the operator).
    QString problem() const { return m_problem; }

    // "kvr4471-<user>-<display>.lock", every character outside [A-Za-z0-9._-]
    // replaced by "_".
    static QString lockFileName(const QString &user, const QString &display);
    // This process's user and desktop ($WAYLAND_DISPLAY, else $DISPLAY).
    static QString currentUser();
    static QString currentDisplay();
    // A folder that only this user can write: Qt's runtime location ($XDG_RUNTIME_DIR,
    // else "runtime-<user>" in the temporary folder; Qt makes it 0700 and refuses one
    // that another user owns or others may open). When Qt refuses it, "kvr4471" in the
    // user's cache folder, made 0700 and checked alike. Empty when neither will do.
    static QString lockFolder();
    // lockFileName in lockFolder(); empty when there is no such folder.
    static QString defaultLockPath();

private:
    bool heldByAnotherCopy() const;

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QString m_problem;
};

} // namespace kvr
