#pragma once
// The base of every window of the program.
//
// Activation: FormActivate() runs each time the window is shown by the program (the
// main window opening it) and when whoever took the screen from it hands it back
// (a preview it opened returns and calls activate()). It never runs on Qt's
// window-activation event, which also follows every message box the window shows.
//
// Place: opened again, the window opens where it opened the first time, its inside
// and, on a desktop, the frame the window manager puts around it.
//
// Keys: Escape does not close the window, and no push button in it is a default or
// auto-default button, so an Enter that an edit does not consume never presses a
// button. Enter on a push button that has the focus presses that button.
#include "ui/FormServices.h"

#include <QDialog>
#include <QPoint>

#include <optional>

class QPushButton;

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // Runs FormActivate(); a failure it raises is shown in the standard error box.
    void activate();

    void setVisible(bool visible) override;

protected:
    // The window's own activation; nothing by default.
    virtual void FormActivate() {}

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    void disarmButtons();

    std::optional<QPoint> m_firstPlace;   // where its inside (no frame) opened the first time
};
