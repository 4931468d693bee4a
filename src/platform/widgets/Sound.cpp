/*
 * Plays sound files found through the data folder, one at a time, or hands each request to a test
 * hook when one is set. A single static Player keeps one QSoundEffect per resolved path and
 * remembers the last path played. A missing file, or no application object, beeps when a
 * QApplication exists. Effects are dropped when the application object is destroyed.
 */
#include "platform/widgets/Sound.h"

#include "platform/DataFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <map>
#include <memory>

namespace kvr {

namespace {

struct Player {
    // One effect per file, loaded once; only one plays at a time. The player alone
    // owns them, and drops them with the application object, before Qt Multimedia
    // goes away.
    std::map<QString, std::unique_ptr<QSoundEffect>> effects;
    QPointer<QObject> watchedApp;
    QString last;
    SoundHook hook;

    QSoundEffect *effect(const QString &path)
    {
        QObject *app = QCoreApplication::instance();
        // The destroyed connection is made once per application object, so a new application gets
        // its own.
        if (watchedApp != app) {
            watchedApp = app;
            // Clearing on destruction releases the effects while the multimedia library is still
            // there; a later call creates them again.
            QObject::connect(app, &QObject::destroyed, app, [this] { effects.clear(); });
        }
        std::unique_ptr<QSoundEffect> &e = effects[path];
        if (!e) {
            e = std::make_unique<QSoundEffect>();
            e->setSource(QUrl::fromLocalFile(path));
        }
        return e.get();
    }

    QSoundEffect *find(const QString &path) const
    {
        const auto it = effects.find(path);
        return it == effects.end() ? nullptr : it->second.get();
    }
};

Player &player()
{
    static Player p;
    return p;
}

void beep()
{
    // Outside a QApplication there is no beep, so console runs stay silent.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace

void playSound(const QString &bareName)
{
    Player &p = player();
    if (p.hook) {
        p.hook(bareName);
        return;
    }
    const QString path = DataFolder::resolve(bareName);
    for (const auto &[name, e] : p.effects)
        e->stop();
    const QFileInfo info(path);
    if (!info.isFile() || !QCoreApplication::instance()) {
        // Cleared so lastSoundPath reports that nothing was played.
        p.last.clear();
        beep();
        return;
    }
    p.last = path;
    p.effect(path)->play();
}

QString lastSoundPath()
{
    return player().last;
}

bool isSoundPlaying(const QString &bareName)
{
    const QSoundEffect *e = player().find(DataFolder::resolve(bareName));
    return e && e->isPlaying();
}

void setSoundHook(SoundHook hook)
{
    player().hook = std::move(hook);
}

} // namespace kvr
