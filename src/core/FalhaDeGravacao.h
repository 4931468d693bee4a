#pragma once
// What the operator reads when a data file cannot be written: what to do about it,
// and what becomes of a change kept in memory meanwhile.
#include <QString>

// The steps that let the writes go through again: free space on the disk and check
// that the data folder (named) can be written.
QString ComoVoltarAGravar();

// A change taken into memory whose file could not be written now (the reason as the
// dataset gave it, naming the file): the change counts, and the file is written at
// the next change or at the exit; then what to do.
QString GravacaoAdiada(const QString &motivo);
