#pragma once
#include <QDialog>

class TFormRelSor : public QDialog {
    Q_OBJECT
public:
    explicit TFormRelSor(QWidget *parent = nullptr);
};

extern TFormRelSor *FormRelSor;
