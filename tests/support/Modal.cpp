/*
 * Lets tests act on modal windows. onModal polls on a timer for the active modal widget and runs
 * an action on it. inModalOpenedBy arms that watch before clicking the entry, so the action runs
 * inside the click's nested event loop. showMessageBox shows a real box and closes it from a
 * timer.
 */
#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <QWidget>

QPointer<QObject> onModal(std::function<void(QWidget *)> action)
{
    // The timer has no parent. It deletes itself through deleteLater once it stops, or the caller
    // deletes it through the returned pointer.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QElapsedTimer started;
    started.start();
    // started is captured by value, so the 5 s limit counts from the call. At 5 ms intervals that
    // is about 1000 polls.
    QObject::connect(poll, &QTimer::timeout, [poll, action, started] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            if (started.elapsed() > 5000) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> guard(modal);
        action(modal);
        if (guard && guard->isVisible()) {
            QTimer::singleShot(2000, guard.data(), [guard] {
                if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                    dialog->reject();
            });
        }
    });
    poll->start();
    return poll;
}

bool showMessageBox(QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Aviso"), QStringLiteral("Cartela inválida."),
                    QMessageBox::Ok, parent);
    bool boxHadFocus = false;
    QTimer::singleShot(50, &box, [&] {
        boxHadFocus = QApplication::focusWidget() && QApplication::focusWidget()->window() == &box;
        box.accept();
    });
    // exec blocks in a nested loop until the timer's accept, so boxHadFocus is already set when it
    // returns.
    box.exec();
    if (parent) {
        QPointer<QWidget> window(parent->window());
        QTimer::singleShot(0, window, [window] {
            if (window && window->isVisible())
                QApplication::setActiveWindow(window);
        });
    }
    return boxHadFocus;
}

bool inModalOpenedBy(QWidget *entry, const QString &window, const std::function<void(QWidget *)> &steps)
{
    QString opened;
    QPointer<QObject> watch = onModal([&](QWidget *modal) {
        opened = modal->objectName();
        if (opened != window)
            return;   // closed after its 2 s by the watch
        QApplication::setActiveWindow(modal);
        if (!QTest::qWaitForWindowActive(modal))
            qWarning("%s did not become active", qPrintable(window));
        steps(modal);
        modal->close();
    });
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    // mouseClick returns only after the modal's loop has ended. Deleting the watch stops a poll
    // still looking; the QPointer makes it a no-op once the timer has deleted itself.
    delete watch.data();
    if (opened != window)
        qWarning("opened '%s' instead of %s", qPrintable(opened), qPrintable(window));
    return opened == window && !QTest::currentTestFailed();
}
