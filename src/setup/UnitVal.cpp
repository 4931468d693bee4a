#include "setup/UnitVal.h"

TFormVal *FormVal = nullptr;

TFormVal::TFormVal(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormVal"));
    setWindowTitle(QStringLiteral("Validação de cartelas"));
    setModal(true);
}
