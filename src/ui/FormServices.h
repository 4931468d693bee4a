#pragma once
// Keyboard and focus services for the edits of a window.
#include <functional>

class QLineEdit;
class QWidget;

// Enter (Return or the keypad's Enter) in the edit moves the focus on as Tab does.
void enterAsTab(QLineEdit *edit);

// Runs the handler when the focus leaves the widget for another control of the same
// window: by Tab, by code, or by a click, and then before the clicked control acts
// (the focus moves on the mouse press, a button acts on the release). It does not
// run when the focus goes to a message box or another window, to a popup (a menu, a
// combo box's list), or because the window was deactivated; the focus comes back to
// the widget from those. A failure the handler raises is shown in the standard error
// box. Several handlers on one widget run in the order they were set. A handler
// that refuses the exit puts the focus back (edit->setFocus()); after a click the
// clicked control then does not act.
void onFocusExit(QWidget *edit, std::function<void()> handler);

// Runs the handler with the control that takes the focus when the focus moves from one
// control of the window to another (by Tab, by code or by a click), and for the first
// control that takes it after the program shows the window. It does not run when the
// focus comes back from a message box, a popup or another window, nor when a panel
// that held it hides and Qt hands it on. A failure the handler raises is shown in the
// standard error box.
void onFocusMove(QWidget *window, std::function<void(QWidget *now)> handler);

// When the panel is hidden (by the program, not with its window), the focus goes to
// `next` if it is enabled and shown, instead of the next control of the tab chain:
// whatever the operator types after closing a pop-up reaches the control where the
// work goes on.
void focusAfterHide(QWidget *panel, QWidget *next);
