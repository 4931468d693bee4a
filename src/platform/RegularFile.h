#pragma once
// The files the program reads and writes are regular files of their own. A named
// pipe, a device or a folder in a file's place is refused by name without waiting on
// it (an ordinary open of a pipe with no writer waits for ever), and nothing is ever
// written through a symbolic link. What the operator is told comes from FailureText.
//
// What "never written through" means for each writer: every writer (AtomicFile.h)
// checks its target with refusalToWrite() before it writes and again just before its
// temporary file is renamed into place. What it finds then is refused, named in the
// message, and neither it nor a link's target is touched. The rename itself never
// follows a link, so a link put there in the instant between the last check and the
// rename would at worst be replaced by the new file; its target is never written.
#include "platform/FailureText.h"

#include <QString>

#include <optional>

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

// Why the program must not write `path`: a symbolic link, something other than a
// regular file, or a file protected against writing (ReadOnly: its mode grants no
// write permission, which does not stop root, or this user may not write it). Nothing
// when it may be written, also when nothing is there yet.
std::optional<FailureKind> refusalToWrite(const QString &path);
// The operator's text for such a refusal: `what` (which names the file), the reason
// and what to do, and that nothing was written.
QString refusalText(const QString &what, FailureKind kind);

// What tells one version of a regular file from the next: the file it is (device and
// inode) and its size and times of change, to the nanosecond. Every write of a data
// file puts a new file in place, so a file still of the version seen after a write
// is the one written. Nothing for what is not a regular file (or is not there).
struct FileVersion {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;   // nanoseconds
    qint64 changed = 0;    // nanoseconds
    friend bool operator==(const FileVersion &, const FileVersion &) = default;
};
std::optional<FileVersion> fileVersion(const QString &path);

} // namespace kvr
