#include "draw/UnitSorteio.h"

#include "cards/UnitCart.h"
#include "core/UnitDM.h"

TFormSorteio *FormSorteio = nullptr;

TFormSorteio::TFormSorteio(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormSorteio"));
    setWindowTitle(QStringLiteral("Sorteio"));
    setModal(true);
}

void TFormSorteio::FormCreate()
{
    // The card series table is complete before any later window exists.
    CarregaTodasCartelas();
}

void TFormSorteio::LimpaSorteio(QObject *)
{
    if (DM)
        DM->TableGanha->close();
}
