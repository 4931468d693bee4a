#pragma once
#include "ui/Form.h"

class TFormCar : public Form {
    Q_OBJECT
public:
    explicit TFormCar(QWidget *parent = nullptr);
};

extern TFormCar *FormCar;
