#pragma once
#include "ui/Form.h"

class TFormVal : public Form {
    Q_OBJECT
public:
    explicit TFormVal(QWidget *parent = nullptr);
};

extern TFormVal *FormVal;
