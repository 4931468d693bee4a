#include "reports/UnitRelCar.h"

TFormCar *FormCar = nullptr;

TFormCar::TFormCar(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormCar"));
    setWindowTitle(QStringLiteral("Cartelas"));
    setModal(true);
}
