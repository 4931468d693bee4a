#include "reports/UnitRelSor.h"

TFormRelSor *FormRelSor = nullptr;

TFormRelSor::TFormRelSor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRelSor"));
    setWindowTitle(QStringLiteral("Relatório do sorteio"));
    setModal(true);
}
