#pragma once
#include "ui/Form.h"

class TFormRelGiro : public Form {
    Q_OBJECT
public:
    explicit TFormRelGiro(QWidget *parent = nullptr);
};

extern TFormRelGiro *FormRelGiro;
