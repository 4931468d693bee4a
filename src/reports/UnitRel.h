#pragma once
#include "ui/Form.h"

class TFormRel : public Form {
    Q_OBJECT
public:
    explicit TFormRel(QWidget *parent = nullptr);
};

extern TFormRel *FormRel;
