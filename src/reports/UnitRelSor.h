#pragma once
#include "ui/Form.h"

class TFormRelSor : public Form {
    Q_OBJECT
public:
    explicit TFormRelSor(QWidget *parent = nullptr);
};

extern TFormRelSor *FormRelSor;
