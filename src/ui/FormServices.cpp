#include "ui/FormServices.h"

#include "ui/Guarded.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

// Turns Enter into Tab for one edit. Belongs to the edit.
class EnterAsTab : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || modifiers != Qt::NoModifier)
            return false;
        // The same key event Tab would be, so the window's focus chain decides.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

// Eats the mouse press that is being delivered to a widget, and goes at the next
// turn of the event loop whether or not one came. Belongs to the widget.
class SwallowPress : public QObject {
public:
    explicit SwallowPress(QWidget *widget)
        : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { done(); });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        done();
        return true;
    }

private:
    void done()
    {
        m_widget->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_widget;
};

// Runs a handler when the focus leaves a widget for another control of its window.
// Belongs to the widget.
class FocusExit : public QObject {
public:
    explicit FocusExit(QWidget *widget)
        : QObject(widget), m_widget(widget)
    {
    }

    void add(std::function<void()> handler) { m_handlers.push_back(std::move(handler)); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;   // a message box, another window or a popup took it
        // By now the application's focus widget is the one that takes the focus.
        QWidget *next = QApplication::focusWidget();
        if (!next || next == m_widget || next->window() != m_widget->window() || QApplication::activePopupWidget())
            return false;
        // A handler may add another; run those that were there.
        const QPointer<QWidget> clicked = reason == Qt::MouseFocusReason ? next : nullptr;
        const std::vector<std::function<void()>> handlers = m_handlers;
        for (const auto &handler : handlers)
            runGuarded(m_widget->window(), handler);
        // A handler that kept the focus from going (put it back in the edit) also
        // stops the click that moved it: the control does not act.
        if (clicked && QApplication::focusWidget() != clicked)
            new SwallowPress(clicked);
        return false;
    }

private:
    QWidget *m_widget;
    std::vector<std::function<void()>> m_handlers;
};

// Runs a handler when the focus moves between the controls of a window. Belongs to the
// window.
class FocusMove : public QObject {
public:
    FocusMove(QWidget *window, std::function<void(QWidget *)> handler)
        : QObject(window), m_window(window), m_handler(std::move(handler))
    {
        window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &FocusMove::changed);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            // Shown by the program; a window restored by the window system is not.
            if (event->type() == QEvent::Show && !event->spontaneous())
                m_opening = true;
            else if (event->type() == QEvent::Hide)
                m_opening = false;
        }
        return false;
    }

private:
    void changed(QWidget *old, QWidget *now)
    {
        if (!now || now->window() != m_window)
            return;
        const bool opening = std::exchange(m_opening, false);
        // From a control still on screen in this window: not from a message box, a
        // popup or another window (another top level), nor from a hidden panel.
        const bool moved = old && old != now && old->window() == m_window && old->isVisible();
        if (opening || moved)
            runGuarded(m_window, [this, now] { m_handler(now); });
    }

    QWidget *m_window;
    std::function<void(QWidget *)> m_handler;
    bool m_opening = false;
};

// Hands the focus to a control when a panel hides. Belongs to the panel.
class FocusAfterHide : public QObject {
public:
    FocusAfterHide(QWidget *panel, QWidget *next)
        : QObject(panel), m_panel(panel), m_next(next)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent before Qt hands a focus held inside the panel to the next control of
        // the chain; a panel hidden with its window is not hidden itself.
        if (watched == m_panel && event->type() == QEvent::Hide && m_panel->isHidden() && m_next
            && m_next->isEnabled() && m_next->isVisible())
            m_next->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QWidget *m_panel;
    QPointer<QWidget> m_next;
};

} // namespace

void enterAsTab(QLineEdit *edit)
{
    edit->installEventFilter(new EnterAsTab(edit));
}

void onFocusExit(QWidget *edit, std::function<void()> handler)
{
    FocusExit *exit = nullptr;
    for (QObject *child : edit->children())
        if ((exit = dynamic_cast<FocusExit *>(child)))
            break;
    if (!exit) {
        exit = new FocusExit(edit);
        edit->installEventFilter(exit);
    }
    exit->add(std::move(handler));
}

void onFocusMove(QWidget *window, std::function<void(QWidget *now)> handler)
{
    new FocusMove(window, std::move(handler));
}

void focusAfterHide(QWidget *panel, QWidget *next)
{
    panel->installEventFilter(new FocusAfterHide(panel, next));
}
