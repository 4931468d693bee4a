#pragma once
// Placing the controls of the reports' windows: each at its place, by its name.
#include "ui/Widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace controles {

inline QLabel *rotulo(QWidget *parent, const QString &text, const QRect &geometry, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

inline QPushButton *botao(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setGeometry(geometry);
    return b;
}

// A bordered panel, with a background colour when one is given.
inline QFrame *painel(QWidget *parent, const char *name, const QRect &geometry, const QColor &cor = {})
{
    auto *p = named(new QFrame(parent), name);
    p->setFrameShape(QFrame::Box);
    p->setGeometry(geometry);
    if (cor.isValid())
        setBackground(p, cor);
    return p;
}

} // namespace controles
