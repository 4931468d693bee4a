#pragma once
// Small widgets and helpers the window layouts share.
#include <QColor>
#include <QFont>
#include <QLabel>

class QLineEdit;

// A font of the given family and size in pixels.
QFont pixelFont(const QString &family, int pixels, bool bold = false);

// Gives the widget its objectName (the component's name) and returns it.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Fills the widget's background with the colour.
void setBackground(QWidget *widget, const QColor &colour);
// The colour of the widget's text.
void setTextColour(QWidget *widget, const QColor &colour);
// Turns the edit red while its text is exactly the confirmation word of a dangerous
// action, back to the normal edit colour otherwise.
void markConfirmationWord(QLineEdit *edit, const QString &word);

// The smallest text the windows show, in pixels (the main window's own size).
inline constexpr int kMenorFonteLegivel = 11;

// Shows the text on one line in a label that the layout sized for one line (a caption
// that holds the operator's text, a status line). A text wider than the label is set
// in a smaller font, down to `menorFonte` pixels; one wider still is cut with "…" and
// shown whole in the label's tool-tip. Each text starts again from the layout's font.
void mostraNumaLinha(QLabel *label, const QString &text, int menorFonte = kMenorFonteLegivel);

// A label that reacts to a single click and reports the mouse passing over it and
// leaving it. It takes no keyboard focus.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &text = {}, QWidget *parent = nullptr);

signals:
    void clicked();
    void mouseMoved();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
};
