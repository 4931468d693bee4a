#pragma once
// Does a caption fit its control? Measures, in the control's own font, the text of a
// label, push button, check or radio box, group box title, combo box, date box or
// line edit against the room the control gives it (its contents less frame, margins,
// indent, the picture beside a button's caption, a box's indicator).
#include <QList>
#include <QMetaType>
#include <QString>

#include <utility>

class QFont;
class QWidget;

struct TextFit {
    QString control;     // object names from the window down, e.g. "PanelImp/ButtonSelImp"
    QString text;        // the text measured
    int width = 0;       // what the text needs across, in pixels (its longest line when wrapped)
    int room = 0;        // what the control gives it across
    int height = 0;      // what it needs down: the ink of one line, the line boxes of several
    int roomHeight = 0;
    QString problem;     // empty when it fits, else "cut", "wrapped" or "cut in height"

    bool fits() const { return problem.isEmpty(); }
    // "window/control  width/room  'text'  problem", for a report line.
    QString line(const QString &window) const;
};

Q_DECLARE_METATYPE(TextFit)

// The rows the text's glyphs cover when painted in the font, relative to the
// baseline (-1 is the row just above it, 0 the row just below): a row counts where a
// pixel is at least half covered, so an anti-aliased fringe is not taken for a letter.
std::pair<int, int> inkRows(const QFont &font, const QString &text);

// The control's text measured; `text` in place of what it shows (a date box in
// another format, an item of a combo box). Controls with no caption give width 0.
TextFit measureText(QWidget *control, const QString &text = {});

// Every visible control under `root` that shows a caption (labels, buttons, boxes,
// group titles, combo and date boxes, and edits the operator cannot type in). A combo
// box counts with the widest of its current text and its items.
QList<TextFit> measureTexts(QWidget *root);
