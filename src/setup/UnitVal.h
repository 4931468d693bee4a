#pragma once
#include <QDialog>

class TFormVal : public QDialog {
    Q_OBJECT
public:
    explicit TFormVal(QWidget *parent = nullptr);
};

extern TFormVal *FormVal;
