#pragma once
// The data folder: the program's current directory when it starts, resolved once
// to an absolute path. Drive-relative names ("c:dados.cds") and bare names
// ("dados.cds") both resolve there, and an existing file whose name differs only
// in letter case is the same file. File dialogs never move it.
#include <QString>

namespace kvr {

class DataFolder {
public:
    // Fixes the data folder (absolute). Called once by the main block; tests call it
    // with a temporary folder.
    static void init(const QString &dir);
    static QString dir();

    // Absolute path for a data file name such as "c:Sorteio.cds" or "Reg4471.db":
    // the drive prefix is dropped, and when a file whose name matches without
    // regard to case exists in the folder, its real name is used.
    // Anything at the exact name (a link to nothing too) is taken before a name in
    // another case. A name with a folder part (an absolute path chosen in a dialog) is
    // kept as it is.
    static QString resolve(const QString &name);
    // Whether a file is there, a link's target looked at (a link to nothing: false).
    static bool exists(const QString &name);
    // Deletes the file; a missing file is no error. A symbolic link is deleted itself,
    // also when it points at nothing, and never its target. Returns false only when
    // something is there and could not be removed; *failure (when given) then gets the
    // operator's text, naming the file, saying why and what to do.
    static bool remove(const QString &name, QString *failure = nullptr);
    // The same, and the removal is on the disk when it returns true (the folder is
    // flushed): a power cut after it cannot bring the file back.
    static bool removeDurably(const QString &name, QString *failure = nullptr);
};

} // namespace kvr
