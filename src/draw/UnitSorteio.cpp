#include "draw/UnitSorteio.h"

#if __has_include("cards/UnitCart.h")
#include "cards/UnitCart.h"
#define KVR_HAS_CARDS 1
#endif
#include "core/UnitDM.h"

TFormSorteio *FormSorteio = nullptr;

TFormSorteio::TFormSorteio(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSorteio"));
    setWindowTitle(QStringLiteral("Sorteio"));
    setModal(true);
    FormCreate();
}

void TFormSorteio::FormCreate()
{
    // The card series table is complete before any later window exists.
#ifdef KVR_HAS_CARDS
    CarregaTodasCartelas();
#endif
}

void TFormSorteio::LimpaSorteio(QObject *)
{
    if (DM)
        DM->TableGanha->close();
}
