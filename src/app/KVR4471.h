#pragma once
// Start-up and tear-down of the application: the data module, then the nine
// windows in their fixed order; destroyed in the reverse order at the end.
#include <QFlags>
#include <QList>

#include <functional>

class TDM;

namespace kvr {
class ClientDataSet;
}

// The data module and the windows of a run, or of the part of it a test wants:
// each made as the start-up makes it and set in its global (DM, FormMenu, FormExt,
// ...), and destroyed when the scope ends in the program's order, the windows from
// the last of the start-up's order to the first, then the data module. A scope
// destroys only what it made; what it was not asked for stays as it is (null, as a
// test without it wants).
class Aplicacao {
public:
    // The program's windows, in the order the start-up makes them.
    enum Janela {
        Menu = 0x001,
        Ext = 0x002,
        Sorteio = 0x004,
        Val = 0x008,
        Rel = 0x010,
        RelSor = 0x020,
        RelGiro = 0x040,
        Car = 0x080,
        Var = 0x100,
        Todas = 0x1ff,
    };
    Q_DECLARE_FLAGS(Janelas, Janela)

    // Installs the layouts' fonts and the language (Brazilian Portuguese whatever
    // the desktop's), once a process.
    Aplicacao();
    ~Aplicacao();
    Aplicacao(const Aplicacao &) = delete;
    Aplicacao &operator=(const Aplicacao &) = delete;

    // Makes DM, unless it exists, and runs its start-up procedure; `antes` runs on the
    // module first (a test sets the database's wait). A failure of the start-up
    // reaches the caller, and DM stays until the scope ends.
    void criaDados(const std::function<void(TDM &)> &antes = {});
    // The same as the program starts: a failure of the start-up is shown in the
    // standard error box and the start goes on; false when that happened. What the
    // start-up found of the full reset's mark is told (a reset it finished, or one
    // finished before and not told yet; something at the mark's name that is not the
    // mark), and once told, the mark of a finished reset goes.
    bool iniciaDados(const std::function<void(TDM &)> &antes = {});
    // Makes the windows wanted that do not exist yet, all hidden, in the start-up's
    // order: each a child of the main window when it exists, and its creation
    // handler run (a failure of it is shown in the standard error box; the window
    // exists, and what the handler had not done stays undone).
    void criaJanelas(Janelas janelas = Todas);
    // Destroys what the scope made, in the program's order; datasets still open are
    // closed then, which writes their files. Safe to call again.
    void encerra();

private:
    Janelas m_janelas;
    bool m_dados = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Aplicacao::Janelas)

// The program's start: a scope with DM (started as iniciaDados() starts it) and the
// nine windows, FormMenu, FormExt, FormSorteio, FormVal, FormRel, FormRelSor,
// FormRelGiro, FormCar and FormVar, all hidden. Returns false when the data module's
// start-up failed.
bool IniciaAplicacao();

// Every dataset the windows own (the report window's, the card sheet designer's), in
// the order of the windows: the exit writes them through the data module's checked
// path before its own tables.
QList<kvr::ClientDataSet *> conjuntosDasJanelas();

// Ends the program's scope: the windows, FormVar first, and the data module last.
// Safe to call again.
void EncerraAplicacao();
