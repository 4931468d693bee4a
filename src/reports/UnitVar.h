#pragma once
#include "ui/Form.h"

class TFormVar : public Form {
    Q_OBJECT
public:
    explicit TFormVar(QWidget *parent = nullptr);
};

extern TFormVar *FormVar;
