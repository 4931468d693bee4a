#pragma once
// Sounds of the windows: WAV files named by bare file name in the data folder.
#include <QString>

#include <functional>

namespace kvr {

// Starts the sound and returns at once. A sound started while another plays stops
// the first. When the file is missing the system beep sounds instead.
void playSound(const QString &bareName);

// Path of the file playSound started last; empty when its file was missing.
QString lastSoundPath();

// True while the sound of that file plays.
bool isSoundPlaying(const QString &bareName);

// While a hook is set, playSound hands it each bare name and plays nothing (window
// tests record what was asked to play). An empty hook restores playing.
using SoundHook = std::function<void(const QString &bareName)>;
void setSoundHook(SoundHook hook);

} // namespace kvr
