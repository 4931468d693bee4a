#pragma once
// Start-up and tear-down of the application: the data module, then the nine
// windows in their fixed order; destroyed in the reverse order at the end.
#include <QList>

namespace kvr {
class ClientDataSet;
}

// Creates DM (running its start-up procedure), FormMenu, FormExt, FormSorteio,
// FormVal, FormRel, FormRelSor, FormRelGiro, FormCar and FormVar, all hidden.
// A failure of the data module's start-up is shown in the standard error box and
// start-up goes on; returns false when that happened.
bool IniciaAplicacao();

// Every dataset the windows own (the report window's, the card sheet designer's), in
// the order of the windows: the exit writes them through the data module's checked
// path before its own tables.
QList<kvr::ClientDataSet *> ConjuntosDasJanelas();

// Destroys the windows, FormVar first, and the data module last; datasets still open
// are closed then, which writes their files.
void EncerraAplicacao();
