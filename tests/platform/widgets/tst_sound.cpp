/*
 * Tests the sound player. playSound must return within half a second whether or not the file
 * exists, must find the file in the data folder regardless of letter case, and must stop the
 * current sound when another starts. lastSoundPath and isSoundPlaying report what happened. While
 * a RecordedSounds object is alive, calls are recorded instead of played. A data-driven case
 * checks that the built WAV files are 16-bit PCM with consistent header sizes.
 */
#include "platform/widgets/Sound.h"
#include "support/RecordedSounds.h"
#include "support/TempDataFolder.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using namespace kvr;

namespace {

// A valid 16-bit PCM mono WAV of the given length, silent.
QByteArray silentWav(int milliseconds)
{
    const quint32 rate = 8000;
    // Sample data at 8000 samples per second, two bytes each: 3000 ms gives 8000 * 3000 / 1000 * 2
    // = 48000 bytes.
    const quint32 dataBytes = rate * milliseconds / 1000 * 2;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 bytes of "WAVE", fmt chunk and
    // data header, plus the samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk holds size 16, format 1 (PCM), one channel, the rate, byte rate rate * 2,
    // block align 2 and 16 bits.
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    bytes.append(QByteArray(int(dataBytes), '\0'));
    return bytes;
}

} // namespace

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void missingFileReturnsAtOnce()
    {
        TempDataFolder data;
        QElapsedTimer t;
        t.start();
        playSound(QStringLiteral("beep.wav"));
        // With no file, the call must still return at once rather than block.
        QVERIFY(t.elapsed() < 500);
        QCOMPARE(lastSoundPath(), QString());
        QVERIFY(!isSoundPlaying(QStringLiteral("beep.wav")));
    }

    void soundIsFoundWithoutRegardToCaseAndANewOneStopsTheFirst()
    {
        TempDataFolder data;
        QVERIFY(data.write(QStringLiteral("SomPedra.WAV"), silentWav(3000)));
        QVERIFY(data.write(QStringLiteral("fimjogo.wav"), silentWav(3000)));

        QElapsedTimer t;
        t.start();
        playSound(QStringLiteral("sompedra.wav"));
        QVERIFY(t.elapsed() < 500);   // does not wait for the sound
        QCOMPARE(lastSoundPath(), data.filePath(QStringLiteral("SomPedra.WAV")));
        QVERIFY(isSoundPlaying(QStringLiteral("sompedra.wav")));

        playSound(QStringLiteral("fimjogo.wav"));
        QVERIFY(!isSoundPlaying(QStringLiteral("sompedra.wav")));
        QVERIFY(isSoundPlaying(QStringLiteral("fimjogo.wav")));

        playSound(QStringLiteral("nenhum.wav"));   // the beep stops what plays, too
        QVERIFY(!isSoundPlaying(QStringLiteral("fimjogo.wav")));
    }

    void hookRecordsInsteadOfPlaying()
    {
        TempDataFolder data;
        QVERIFY(data.write(QStringLiteral("beep.wav"), silentWav(3000)));
        {
            RecordedSounds sounds;
            playSound(QStringLiteral("beep.wav"));
            playSound(QStringLiteral("fimjogo.wav"));
            QCOMPARE(sounds.names(), QStringList({QStringLiteral("beep.wav"), QStringLiteral("fimjogo.wav")}));
            QVERIFY(!isSoundPlaying(QStringLiteral("beep.wav")));
        }
        playSound(QStringLiteral("beep.wav"));
        QVERIFY(isSoundPlaying(QStringLiteral("beep.wav")));
    }

    void builtSoundsArePcmWaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("beep") << "beep.wav";
        QTest::newRow("ball chime") << "sompedra.wav";
        QTest::newRow("end of game") << "fimjogo.wav";
    }
    void builtSoundsArePcmWaves()
    {
        QFETCH(QString, name);
        QFile f(qEnvironmentVariable("KVR4471_BUILD_DIR") + QStringLiteral("/sounds/") + name);
        if (!f.open(QIODevice::ReadOnly))
            QSKIP("the sounds were not built");
        const QByteArray bytes = f.readAll();
        // The canonical 44-byte header plus more than 2000 bytes of samples.
        QVERIFY(bytes.size() > 44 + 2000);
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        char tag[4];
        quint32 riffSize, fmtSize, rate, byteRate, dataSize;
        quint16 format, channels, align, bits;
        in.readRawData(tag, 4);
        QCOMPARE(QByteArray(tag, 4), QByteArray("RIFF"));
        in >> riffSize;
        // Together with the data size check below, this allows no extra chunks, so the fmt chunk
        // must be exactly 16 bytes.
        QCOMPARE(riffSize, quint32(bytes.size() - 8));
        in.skipRawData(8);   // "WAVEfmt "
        in >> fmtSize >> format >> channels >> rate >> byteRate >> align >> bits;
        QCOMPARE(format, quint16(1));
        QCOMPARE(bits, quint16(16));
        QCOMPARE(byteRate, rate * channels * 2);
        in.readRawData(tag, 4);
        QCOMPARE(QByteArray(tag, 4), QByteArray("data"));
        in >> dataSize;
        QCOMPARE(dataSize, quint32(bytes.size() - 44));
    }
};

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
