#pragma once
// What the operator reads when a data file cannot be written: what to do about it,
// and what becomes of a change kept in memory meanwhile.
#include "platform/Error.h"
#include "platform/FailureText.h"

#include <QList>
#include <QString>

// The steps that let the writes go through again, for the causes given (one per file
// that failed, as the dataset told them): trade a link, a pipe or a folder for the
// file itself, give a read-only file or folder its write permission back, free space
// on a full disk... Each remedy once, in the order of the causes. Without a known
// cause: free space on the disk and check that the data folder (named) can be
// written.
QString ComoVoltarAGravar(const QList<kvr::FailureKind> &causas = {});

// A change taken into memory whose file could not be written now (the reason as the
// dataset gave it, naming the file): the change counts, and the file is written at
// the next change or at the exit; then what to do about the cause.
QString GravacaoAdiada(const QString &motivo, const QList<kvr::FailureKind> &causas = {});
QString GravacaoAdiada(const kvr::DataSetWriteError &falha);
