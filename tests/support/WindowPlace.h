#pragma once
// Where a window is on screen. Offscreen, windows have no frame; on a desktop
// (tests/desktop/on-desktop.sh) the window manager frames each window it maps, and
// a window's place is final only once it is framed.
#include <QRect>

class QWidget;

// Waits for a window just shown to be on screen and, on a desktop, framed: false when
// either does not happen within 5 s.
bool placedOnScreen(QWidget *window);

// The window's frame as the window system has it now. QWidget's frameGeometry() keeps
// the frame's size as Qt last saw it, which may be none on a window just shown again.
QRect frameOnScreen(QWidget *window);
