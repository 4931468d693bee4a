#pragma once
// Runs a handler and shows any failure it raises in the application's standard
// error box, as every window does for a failure it does not handle itself.
#include "platform/Error.h"
#include "platform/widgets/Dialogs.h"
#include "platform/FailureText.h"

#include <exception>

class QWidget;

template <typename Handler>
bool runGuarded(QWidget *parent, Handler &&handler)
{
    try {
        handler();
        return true;
    } catch (const kvr::Error &e) {
        kvr::showError(parent, e.message());
    } catch (const std::exception &e) {
        kvr::showError(parent, kvr::unexpectedFailureText(e));
    }
    return false;
}

// A slot that runs the window's handler through runGuarded, for connecting a signal
// straight to a handler: connect(button, &QPushButton::clicked, this, guarded(this, &W::Click)).
template <typename Window>
auto guarded(Window *window, void (Window::*handler)())
{
    return [window, handler] { runGuarded(window, [window, handler] { (window->*handler)(); }); };
}
