/*
 * Builds the data module and every window at start, and deletes them in reverse order at the end.
 * The data module's start runs through runGuarded, and its result is returned only after all the
 * windows exist, so they are built whether or not the data opened.
 */
#include "core/KVR4471.h"

#include "core/UnitDM.h"
#include "core/UnitMenu.h"
#include "draw/UnitRelGiro.h"
#include "draw/UnitSorteio.h"
#include "reports/UnitRel.h"
#include "reports/UnitRelCar.h"
#include "reports/UnitRelSor.h"
#include "reports/UnitVar.h"
#include "setup/UnitExt.h"
#include "setup/UnitVal.h"
#include "platform/Fonts.h"
#include "ui/Guarded.h"


bool IniciaAplicacao()
{
    kvr::installFontSubstitutions();
    DM = new TDM;
    const bool dataOk = runGuarded(nullptr, [] { DM->DataModuleCreate(DM); });

    FormMenu = new TFormMenu;
    FormExt = new TFormExt(FormMenu);
    FormSorteio = new TFormSorteio(FormMenu);
    FormVal = new TFormVal(FormMenu);
    FormRel = new TFormRel(FormMenu);
    FormRelSor = new TFormRelSor(FormMenu);
    FormRelGiro = new TFormRelGiro(FormMenu);
    FormCar = new TFormCar(FormMenu);
    FormVar = new TFormVar(FormMenu);
    return dataOk;
}

namespace {

template <typename T>
void destroi(T *&object)
{
    // Leaves the global null, so nothing reaches the deleted object through it.
    delete object;
    object = nullptr;
}

} // namespace

void EncerraAplicacao()
{
    destroi(FormVar);
    destroi(FormCar);
    destroi(FormRelGiro);
    destroi(FormRelSor);
    destroi(FormRel);
    destroi(FormVal);
    destroi(FormSorteio);
    destroi(FormExt);
    destroi(FormMenu);
    destroi(DM);
}
