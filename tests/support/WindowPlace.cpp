/*
 * Waits until a window just shown is exposed and, except on the offscreen platform, has frame
 * margins, then reports its frame from the window system's current margins.
 */
#include "support/WindowPlace.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

bool placedOnScreen(QWidget *window)
{
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    return QTest::qWaitFor([window] { return !window->windowHandle()->frameMargins().isNull(); });
}

QRect frameOnScreen(QWidget *window)
{
    return window->geometry().marginsAdded(window->windowHandle()->frameMargins());
}
