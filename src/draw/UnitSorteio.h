#pragma once
#include "ui/Form.h"

// The live draw window.
class TFormSorteio : public Form {
    Q_OBJECT
public:
    explicit TFormSorteio(QWidget *parent = nullptr);

    // Back to the state with no prize selected; closes the winners file last.
    void LimpaSorteio(QObject *sender);

    // Creation handler, run by the start-up once the window exists: fills the card
    // series table.
    void FormCreate();
};

extern TFormSorteio *FormSorteio;
