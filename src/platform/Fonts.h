#pragma once
// The window layouts name Windows fonts; these map them to installed fonts of the
// same widths, so text takes the room the layouts give it on every machine.
#include <QString>

namespace kvr {

// Makes the layouts' fonts available. Call once, after the application object exists
// and before the first window is made.
// - Tahoma (and MS Sans Serif, which Tahoma was drawn to replace): Wine's Tahoma,
//   metric-compatible with Windows' own, from Debian's fonts-wine package, which puts
//   it in Wine's folder (KVR4471_WINE_FONTS, else /usr/share/wine/fonts), where
//   fontconfig does not look: it is loaded from there. Without it, the narrowest
//   installed stand-in whose captions still fit (Liberation Sans Narrow, then
//   Liberation Sans, DejaVu Sans Condensed, DejaVu Sans).
// - Arial to Liberation Sans, Consolas and Courier New to Liberation Mono, Times New
//   Roman to Liberation Serif.
void installFontSubstitutions();

// Loads Wine's Tahoma (regular and bold) from the folder as an application font,
// unless a Tahoma is installed already, with Tahoma's Windows line at every size (see
// Fonts.cpp). True when a Tahoma is available.
bool loadTahoma(const QString &folder);

} // namespace kvr
