/*
 * Measures whether the texts of widgets fit the room their style gives them. measureText picks a
 * routine by widget type that rebuilds the text rectangle the way that widget paints it (style
 * sub-element rectangles, label margin and indent, line-edit text margins). laidOut then compares
 * the text's bounding width and line count with that room, and measureHeight checks the height,
 * filling a TextFit with width, room, height and a problem: "cut", "wrapped" or "cut in height".
 * measureTexts walks a window's visible children and keeps each combo's widest item, and
 * TextFit::line formats one result as a report line. inkRows paints the text into an image to find
 * the rows that actually carry ink.
 */
#include "support/TextFit.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Where the text goes and how Qt lays it there.
struct Room {
    QRect rect;            // the text is clipped here
    int flags = 0;         // alignment, word wrap
};

// The ink of the text against the room's height. One line: the glyphs where Qt
// places the line (a line box taller than the room is clipped, the ink may still be
// whole); several lines: their line boxes.
void measureHeight(TextFit &fit, const QFont &font, const Room &room, const QRect &laidOut, int lines)
{
    fit.roomHeight = room.rect.height();
    // Several lines are judged by the laid-out bounding box, not by ink.
    if (lines > 1) {
        fit.height = laidOut.height();
        if (laidOut.height() > room.rect.height())
            fit.problem = QStringLiteral("cut in height");
        return;
    }
    const QFontMetrics fm(font);
    // Vertically centred by default: a room with top 10 and height 30 and a font height of 16
    // gives lineTop 17.
    int lineTop = room.rect.top() + (room.rect.height() - fm.height()) / 2;
    if (room.flags & Qt::AlignTop)
        lineTop = room.rect.top();
    else if (room.flags & Qt::AlignBottom)
        lineTop = room.rect.bottom() + 1 - fm.height();
    // inkRows gives rows relative to the baseline, negative above it: with ink from -10 to 3 the
    // height is 14.
    const auto [top, bottom] = inkRows(font, fit.text);
    const int baseline = lineTop + fm.ascent();
    fit.height = bottom - top + 1;
    // The ink may overhang the line box; the text is only cut when the inked rows pass the room's
    // edges.
    if (baseline + top < room.rect.top() || baseline + bottom > room.rect.bottom())
        fit.problem = QStringLiteral("cut in height");
}

// Text laid out in the room as QPainter::drawText lays it (the way labels, buttons
// and boxes draw their captions).
TextFit laidOut(const QString &text, const QFont &font, const Room &room, int extraWidth = 0)
{
    const QFontMetrics fm(font);
    TextFit fit;
    fit.text = text;
    fit.room = room.rect.width();
    // Empty text keeps the default measures and reports no problem.
    if (text.isEmpty())
        return fit;
    // Without word wrap the bounding box gives the unbroken width, which decides whether wrapping
    // happens at all.
    const int oneLineFlags = room.flags & ~Qt::TextWordWrap;
    const QRect oneLine = fm.boundingRect(room.rect, oneLineFlags, text);
    const QRect wrapped = fm.boundingRect(room.rect, room.flags, text);
    // "a\nb" gives 2.
    const int explicitLines = int(text.count(QLatin1Char('\n'))) + 1;
    const bool wraps = (room.flags & Qt::TextWordWrap) && oneLine.width() + extraWidth > room.rect.width();
    // The wrapped height spans n lines and n - 1 leadings, so adding one leading and dividing by
    // the line spacing gives n: three lines of height 14 with leading 2 give (46 + 2) / 16 = 3.
    const int lines = wraps ? std::max(explicitLines + 1, (wrapped.height() + fm.leading()) / fm.lineSpacing())
                            : explicitLines;
    fit.width = (wraps ? wrapped.width() : oneLine.width()) + extraWidth;
    // Even wrapped text can be too wide, for example when a single word is longer than the room.
    if (fit.width > fit.room) {
        fit.problem = QStringLiteral("cut");
        return fit;
    }
    // A caption whose room holds one line must not break into two.
    if (wraps && room.rect.height() < 2 * fm.lineSpacing()) {
        fit.width = oneLine.width() + extraWidth;
        fit.problem = QStringLiteral("wrapped");
        return fit;
    }
    measureHeight(fit, font, room, wraps ? wrapped : oneLine, lines);
    return fit;
}

