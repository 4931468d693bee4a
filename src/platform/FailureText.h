#pragma once
// The one place where a failure that the system, the database engine or the dataset
// engine reports becomes a text for the operator: a Portuguese sentence first (what
// could not be done, naming the file; what happened; what to do), then the system's
// own text as it came, on a line of its own:
//
//   Não foi possível gravar o arquivo de dados "/home/op/KVR4471/dados.cds": o disco
//   está cheio. Libere espaço no disco (apague ou mova arquivos de que não precisa) e
//   tente de novo.
//
//   Detalhe técnico: No space left on device
//
// The sentence follows the kind of failure, told by the system's error number or the
// engine's result code, never by the wording of the system's text (which depends on
// the library and the locale).
#include <QList>
#include <QString>

#include <exception>

namespace kvr {

enum class FailureKind {
    DiskFull,       // no space left on the disk
    FileTooLarge,   // the file would pass the largest size the system allows
    ReadOnly,       // the disk, the folder or the file may only be read
    FolderNotWritable,   // the folder does not let this user make files in it
    NoPermission,   // the system denied access
    InUse,          // another program holds the file (a lock, a busy database)
    NotADatabase,   // not a database, or the key does not open it
    Damaged,        // the file's contents are damaged
    NotFound,       // no such file or folder
    IsFolder,       // a folder stands where the file should be
    SymbolicLink,   // the name is a symbolic link, which is never written through
    NotARegularFile,   // a named pipe, a device or a socket stands where the file should be
    NotAPicture,    // not a picture the program reads, or a damaged or oversized one
    DeviceError,    // the disk failed to read or write
    OutOfMemory,
    Other,
};

// The kind of an errno value (a failed system call).
FailureKind failureKindOfErrno(int errnoValue);
// The kind of a result code of the database engine (primary or extended). For the codes
// that come from a failed system call (cannot open, I/O error), the call's errno
// (sqlite3_system_errno) tells the kind when it is one the table knows.
FailureKind failureKindOfEngine(int resultCode, int systemErrno = 0);

// What happened and what to do, as a clause that follows a colon: "o disco está cheio.
// Libere espaço no disco (…) e tente de novo."
QString failureAdvice(FailureKind kind);
// Its two halves, from the one table every text of a failure is made of. What
// happened, as a clause that follows a colon, without its full stop: "o disco está
// cheio".
QString failureCause(FailureKind kind);
// What to do about it, as a sentence without its full stop: "Libere espaço no disco
// (apague ou mova arquivos de que não precisa)". Texts that say what was kept for a
// later write give it alone: they do not ask to try again.
QString failureRemedy(FailureKind kind);
// The remedies of several failures, each once, in the order given, as one sentence
// without its full stop ("Libere espaço no disco (…); troque o link simbólico pelo
// próprio arquivo"). None given: the remedy of an unknown cause.
QString failureRemedies(const QList<FailureKind> &kinds);

// "<what>: <advice>[ <consequence>]" and, on a line of its own after a blank one,
// "Detalhe técnico: <technical>" (left out when there is no technical text). `what`
// says what could not be done and names the file; `consequence` is a further sentence
// of the caller (what was kept or undone).
QString failureText(const QString &what, FailureKind kind, const QString &technical,
                    const QString &consequence = {});
// The same for a failed system call: the kind and the technical text (strerror) from
// its errno.
QString systemFailureText(const QString &what, int errnoValue, const QString &consequence = {});

// The text with every "Detalhe técnico: …" line that follows a failure told in it
// (as failureText makes them) moved to its end, each text once, in the order met: one
// as "Detalhe técnico: <text>", several as "Detalhe técnico:" and one per line. For a
// message that tells several failures, or adds sentences after one.
QString technicalDetailsLast(const QString &text);

// A failure caught where nothing told what it was: out of memory, or an unexpected
// failure, with the exception's own text as the technical one.
QString unexpectedFailureText(const std::exception &e);

// The dataset engine's own refusals, with its technical wording after the sentence.
QString notAnIntegerText(const QString &text);   // "'abc' is not a valid integer value"
QString notABooleanText(const QString &text);    // "'abc' is not a valid boolean value"
// A query used while closed; `query` is its name ("QueryVal").
QString closedQueryText(const QString &query);
// The database used while it is not open (it did not open at start, or was closed).
QString databaseClosedText();

} // namespace kvr
