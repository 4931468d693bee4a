#pragma once
// The one way pictures are read from disk.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace kvr {

// Largest picture decoded, in megabytes of pixels (a file that declares more is
// refused before anything is allocated).
inline constexpr int PictureAllocationLimitMB = 256;

// Reads a picture. A bare name ("logo.jpg") is looked for in the data folder (see
// DataFolder::resolve), a name with a folder part is used as given. The format is
// told by the content, whatever the file's extension. Only regular files are read:
// a directory, a device or a named pipe is refused without being opened for
// reading, so nothing can block. On failure the image is null and, when asked, the
// error says which file and why (in Portuguese, for the operator). When asked,
// format receives the format the content was read as ("jpeg", "png", ...), empty on
// failure: the file is not to be opened again to find it out.
QImage loadPicture(const QString &nameOrPath, QString *error = nullptr, QByteArray *format = nullptr);

} // namespace kvr
