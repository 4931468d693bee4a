#pragma once
// Another connection holding a database file locked, as another program would: an
// exclusive transaction taken (and proven held) in the constructor by a thread of its
// own, released after a while or, at the latest, by the destructor.
#include "platform/Database.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

class HeldDatabaseLock {
public:
    // `path`: the database file; `key`: its key; `releaseAfter`: how long the lock is
    // held (negative: until destruction). error() tells why the lock could not be taken.
    HeldDatabaseLock(const QString &path, const QString &key, std::chrono::milliseconds releaseAfter)
    {
        std::promise<QString> taken;
        std::future<QString> result = taken.get_future();
        m_thread = std::thread([this, path, key, releaseAfter, taken = std::move(taken)]() mutable {
            bool told = false;
            try {
                kvr::Connection other;
                other.setDatabase(path);
                other.setKey(key);
                other.connect();
                other.exec(QStringLiteral("BEGIN EXCLUSIVE;"));
                taken.set_value({});
                told = true;
                std::unique_lock<std::mutex> lock(m_mutex);
                if (releaseAfter.count() < 0)
                    m_release.wait(lock, [this] { return m_ending; });
                else
                    m_release.wait_for(lock, releaseAfter, [this] { return m_ending; });
                lock.unlock();
                other.exec(QStringLiteral("COMMIT;"));
            } catch (const kvr::Error &e) {
                if (!told)
                    taken.set_value(e.message());
            }
        });
        m_error = result.get();
    }

    ~HeldDatabaseLock()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_release.notify_all();
        m_thread.join();
    }

    HeldDatabaseLock(const HeldDatabaseLock &) = delete;
    HeldDatabaseLock &operator=(const HeldDatabaseLock &) = delete;

    bool held() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_ending = false;
    std::thread m_thread;
    QString m_error;
};
