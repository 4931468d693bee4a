#pragma once
#include <QDialog>

class TFormCar : public QDialog {
    Q_OBJECT
public:
    explicit TFormCar(QWidget *parent = nullptr);
};

extern TFormCar *FormCar;
