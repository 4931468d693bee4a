#pragma once
// Reading a file whole in a test.
#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of the file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
