#include "reports/UnitRel.h"

TFormRel *FormRel = nullptr;

TFormRel::TFormRel(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRel"));
    setWindowTitle(QStringLiteral("Relatório de sorteio"));
    setModal(true);
}
