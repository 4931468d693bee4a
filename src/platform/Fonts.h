#pragma once
// The window layouts name Windows fonts; these map them to installed free fonts of
// the same metrics, so text takes the same room on every machine.
namespace kvr {

// Registers the substitutions with QFont. Call once, after the application object
// exists and before the first window is made.
void installFontSubstitutions();

} // namespace kvr