QString withoutMnemonic(QString text)
{
    // "&&" is a literal ampersand: it is parked as U+FFFF while the single mnemonic marks are
    // removed, so "Save && &Quit" becomes "Save & Quit".
    text.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xFFFF), QLatin1Char('&'));
    return text;
}

TextFit labelFit(QLabel *label, const QString &text)
{
    // As QLabel lays out plain text: contents less margin, then the indent (half an
    // "x" beside a frame when none is set) on the aligned sides.
    QRect cr = label->contentsRect();
    const int margin = label->margin();
    cr.adjust(margin, margin, -margin, -margin);
    const QFontMetrics fm = label->fontMetrics();
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int indent = label->indent();
    // Example: an "x" 8 pixels wide with no margin gives an indent of 4.
    if (indent < 0 && label->frameWidth() > 0)
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            cr.setLeft(cr.left() + indent);
        if (align & Qt::AlignRight)
            cr.setRight(cr.right() - indent);
        if (align & Qt::AlignTop)
            cr.setTop(cr.top() + indent);
        if (align & Qt::AlignBottom)
            cr.setBottom(cr.bottom() - indent);
    }
    // Plain text only; rich text in a label is measured as its raw string.
    return laidOut(text, label->font(), {cr, int(align) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0)});
}

TextFit pushButtonFit(QPushButton *button, const QString &text)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The options follow the ones the button paints with, so the style returns the same contents
    // rectangle.
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The picture and the caption are centred together, 4 pixels apart.
    const int picture = button->icon().isNull() ? 0 : button->icon().actualSize(button->iconSize()).width() + 4;
    return laidOut(withoutMnemonic(text), button->font(), {contents, Qt::AlignVCenter | Qt::AlignHCenter},
                   picture);
}

TextFit boxFit(QAbstractButton *box, const QString &text, QStyle::SubElement contentsElement)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = text;
    option.icon = box->icon();
    option.iconSize = box->iconSize();
    QRect contents = box->style()->subElementRect(contentsElement, &option, box);
    // The caption starts after the icon and a 4-pixel gap.
    if (!box->icon().isNull())
        contents.setLeft(contents.left() + box->iconSize().width() + 4);
    return laidOut(withoutMnemonic(text), box->font(), {contents, Qt::AlignLeft | Qt::AlignVCenter});
}

TextFit groupTitleFit(QGroupBox *group, const QString &text)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = text;
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // The style sizes the title's rectangle to its text (in the title's own font);
    // the frame leaves the same margin on the right as on the left.
    TextFit fit;
    fit.text = text;
    fit.width = label.width();
    // A group 200 pixels wide with its title at x 8 leaves a room of 184.
    fit.room = group->width() - 2 * label.left();
    fit.height = label.height();
    // The room height is the whole group, and no height problem is looked for here.
    fit.roomHeight = group->height();
    if (fit.width > fit.room)
        fit.problem = QStringLiteral("cut");
    return fit;
}

// The text area of a line edit: as QLineEdit paints, its contents less the text
// margins, and two pixels each side.
TextFit lineEditFit(QLineEdit *edit, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    // A frame narrows the contents only when the edit has one.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    r = r.marginsRemoved(edit->textMargins());
    r.adjust(2, 0, -2, 0);
    const Qt::Alignment align = QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
    // The horizontal alignment is forced to left, so only the width is compared; the vertical
    // alignment is kept for the height check.
    return laidOut(text, edit->font(), {r, int(align & Qt::AlignVertical_Mask) | Qt::AlignLeft});
}

TextFit comboFit(QComboBox *combo, const QString &text)
{
    // An editable combo shows its text in its own line edit, so that edit's room is used.
    if (combo->lineEdit())
        return lineEditFit(combo->lineEdit(), text);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = text;
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // One pixel in from each side of the edit field.
    return laidOut(text, combo->font(), {field.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter});
}

QString defaultText(QWidget *control)
{
    // The order matters: QLabel before the other kinds; any other widget gives an empty text.
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return group->title();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        return spin->text();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return {};
}

// The control's name in its window: the nearest named parent, then its own name (or
// its class and text when it has none).
QString pathOf(QWidget *control, QWidget *root)
{
    QString own = control->objectName();
    if (own.isEmpty())
        own = QStringLiteral("%1 '%2'").arg(QString::fromLatin1(control->metaObject()->className()),
                                            defaultText(control).left(24));
    // Only the nearest named ancestor below the root is used, so the path has at most two parts;
    // names starting with "qt_" belong to Qt's internal widgets and are passed over.
    for (QWidget *p = control->parentWidget(); p && p != root; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p->objectName() + QLatin1Char('/') + own;
    return own;
}

// The line edit inside a combo or spin box is measured with its box.
bool partOfAnotherControl(QWidget *w)
{
    // Walks every ancestor up to the top, not only to the window.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            return true;
    return false;
}

} // namespace

