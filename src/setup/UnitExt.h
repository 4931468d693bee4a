#pragma once
#include "ui/Form.h"

class QLineEdit;

// The draw set-up window: date, chances and prizes.
class TFormExt : public Form {
    Q_OBJECT
public:
    explicit TFormExt(QWidget *parent = nullptr);

    QLineEdit *EditNP = nullptr;          // number of the prize being edited; read-only
    QLineEdit *EditNomePremio = nullptr;  // its description
};

extern TFormExt *FormExt;
