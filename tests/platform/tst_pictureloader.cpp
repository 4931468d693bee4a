/*
 * Tests loadPicture against real files created fresh for every test row in a temporary data
 * folder. The files are a JPEG, a PNG saved under a .jpg name, text, a PNG header declaring an
 * enormous picture, a directory, a named pipe, plus a BMP in a separate temporary folder. Each row
 * checks whether an image comes back, which words the error holds, and the format the content was
 * read as. Error and format are passed in pre-filled, so the test also sees that loadPicture
 * resets them on every outcome.
 */
#include "platform/DataSetFile.h"
#include "platform/PictureLoader.h"
#include "support/TempDataFolder.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

using namespace kvr;

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    // The image is encoded into memory with Qt's writer for the given format name.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    // A PNG chunk is a big-endian data length, the type and data, then a CRC over type and data.
    // The CRC here comes from DataSetFile::crc32.
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(DataSetFile::crc32(body.constData(), body.size()), crc.data());
    return chunk + body + crc;
}

// A well-formed PNG header that declares a picture of 60000 x 60000 pixels
// (about 14 GB to decode); the pixels never follow.
QByteArray hugePng()
{
    // The 13-byte IHDR holds width and height, bit depth and colour type; its last three fields
    // are left zero.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(60000, header.data());
    qToBigEndian<quint32>(60000, header.data() + 4);
    header[8] = 8;   // bits per sample
    header[9] = 6;   // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray(16, '\0'))
        + pngChunk("IEND", {});
}

} // namespace

class TestPictureLoader : public QObject {
    Q_OBJECT
private:
    // Held by pointer so init() can build a new folder for each row and cleanup() can delete it.
    // m_elsewhere lasts for the whole test object, and init() writes foto.bmp into it again each
    // time.
    std::unique_ptr<TempDataFolder> m_data;
    QTemporaryDir m_elsewhere;

private slots:
    void init()
    {
        m_data = std::make_unique<TempDataFolder>();
        QVERIFY(m_data->isValid());
        QVERIFY(m_data->write(QStringLiteral("logo.jpg"), encoded(sample(), "JPG")));
        QVERIFY(m_data->write(QStringLiteral("fundo.jpg"), encoded(sample(), "PNG")));
        QVERIFY(m_data->write(QStringLiteral("leia.jpg"), "Esta figura é um texto.\n"));
        QVERIFY(m_data->write(QStringLiteral("enorme.png"), hugePng()));
        QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("pasta.jpg")));
        // mkfifo creates a named pipe, so opening it for reading could block. The row expects it
        // to be refused as not a picture file.
        QCOMPARE(::mkfifo(QFile::encodeName(m_data->filePath(QStringLiteral("cano.jpg"))).constData(), 0600), 0);
        QFile other(m_elsewhere.filePath(QStringLiteral("foto.bmp")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(encoded(sample(), "BMP"));
    }
    void cleanup() { m_data.reset(); }

    void loads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("reason");   // words the error must hold
        QTest::addColumn<QByteArray>("format");   // what the content was read as
        QTest::newRow("JPEG by bare name") << "logo.jpg" << true << "" << QByteArray("jpeg");
        // The name in a different letter case, and with a "c:" drive prefix, must still find
        // logo.jpg on disk.
        QTest::newRow("name in other letter case") << "LOGO.JPG" << true << "" << QByteArray("jpeg");
        QTest::newRow("drive-relative name") << "c:logo.jpg" << true << "" << QByteArray("jpeg");
        // The format must come from the content, not the .jpg suffix.
        QTest::newRow("PNG named .jpg") << "fundo.jpg" << true << "" << QByteArray("png");
        QTest::newRow("path elsewhere") << "@elsewhere/foto.bmp" << true << "" << QByteArray("bmp");
        const QString notAPicture = QStringLiteral("o arquivo não é uma figura que o programa consiga ler");
        QTest::newRow("text file") << "leia.jpg" << false << notAPicture << QByteArray();
        QTest::newRow("huge declared size") << "enorme.png" << false << notAPicture << QByteArray();
        QTest::newRow("directory") << "pasta.jpg" << false << "não é um arquivo de figura" << QByteArray();
        QTest::newRow("named pipe") << "cano.jpg" << false << "não é um arquivo de figura" << QByteArray();
        QTest::newRow("device") << "/dev/zero" << false << "não é um arquivo de figura" << QByteArray();
        QTest::newRow("missing") << "premio.jpg" << false << "Figura não encontrada" << QByteArray();
        QTest::newRow("no name") << "" << false << "Nenhuma figura" << QByteArray();
    }
    void loads()
    {
        QFETCH(QString, name);
        QFETCH(bool, loaded);
        QFETCH(QString, reason);
        QFETCH(QByteArray, format);
        name.replace(QStringLiteral("@elsewhere"), m_elsewhere.path());
        // Pre-filled values show that a success clears the error and a failure empties the format.
        QString error = QStringLiteral("left over");
        QByteArray readAs("left over");
        const QImage image = loadPicture(name, &error, &readAs);
        QCOMPARE(!image.isNull(), loaded);
        QCOMPARE(readAs, format);
        if (loaded) {
            QCOMPARE(image.size(), QSize(40, 30));
            QVERIFY(error.isEmpty());
        } else {
            QVERIFY2(error.contains(reason), qPrintable(error));
            // Relative names must appear in the error. Absolute paths such as /dev/zero are not
            // required to.
            if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')))
                QVERIFY2(error.contains(name), qPrintable(error));   // names the file
        }
        // Both out-parameters are optional; without them the result must be the same.
        QVERIFY(!loadPicture(name).isNull() == loaded);   // the error is optional
    }
};

// Qt's image readers work with a core application, so no GUI is started.
QTEST_GUILESS_MAIN(TestPictureLoader)
#include "tst_pictureloader.moc"
