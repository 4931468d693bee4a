#pragma once
// The files the program reads and writes are regular files of their own. A named
// pipe, a device or a folder in a file's place is refused by name without waiting on
// it (an ordinary open of a pipe with no writer waits for ever). What the operator is
// told comes from FailureText.
#include "platform/FailureText.h"

#include <QString>

namespace kvr {

enum class FileKind { Missing, Regular, SymbolicLink, Directory, NamedPipe, Device, Socket, Unknown };

// The kind of what `path` names, the last name not followed when it is a link.
// Unknown when it cannot be told (no permission on the folder, ...).
FileKind fileKindAt(const QString &path);

// Why a kind other than Regular is refused: SymbolicLink, IsFolder or NotARegularFile.
FailureKind refusedKind(FileKind kind);

enum class Links { Follow, Refuse };

struct OpenedForReading {
    int fd = -1;                        // open, blocking, close-on-exec; -1 on failure
    FileKind kind = FileKind::Unknown;  // on failure: Missing, the kind refused, or Unknown
    int error = 0;                      // errno when kind is Missing or Unknown
};

// Opens a file for reading without ever waiting, and checks its kind on the opened
// descriptor itself, so nothing can be swapped in between: only a regular file is
// kept open. With Links::Refuse a symbolic link is refused as well (a file that the
// program also writes). The caller owns and closes the descriptor.
OpenedForReading openForReading(const QString &path, Links links);

} // namespace kvr
