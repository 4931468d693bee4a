#pragma once
#include <QDialog>

class QLineEdit;

// The draw set-up window: date, chances and prizes.
class TFormExt : public QDialog {
    Q_OBJECT
public:
    explicit TFormExt(QWidget *parent = nullptr);

    QLineEdit *EditNP = nullptr;          // number of the prize being edited; read-only
    QLineEdit *EditNomePremio = nullptr;  // its description
};

extern TFormExt *FormExt;
