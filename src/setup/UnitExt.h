#pragma once
#include "ui/Form.h"

class QLineEdit;

// The draw set-up window: date, chances and prizes.
class TFormExt : public Form {
    Q_OBJECT
public:
    explicit TFormExt(QWidget *parent = nullptr);

    // Writes the prize the data module shows into the two edits; a null value
    // leaves its edit as it was.
    void MostraPremio(const QVariant &premio, const QVariant &nomePremio);

    QLineEdit *EditNP = nullptr;          // number of the prize being edited; read-only
    QLineEdit *EditNomePremio = nullptr;  // its description
};

extern TFormExt *FormExt;
