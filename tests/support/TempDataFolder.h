#pragma once
// A fresh temporary folder made the data folder and the current directory for the
// life of the object; the previous ones are restored on destruction.
#include <QString>
#include <QTemporaryDir>

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder &) = delete;
    TempDataFolder &operator=(const TempDataFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // The path of a file of the folder; a data file's name may carry its "c:"
    // ("c:ganha1.cds" and "ganha1.cds" are the same file).
    QString filePath(const QString &name) const;
    // Copies a file into the folder, under its own name or the one given.
    bool copyIn(const QString &source, const QString &name = {}) const;
    // Writes a file of the folder with the given bytes.
    bool write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    QString m_previousCurrent;
};
