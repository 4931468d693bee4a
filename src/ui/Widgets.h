#pragma once
// Small widgets the window layouts share.
#include <QLabel>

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
