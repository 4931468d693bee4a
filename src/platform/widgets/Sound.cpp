#include "platform/widgets/Sound.h"

#include "platform/DataFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

namespace kvr {

namespace {

struct Player {
    // One effect per file, loaded once; only one plays at a time.
    QHash<QString, QSoundEffect *> effects;
    QString last;
    SoundHook hook;

    ~Player() { qDeleteAll(effects); }

    QSoundEffect *effect(const QString &path)
    {
        QSoundEffect *&e = effects[path];
        if (!e) {
            e = new QSoundEffect;
            // Dropped with the application object, before Qt Multimedia goes away.
            QObject *app = QCoreApplication::instance();
            QObject::connect(app, &QObject::destroyed, app, [this, path] {
                delete effects.take(path);
            });
            e->setSource(QUrl::fromLocalFile(path));
        }
        return e;
    }
};

Player &player()
{
    static Player p;
    return p;
}

void beep()
{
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
    for (QSoundEffect *e : std::as_const(p.effects))
        e->stop();
    const QFileInfo info(path);
    if (!info.isFile() || !QCoreApplication::instance()) {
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
    const QSoundEffect *e = player().effects.value(DataFolder::resolve(bareName));
    return e && e->isPlaying();
}

void setSoundHook(SoundHook hook)
{
    player().hook = std::move(hook);
}

} // namespace kvr
