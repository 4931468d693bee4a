/*
 * Sets fonts and palette colours on widgets, fits a text on one line of a label, and gives a label
 * that reports clicks and mouse movement. mostraNumaLinha relies on two private helpers that
 * rebuild how QLabel places plain text, so its test of whether a text fits measures the same room
 * the label paints in. It keeps the layout's first font on the label as a property, so each call
 * starts from that font.
 */
#include "ui/Widgets.h"

#include "ui/Colours.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    // The size is set in pixels, not points.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void markConfirmationWord(QLineEdit *edit, const QString &word)
{
    QPalette palette = edit->palette();
    // The match is exact and case-sensitive; otherwise the colour goes back to the application's
    // base, not to any colour set on the edit before.
    palette.setColor(QPalette::Base, edit->text() == word ? ui::kRed
                                                          : QApplication::palette().color(QPalette::Base));
    edit->setPalette(palette);
}

namespace {

// The room a label gives its text, as QLabel lays out plain text: the contents less
// the margin, and the indent beside a frame (half an "x" when none is set).
QRect salaDoTexto(const QLabel *label, const QFont &font)
{
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    int indent = label->indent();
    // A negative indent is the label's default; with a frame the label then indents by half an "x"
    // less the margin, for example 4 px for an 8 px "x" and no margin.
    if (indent < 0 && label->frameWidth() > 0)
        indent = QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
    }
    return room;
}

// The text's width on one line in the room, as the label lays it out.
int larguraNumaLinha(const QLabel *label, const QFont &font, const QRect &sala, const QString &text)
{
    // Word wrap is cleared so the width measured is that of a single line, however long.
    const int flags = int(label->alignment()) & ~int(Qt::TextWordWrap);
    return QFontMetrics(font).boundingRect(sala, flags, text).width();
}

} // namespace

void mostraNumaLinha(QLabel *label, const QString &text, int menorFonte)
{
    // The layout's font, kept at the first call.
    const char *const chave = "kvrFonteDoLayout";
    // Later calls set a smaller font on the label, so without this saved copy each text would
    // start from the last shrunk size.
    if (!label->property(chave).isValid())
        label->setProperty(chave, label->font());
    QFont font = label->property(chave).value<QFont>();
    // A font sized in points reports no pixel size; QFontInfo gives the pixels it resolves to, so
    // the loop can step by pixels.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    auto cabe = [&] {
        const QRect sala = salaDoTexto(label, font);
        return larguraNumaLinha(label, font, sala, text) <= sala.width();
    };
    // Shrinks one pixel at a time: a 16 px font with menorFonte 11 tries 16, 15, and so on down to
    // 11, and stops at the first size that fits.
    while (font.pixelSize() > menorFonte && !cabe())
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    if (cabe()) {
        label->setText(text);
        label->setToolTip(QString());
        return;
    }
    // Even at the smallest size the text is too wide: it is cut at the room's width and the whole
    // text goes to the tool-tip.
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, salaDoTexto(label, font).width()));
    label->setToolTip(text);
}

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Since it takes no focus, a click on it leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // Tracking sends move events with no button held, so mouseMoved reports every pass over the
    // label.
    setMouseTracking(true);
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the label; moving off before the
    // release cancels it. Accepting both events keeps them from reaching the parent.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void ClickableLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved();
    QLabel::mouseMoveEvent(event);
}

void ClickableLabel::leaveEvent(QEvent *event)
{
    emit mouseLeft();
    QLabel::leaveEvent(event);
}
