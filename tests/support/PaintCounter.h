#pragma once
// Counts the paints a widget receives while the counter lives.
#include <QEvent>
#include <QObject>
#include <QWidget>

struct PaintCounter : QObject {
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    qint64 paints = 0;
};
