#pragma once
// Start-up and tear-down of the application: the data module, then the nine
// windows in their fixed order; destroyed in the reverse order at the end.

// Creates DM (running its start-up procedure), FormMenu, FormExt, FormSorteio,
// FormVal, FormRel, FormRelSor, FormRelGiro, FormCar and FormVar, all hidden.
// A failure of the data module's start-up is shown in the standard error box and
// start-up goes on; returns false when that happened.
bool IniciaAplicacao();

// Destroys the windows, FormVar first, and the data module last; datasets still open
// are closed then, which writes their files.
void EncerraAplicacao();
