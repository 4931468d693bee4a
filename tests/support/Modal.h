#pragma once
// Acting on the modal window that a test's next step opens.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// Runs the action on the next modal window once it is up (looking every few
// milliseconds, for at most 5 s). If the action leaves the window open, it is
// rejected after 2 s, so a broken test cannot hang. Deleting the returned watch
// stops the looking (it is gone by itself once the action ran or the time is up).
QPointer<QObject> onModal(std::function<void(QWidget *)> action);

// Shows a real modal message box over the window and closes it a moment later. The
// window gets the activation back at a later turn of the event loop, as the window
// system gives it back once the box is gone: not before the caller goes on. True when
// the box had the focus meanwhile.
bool showMessageBox(QWidget *parent);

// Clicks the entry (a main-window label or a button) and, inside the modal window it
// opens, runs the operator's steps, then closes that window. False when another
// window (or none) opened, or a step failed.
bool inModalOpenedBy(QWidget *entry, const QString &window, const std::function<void(QWidget *)> &steps);

// Runs the step, closes the modal window it opened and returns that window's
// objectName; empty when the step opened none.
template <typename Step>
QString closeModalOpenedBy(Step step)
{
    QString shown;
    QPointer<QObject> watch = onModal([&shown](QWidget *modal) {
        shown = modal->objectName();
        modal->close();
    });
    step();
    delete watch.data();
    return shown;
}
