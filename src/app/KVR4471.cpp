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

// One of the program's windows: its flag, its global and how it is made and destroyed.
struct Entrada {
    Aplicacao::Janela janela;
    QWidget *(*global)();
    void (*cria)(QWidget *parent);
    void (*destroi)();
};

// Makes one of the application's windows and runs its creation handler (a window's
// public FormCreate(), where it has one). A failure of the handler is shown in the
// standard error box and start-up goes on: the window exists, and what the handler had
// not done yet stays undone.
template <typename Window, Window *&global>
constexpr Entrada entrada(Aplicacao::Janela janela)
{
    return {janela, [] { return static_cast<QWidget *>(global); },
            [](QWidget *parent) {
                auto *window = new Window(parent);
                global = window;
                if constexpr (requires { window->FormCreate(); })
                    runGuarded(nullptr, [window] { window->FormCreate(); });
            },
            [] {
                delete global;
                global = nullptr;
            }};
}

// The start-up's order; the tear-down's is the reverse.
const Entrada kJanelas[] = {
    entrada<TFormMenu, FormMenu>(Aplicacao::Menu),
    entrada<TFormExt, FormExt>(Aplicacao::Ext),
    entrada<TFormSorteio, FormSorteio>(Aplicacao::Sorteio),
    entrada<TFormVal, FormVal>(Aplicacao::Val),
    entrada<TFormRel, FormRel>(Aplicacao::Rel),
    entrada<TFormRelSor, FormRelSor>(Aplicacao::RelSor),
    entrada<TFormRelGiro, FormRelGiro>(Aplicacao::RelGiro),
    entrada<TFormCar, FormCar>(Aplicacao::Car),
    entrada<TFormVar, FormVar>(Aplicacao::Var),
};

} // namespace

Aplicacao::Aplicacao()
{
    static const bool instalados = [] {
        kvr::installFontSubstitutions();
        // Brazilian Portuguese whatever the desktop's language: dates and numbers, and
        // Qt's own dialogs, buttons and edit menus (in English when Qt's translation is
        // not installed).
        kvr::installLanguage(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return true;
    }();
    Q_UNUSED(instalados);
}

Aplicacao::~Aplicacao()
{
    encerra();
}

void Aplicacao::criaDados(const std::function<void(TDM &)> &antes)
{
    if (DM)
        return;
    DM = new TDM;
    m_dados = true;
    if (antes)
        antes(*DM);
    DM->DataModuleCreate(DM);
}

bool Aplicacao::iniciaDados(const std::function<void(TDM &)> &antes)
{
    const bool aberto = runGuarded(nullptr, [this, &antes] { criaDados(antes); });
    if (DM) {
        const QString zerado = DM->zeraTerminadoNoInicio();
        if (!zerado.isEmpty()) {
            const QString titulo = QStringLiteral("Zerar todos os dados do sistema.");
            kvr::showInfo(nullptr, zerado, titulo);
            // Told: the note that kept it for a start after a crash goes.
            const QString falha = DM->zeraAvisado();
            if (!falha.isEmpty())
                kvr::showMessage(nullptr, {falha, titulo, kvr::MsgIcon::Warning, kvr::MsgButtons::Ok,
                                           kvr::MsgResult::Ok});
        }
    }
    return aberto;
}

void Aplicacao::criaJanelas(Janelas janelas)
{
    for (const Entrada &e : kJanelas) {
        if (!janelas.testFlag(e.janela) || e.global())
            continue;
        // The main window is made first, without a parent (FormMenu is still null then).
        e.cria(FormMenu);
        m_janelas |= e.janela;
    }
}

void Aplicacao::encerra()
{
    for (auto e = std::rbegin(kJanelas); e != std::rend(kJanelas); ++e) {
        if (m_janelas.testFlag(e->janela)) {
            e->destroi();
            m_janelas &= ~Janelas(e->janela);
        }
    }
    if (m_dados) {
        delete DM;
        DM = nullptr;
        m_dados = false;
    }
}

namespace {

// The program's own scope, from IniciaAplicacao() to EncerraAplicacao().
Aplicacao *programa = nullptr;

} // namespace

bool IniciaAplicacao()
{
    delete programa;
    programa = new Aplicacao;
    const bool dadosAbertos = programa->iniciaDados();
    programa->criaJanelas();
    return dadosAbertos;
}

QList<kvr::ClientDataSet *> conjuntosDasJanelas()
{
    QList<kvr::ClientDataSet *> conjuntos;
    for (const Entrada &e : kJanelas)
        if (QWidget *janela = e.global())
            // Direct children only: the windows are children of FormMenu, so a deeper
            // search from it would hand their datasets in twice.
            conjuntos << janela->findChildren<kvr::ClientDataSet *>(Qt::FindDirectChildrenOnly);
    return conjuntos;
}

void EncerraAplicacao()
{
    delete programa;
    programa = nullptr;
}
