#pragma once
// Records the sounds the program asks to play, instead of playing them, for the
// life of the object.
#include "platform/widgets/Sound.h"

#include <QStringList>

class RecordedSounds {
public:
    RecordedSounds()
    {
        kvr::setSoundHook([this](const QString &name) { m_names.append(name); });
    }
    ~RecordedSounds() { kvr::setSoundHook({}); }
    RecordedSounds(const RecordedSounds &) = delete;
    RecordedSounds &operator=(const RecordedSounds &) = delete;

    // The bare names asked for, in order.
    const QStringList &names() const { return m_names; }
    void clear() { m_names.clear(); }

private:
    QStringList m_names;
};
