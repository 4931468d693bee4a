#include "ui/Form.h"

#include "ui/Guarded.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>

Form::Form(QWidget *parent)
    : QDialog(parent)
{
    watch(this);
}

void Form::activate()
{
    runGuarded(this, [this] { FormActivate(); });
}

void Form::setVisible(bool visible)
{
    const bool wasVisible = isVisible();
    if (visible) {
        disarmButtons();   // before the dialog picks a default button of its own
        // Opened again: where it opened the first time. Qt would place it anew, over
        // a guess of the frame's size the first time and the real size later (a title
        // bar lower), and the operator's clicks by position would land elsewhere.
        // The inside goes back to its first place (setGeometry() places the inside,
        // move() the frame by what Qt last knew of it), and the window manager frames
        // it around that place as it did the first time.
        if (!wasVisible && m_firstPlace)
            setGeometry(QRect(*m_firstPlace, size()));
    }
    QDialog::setVisible(visible);
    // The program showed the window (a window restored by the operator or by the
    // window system does not pass here): the window is on screen, activate it.
    if (visible && !wasVisible && isVisible()) {
        // The inside's place, which the frame does not move: the window manager has
        // not framed the window yet, so pos() is not yet the frame's place.
        if (!m_firstPlace)
            m_firstPlace = geometry().topLeft();
        activate();
    }
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();   // Escape does not close the window
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier);
    if (enter && plain) {
        // Only the button that has the focus answers Enter; an edit's Enter that
        // reached the window presses nothing.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget());
            button && button->isVisible() && button->isEnabled() && button->window() == this)
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Children of children too: a button added later inside a panel is disarmed
        // when it is polished (shown), by then it is a whole QPushButton.
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::ChildPolished:
        if (auto *button = qobject_cast<QPushButton *>(static_cast<QChildEvent *>(event)->child());
            button && button->window() == this) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void Form::watch(QObject *object)
{
    // Other windows (a message box parented to this one) keep their own buttons.
    if (object && object->isWidgetType() && (object == this || !static_cast<QWidget *>(object)->isWindow()))
        object->installEventFilter(this);
}

void Form::disarmButtons()
{
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->window() != this)
            continue;
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}
