#include "reports/UnitVar.h"

TFormVar *FormVar = nullptr;

TFormVar::TFormVar(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormVar"));
    setWindowTitle(QStringLiteral("Posicionamento dos quadros da cartela na folha A4"));
    setModal(true);
}
