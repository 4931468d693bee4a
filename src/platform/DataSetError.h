#pragma once
#include "platform/FailureText.h"

#include <QString>
#include <stdexcept>

namespace kvr {

// A failure of the dataset engine or of the database layer. Carries a message fit
// for the operator (Portuguese where the system has its own text).
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A data file that is not a regular file of its own (a symbolic link, a folder, a
// named pipe, a device): refused without being read, and never to be moved aside or
// replaced as a damaged file would be.
class NotRegularFileError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

} // namespace kvr

namespace kvr {

// A data file that could not be written. Thrown by a dataset's write (a write-through
// post or delete, the end of a batch, close, saveToFile): the change is kept in
// memory, and the next write or close tries again.
class DataSetWriteError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

// A text that is not a valid number where one is required. The message says so in
// Portuguese, then gives the original run-time library's wording as the technical
// text: "'abc' is not a valid integer value".
class ConversionError : public DataSetError {
public:
    explicit ConversionError(const QString &text) : DataSetError(notAnIntegerText(text)) {}
};

} // namespace kvr
