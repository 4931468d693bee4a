#pragma once
// Reaching a window's components by name, and putting a window on screen as the
// active one, for tests that drive windows as the operator does.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// The named component of the window; the test stops at once when there is none.
template <typename W = QWidget>
W *component(QWidget *window, const QString &name)
{
    W *w = window->findChild<W *>(name);
    if (!w)
        qFatal("no component %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return w;
}

// Shows the window and waits until it is the active one, so focus moves for real.
inline bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}
