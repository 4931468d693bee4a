/*
 * Builds the layout widgets at fixed geometries in their parent. placed() names and positions
 * every kind, and the typed builders add a font, frame, palette or icon on top, the fuller
 * overloads calling the plainer ones first. Every push button passes through disarmed(). Panels
 * are filled through setBackground only when the colour is valid, so the default QColor() leaves
 * the inherited background showing.
 */
#include "ui/FormBuilder.h"

#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace ui {

namespace {

template <typename W>
W *placed(W *widget, const QString &name, const QRect &geometry)
{
    // The name is skipped when empty, while the geometry is always applied, in the parent's
    // coordinates.
    if (!name.isEmpty())
        widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QPushButton *disarmed(QPushButton *button)
{
    // Qt makes push buttons in a dialog auto-default; clearing both flags keeps Enter from
    // pressing one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

QFont tahoma(int pixels, bool bold)
{
    return pixelFont(QStringLiteral("Tahoma"), pixels, bold);
}

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, const QString &name)
{
    return placed(new QLabel(text, parent), name, geometry);
}

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font, const QString &name)
{
    QLabel *l = label(parent, text, geometry, name);
    l->setFont(font);
    return l;
}

QLabel *label(QWidget *parent, const QString &text, const QPoint &at, const QFont &font, const QString &name)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    // The font is set before adjustSize(), so the label is sized to the text in this font.
    l->setFont(font);
    l->move(at);
    l->adjustSize();
    return l;
}

// Every button overload builds on this one, so each comes out disarmed.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    return disarmed(placed(new QPushButton(text, parent), name, geometry));
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry, const QFont &font)
{
    QPushButton *b = button(parent, name, text, geometry);
    b->setFont(font);
    return b;
}

QPushButton *button(QWidget *parent, const QString &name, const QIcon &icon, const QString &text, const QRect &geometry,
                    int iconSize)
{
    QPushButton *b = button(parent, name, text, geometry);
    b->setIcon(icon);
    b->setIconSize(QSize(iconSize, iconSize));
    return b;
}

void setIcon(QPushButton *button, QStyle::StandardPixmap picture, int size)
{
    // The picture comes from the button's own style, so it matches how that button is drawn.
    button->setIcon(button->style()->standardIcon(picture));
    button->setIconSize(QSize(size, size));
}

QLineEdit *edit(QWidget *parent, const QString &name, const QRect &geometry)
{
    return placed(new QLineEdit(parent), name, geometry);
}

QLineEdit *edit(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font)
{
    QLineEdit *e = edit(parent, name, geometry);
    e->setFont(font);
    return e;
}

QTableView *grid(QWidget *parent, const QString &name, const QRect &geometry)
{
    return placed(new QTableView(parent), name, geometry);
}

QTableView *grid(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font, int rowHeight)
{
    QTableView *view = grid(parent, name, geometry);
    view->setFont(font);
    // Rows of one fixed height spare the view from measuring each row's contents.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->hide();
    return view;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour)
{
    QFrame *frame = placed(new QFrame(parent), name, geometry);
    frame->setFrameShape(QFrame::Box);
    if (colour.isValid())
        setBackground(frame, colour);
    return frame;
}

QFrame *raisedPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour)
{
    QFrame *frame = placed(new QFrame(parent), name, geometry);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    if (colour.isValid())
        setBackground(frame, colour);
    return frame;
}

QLabel *captionPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour, const QFont &font)
{
    // Goes through the QRect label overload with an empty text; unlike panel(), it sets the
    // background whatever the colour.
    QLabel *p = label(parent, QString(), geometry, font, name);
    p->setAlignment(Qt::AlignCenter);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    setBackground(p, colour);
    return p;
}

ClickableLabel *panelButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                            const QFont &font)
{
    ClickableLabel *p = placed(new ClickableLabel(text, parent), name, geometry);
    p->setAlignment(Qt::AlignCenter);
    p->setFont(font);
    QPalette palette = p->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    // Only the disabled group gets the muted grey; the active and inactive groups keep the white
    // set just above.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 160, 170));
    p->setPalette(palette);
    return p;
}

QFrame *popup(QWidget *parent, const QString &name, const QRect &geometry, const QColor &background, const QColor &frame,
              int lineWidth)
{
    QFrame *f = panel(parent, name, geometry, background);
    f->setLineWidth(lineWidth);
    // Without a frame colour, the text colour stays as inherited.
    if (frame.isValid())
        setTextColour(f, frame);
    // Hidden explicitly, because a child of a parent not yet shown would otherwise appear along
    // with it.
    f->hide();
    return f;
}

} // namespace ui