std::pair<int, int> inkRows(const QFont &font, const QString &text)
{
    const QFontMetrics screen(font);
    // A margin of one font height on every side keeps glyphs that reach past the ascent or descent
    // inside the image.
    const int margin = screen.height();
    QImage image(screen.horizontalAdvance(text) + 2 * margin, 3 * margin, QImage::Format_ARGB32_Premultiplied);
    // At the screen's resolution, which sizes fonts given in points.
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        // 96 logical dpi give 96 / 0.0254 ≈ 3780 dots per metre.
        image.setDotsPerMeterX(qRound(primary->logicalDotsPerInchX() / 0.0254));
        image.setDotsPerMeterY(qRound(primary->logicalDotsPerInchY() / 0.0254));
    }
    image.fill(Qt::transparent);
    // Metrics taken on the image match the resolution it is painted at.
    const QFontMetrics fm(font, &image);
    const int baseline = margin + fm.ascent();
    {
        // The painter is closed at the end of this block, which finishes the painting before the
        // pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(margin, baseline, text);
    }
    // Text without ink returns top 0 and bottom -1, a height of 0.
    int top = 0, bottom = -1;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Only pixels at least half opaque count, so faint anti-aliased edges do not widen the
        // ink.
        if (!std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) >= 128; }))
            continue;
        if (!any)
            top = y - baseline;
        bottom = y - baseline;
        any = true;
    }
    return {top, bottom};
}

QString TextFit::line(const QString &window) const
{
    // Gives "window/control | width | room | 'text'", then " | problem" when there is one, and
    // "(height/roomHeight)" only for a cut in height.
    return QStringLiteral("%1/%2 | %3 | %4 | '%5'%6")
        .arg(window, control)
        .arg(width)
        .arg(room)
        .arg(text, problem.isEmpty() ? QString() : QStringLiteral(" | ") + problem
                                          + (problem == QLatin1String("cut in height")
                                                 ? QStringLiteral(" (%1/%2)").arg(height).arg(roomHeight)
                                                 : QString()));
}

TextFit measureText(QWidget *control, const QString &text)
{
    // A null text means what the control shows now; an empty but non-null text is measured as
    // empty.
    const QString shown = text.isNull() ? defaultText(control) : text;
    TextFit fit;
    if (auto *label = qobject_cast<QLabel *>(control))
        fit = labelFit(label, shown);
    else if (auto *button = qobject_cast<QPushButton *>(control))
        fit = pushButtonFit(button, shown);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        fit = boxFit(check, shown, QStyle::SE_CheckBoxContents);
    else if (auto *radio = qobject_cast<QRadioButton *>(control))
        fit = boxFit(radio, shown, QStyle::SE_RadioButtonContents);
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        fit = groupTitleFit(group, shown);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        fit = comboFit(combo, shown);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
        // A spin box without an inner line edit keeps an empty measure.
        if (auto *edit = spin->findChild<QLineEdit *>())
            fit = lineEditFit(edit, shown);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control))
        fit = lineEditFit(edit, shown);
    // The measuring routines may keep the text without its mnemonics; the result shows the text as
    // given.
    fit.text = shown;
    fit.control = pathOf(control, control->window());
    return fit;
}

QList<TextFit> measureTexts(QWidget *root)
{
    QList<TextFit> fits;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Invisible widgets, Qt's internal parts and the edits inside combos or spin boxes are
        // skipped.
        if (!w->isVisible() || w->objectName().startsWith(QLatin1String("qt_")) || partOfAnotherControl(w))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && label->text().isEmpty())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isEnabled() && !edit->isReadOnly())
            continue;   // the operator's own text, which scrolls
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The widest of what it may show.
            TextFit widest = measureText(combo);
            for (int i = 0; i < combo->count(); ++i) {
                const TextFit item = measureText(combo, combo->itemText(i));
                if (item.width > widest.width)
                    widest = item;
            }
            fits << widest;
            continue;
        }
        // Other widget kinds are not measured.
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QLineEdit *>(w))
            fits << measureText(w);
    }
    return fits;
}
