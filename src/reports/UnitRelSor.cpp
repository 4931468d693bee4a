#include "reports/UnitRelSor.h"

TFormRelSor *FormRelSor = nullptr;

TFormRelSor::TFormRelSor(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRelSor"));
    setWindowTitle(QStringLiteral("Relatório do sorteio"));
    setModal(true);
}
