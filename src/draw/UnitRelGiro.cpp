#include "draw/UnitRelGiro.h"

TFormRelGiro *FormRelGiro = nullptr;

TFormRelGiro::TFormRelGiro(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRelGiro"));
    setWindowTitle(QStringLiteral("Giro da sorte"));
    setModal(true);
}
