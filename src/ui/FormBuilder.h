#pragma once
// The builders of the windows' layouts: each component made with its name (its
// objectName, the name the code and the tests reach it by), at its geometry in its
// parent, in the font given or else its parent's.
#include "ui/Colours.h"
#include "ui/Widgets.h"

#include <QStyle>

class QFrame;
class QIcon;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {

// Tahoma, the layouts' font, at the size in pixels.
QFont tahoma(int pixels, bool bold = false);

// A label showing the text; named when a name is given.
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, const QString &name = {});
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font,
              const QString &name = {});
// A label at the point, as wide and high as its text in the font.
QLabel *label(QWidget *parent, const QString &text, const QPoint &at, const QFont &font, const QString &name = {});

// A push button. None is a default or auto-default button: Enter in an edit never
// presses one.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry, const QFont &font);
// With the picture beside its caption, `iconSize` pixels square (also when the
// picture is null: the program may set one later).
QPushButton *button(QWidget *parent, const QString &name, const QIcon &icon, const QString &text, const QRect &geometry,
                    int iconSize = 24);
// Puts the style's own picture beside the button's caption, `size` pixels square.
void setIcon(QPushButton *button, QStyle::StandardPixmap picture, int size);

// A one-line edit.
QLineEdit *edit(QWidget *parent, const QString &name, const QRect &geometry);
QLineEdit *edit(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font);

// A grid. Bound to a dataset (kvr::bindGrid) it shows no row numbers at the side and
// gives every row one height, so a grid of a hundred thousand rows measures nothing.
QTableView *grid(QWidget *parent, const QString &name, const QRect &geometry);
// In the font, every row `rowHeight` pixels high, without row numbers from the start.
QTableView *grid(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font, int rowHeight);

// A panel framed by a line, filled with the colour when one is given.
QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour = {});
// A panel with a raised edge, filled with the colour when one is given.
QFrame *raisedPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour = {});
// A raised panel showing a caption, centred, over the colour.
QLabel *captionPanel(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour, const QFont &font);
// A panel used as a button: its clicked() runs the handler. The caption, centred, is
// white, and muted while the panel is disabled so the operator sees it is off. It
// takes no keyboard focus.
ClickableLabel *panelButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                            const QFont &font);
// A pop-up panel, hidden until the program shows it: filled with the background,
// framed by a line `lineWidth` thick in the frame colour (else the text colour).
QFrame *popup(QWidget *parent, const QString &name, const QRect &geometry, const QColor &background,
              const QColor &frame = {}, int lineWidth = 1);

} // namespace ui
