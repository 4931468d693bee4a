#include "app/KVR4471.h"

#include "app/UnitMenu.h"
#include "core/UnitDM.h"
#include "draw/UnitRelGiro.h"
#include "draw/UnitSorteio.h"
#include "reports/UnitRel.h"
#include "reports/UnitRelCar.h"
#include "reports/UnitRelSor.h"
#include "reports/UnitVar.h"
#include "setup/UnitExt.h"
#include "setup/UnitVal.h"
#include "platform/ClientDataSet.h"
#include "platform/Fonts.h"
#include "platform/Language.h"
#include "ui/Guarded.h"

namespace {

// Creates one of the application's windows and runs its creation handler (a window's
// public FormCreate(), where it has one). A failure of the handler is shown in the
// standard error box and start-up goes on: the window exists, and what the handler had
// not done yet stays undone.
template <typename Window>
Window *cria(QWidget *parent)
{
    auto *window = new Window(parent);
    if constexpr (requires { window->FormCreate(); })
        runGuarded(nullptr, [window] { window->FormCreate(); });
    return window;
}

} // namespace

bool IniciaAplicacao()
{
    kvr::installFontSubstitutions();
    // Brazilian Portuguese whatever the desktop's language: dates and numbers, and
    // Qt's own dialogs, buttons and edit menus (in English when Qt's translation is
    // not installed).
    kvr::installLanguage(QLocale(QLocale::Portuguese, QLocale::Brazil));
    DM = new TDM;
    const bool dataOk = runGuarded(nullptr, [] { DM->DataModuleCreate(DM); });

    FormMenu = cria<TFormMenu>(nullptr);
    FormExt = cria<TFormExt>(FormMenu);
    FormSorteio = cria<TFormSorteio>(FormMenu);
    FormVal = cria<TFormVal>(FormMenu);
    FormRel = cria<TFormRel>(FormMenu);
    FormRelSor = cria<TFormRelSor>(FormMenu);
    FormRelGiro = cria<TFormRelGiro>(FormMenu);
    FormCar = cria<TFormCar>(FormMenu);
    FormVar = cria<TFormVar>(FormMenu);
    return dataOk;
}

QList<kvr::ClientDataSet *> ConjuntosDasJanelas()
{
    QList<kvr::ClientDataSet *> conjuntos;
    for (QWidget *janela : std::initializer_list<QWidget *>{FormMenu, FormExt, FormSorteio, FormVal, FormRel,
                                                            FormRelSor, FormRelGiro, FormCar, FormVar})
        if (janela)
            conjuntos << janela->findChildren<kvr::ClientDataSet *>();
    return conjuntos;
}

namespace {

template <typename T>
void destroi(T *&object)
{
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
