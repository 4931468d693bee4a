#include "draw/UnitRelGiro.h"

TFormRelGiro *FormRelGiro = nullptr;

TFormRelGiro::TFormRelGiro(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRelGiro"));
    setWindowTitle(QStringLiteral("Giro da sorte"));
    setModal(true);
}
