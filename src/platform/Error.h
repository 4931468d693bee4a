#pragma once
// The failures the platform reports: a dataset, a data file, the database, printing
// or a PDF that could not do what was asked. Each carries a message fit for the
// operator (Portuguese, worded by FailureText where a system or engine failure lies
// behind it); windows show it as it stands (runGuarded in ui/Guarded.h).
#include "platform/FailureText.h"

#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>

namespace kvr {

// Why something failed, as far as the system or the engine told it: the kind (which
// gives the operator's remedy), the file it concerns and the system's own text.
struct FailureCause {
    FailureKind kind = FailureKind::Other;
    QString file;        // the file as the operator reads its name; empty when none
    QString technical;   // the system's or the engine's text; empty when none
};

// Every failure the platform reports. Its message is whole, for the operator as it
// stands; its causes (none when not known), one per file that failed, let a caller
// that tells several failures at once name each file and give each remedy once.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, QList<FailureCause> causes = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_causes(std::move(causes)) {}
    QString message() const { return m_message; }
    const QList<FailureCause> &causes() const { return m_causes; }

private:
    QString m_message;
    QList<FailureCause> m_causes;
};

// A data file that is not a regular file of its own (a symbolic link, a folder, a
// named pipe, a device): refused without being read, and never to be moved aside or
// replaced as a damaged file would be.
class NotRegularFileError : public Error {
public:
    using Error::Error;
};

// A data file that could not be written. Thrown by a dataset's write (a write-through
// post or delete, the end of a batch, close, saveToFile): the change is kept in
// memory, and the next write or close tries again. Its cause says why (a link, a
// pipe, a read-only file, a full disk...), so the remedy offered is the one for the
// actual cause.
class DataSetWriteError : public Error {
public:
    using Error::Error;
};

// A text that is not a valid number where one is required. The message says so in
// Portuguese, then gives the dataset engine's own English wording as the technical
// text: "'abc' is not a valid integer value" (notAnIntegerText).
class ConversionError : public Error {
public:
    explicit ConversionError(const QString &text) : Error(notAnIntegerText(text)) {}
};

// The database refused a row because its primary key is taken (a card already saved).
// Every other failure of the database is a plain Error.
class PrimaryKeyError : public Error {
public:
    using Error::Error;
};

} // namespace kvr
