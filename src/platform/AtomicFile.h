#pragma once
// A file replaced whole or not at all. The bytes go to a temporary file in the same
// folder (".<name>.tmp<hex>"); commit() flushes it to the disk, renames it over the
// target and flushes the folder. On any failure, and when the device goes without a
// commit, the temporary file goes and the old file stays as it was. The new file keeps
// the permissions the old one had. A target the program must not write (a symbolic
// link, something other than a regular file, a file protected against writing: see
// RegularFile.h) is refused when the device opens and again just before the rename;
// neither it nor a link's target is touched.
//
// Unlike QSaveFile (Qt 6.4), a write the disk cuts short is never committed as a
// success (QSaveFile commits a file whose last buffered bytes could not be written),
// and the system's error number of the first failure is kept, so the message can say
// why: failureText() gives it through the one translation point.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace kvr {

enum class FailureKind;

class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString &path, QObject *parent = nullptr);
    ~AtomicFile() override;   // an open file not committed is cancelled

    // Creates the temporary file; write-only modes only. False on failure (see
    // failureText()).
    bool open(OpenMode mode = WriteOnly) override;
    // Puts everything written in place of the target. False when anything failed,
    // since the opening: the target is then as it was. The device is closed after.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();
    void close() override;   // the same as cancelWriting() when not committed

    // The operator's text for the failure: `what` (what could not be done, naming the
    // file), then why and what to do, then the system's own text.
    QString failureText(const QString &what) const;
    // The kind of that failure (Other when nothing told it).
    FailureKind failureKind() const;
    // The system's own text of that failure; empty for a target refused by its kind.
    QString technicalText() const;

    // The start of the name of a temporary file of path (".<name>.tmp").
    static QByteArray temporaryPrefix(const QString &path);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool writeAll(const char *data, qsizetype size);
    bool flushBuffer();
    void fail(int errnoValue);
    bool refused();
    void discard();

    QString m_path;
    QByteArray m_temporary;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_errno = 0;
    std::optional<FailureKind> m_refusal;
};

} // namespace kvr
