#pragma once
#include <QDialog>

class TFormRelGiro : public QDialog {
    Q_OBJECT
public:
    explicit TFormRelGiro(QWidget *parent = nullptr);
};

extern TFormRelGiro *FormRelGiro;
