#include "reports/UnitRelCar.h"

TFormCar *FormCar = nullptr;

TFormCar::TFormCar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCar"));
    setWindowTitle(QStringLiteral("Cartelas"));
    setModal(true);
}
