/*
 * Reads one picture from a name or a path into a QImage. The name is resolved against the data
 * folder, and the file is opened without blocking and checked to be regular. It is then handed to
 * a QFile and decoded by QImageReader, with the format taken from the content and decoding capped
 * by PictureAllocationLimitMB. Each way it can fail becomes an operator message through failed,
 * which also yields the null image.
 */
#include "platform/PictureLoader.h"

#include "platform/DataFolder.h"
#include "platform/FailureText.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <unistd.h>

namespace kvr {

namespace {

QImage failed(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return QImage();
}

} // namespace

QImage loadPicture(const QString &nameOrPath, QString *error, QByteArray *format)
{
    if (error)
        error->clear();
    if (format)
        format->clear();
    if (nameOrPath.trimmed().isEmpty())
        return failed(error, QStringLiteral("Nenhuma figura foi indicada."));
    const QString path = DataFolder::resolve(nameOrPath);

    // Opened without waiting (a named pipe with no writer would block the open), then
    // checked on the opened file itself, so it cannot be swapped in between.
    const OpenedForReading opened = openForReading(path, Links::Follow);
    if (opened.fd < 0) {
        // The kind from openForReading picks the message: Missing and Unknown each get their own,
        // and any other refused kind is reported as not a picture file.
        if (opened.kind == FileKind::Missing)
            return failed(error, QStringLiteral("Figura não encontrada: %1").arg(path));
        if (opened.kind == FileKind::Unknown)
            return failed(error, systemFailureText(QStringLiteral("Não foi possível abrir a figura %1").arg(path), opened.error));
        return failed(error, QStringLiteral("%1 não é um arquivo de figura.").arg(path));
    }
    const int fd = opened.fd;

    QFile file;
    // If QFile cannot adopt the descriptor, it is closed here; once it is adopted, AutoCloseHandle
    // makes the QFile close it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(error, failureText(QStringLiteral("Não foi possível abrir a figura %1").arg(path), FailureKind::Other,
                                         file.errorString()));
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(PictureAllocationLimitMB);
    const QByteArray readAs = reader.format();   // told by the content, from this open file
    QImage image = reader.read();
    if (image.isNull()) {
        // A device error is kept apart from content that cannot be decoded, so the message can
        // tell a read failure from a file that is no picture.
        const FailureKind kind = reader.error() == QImageReader::DeviceError ? FailureKind::DeviceError
                                                                              : FailureKind::NotAPicture;
        return failed(error, failureText(QStringLiteral("Não foi possível ler a figura %1").arg(path), kind,
                                         reader.errorString()));
    }
    if (format)
        *format = readAs;
    return image;
}

} // namespace kvr
