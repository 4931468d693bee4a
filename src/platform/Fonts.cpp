#include "platform/Fonts.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace kvr {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");

// Where Tahoma is missing: the narrowest first (each needs fonts-liberation or
// fonts-dejavu-*; Qt takes the first installed).
QStringList tahomaStandIns()
{
    return {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
            QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

QString wineFontFolder()
{
    const QString folder = qEnvironmentVariable("KVR4471_WINE_FONTS");
    return folder.isEmpty() ? QStringLiteral("/usr/share/wine/fonts") : folder;
}

// The font file with Tahoma's Windows line at every size: its OS/2 win ascent and
// descent, 1.21 em, which hold accented capitals and descenders, as the layouts were
// drawn with. Wine's copy asks for its typographic line (the USE_TYPO_METRICS flag,
// about one em) and carries bitmap strikes of 8 to 16 pixels whose line is the bare
// em: a label sized to its line would cut accents and descenders. Both are turned off
// in the copy loaded; the outlines and widths are untouched.
QByteArray withWindowsLineMetrics(QByteArray font)
{
    const auto u16 = [&font](qsizetype at) { return quint16((quint8(font[at]) << 8) | quint8(font[at + 1])); };
    const auto u32 = [&u16](qsizetype at) { return (quint32(u16(at)) << 16) | u16(at + 2); };
    if (font.size() < 12)
        return font;
    // The table directory: 16 bytes per table from offset 12 (tag, checksum, offset,
    // length). FreeType does not check the tables' checksums.
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > font.size())
            break;
        const QByteArray tag = font.mid(record, 4);
        const qsizetype table = qsizetype(u32(record + 8));
        if (tag == QByteArrayLiteral("OS/2") && table + 64 <= font.size())
            font[table + 63] = char(quint8(font[table + 63]) & ~0x80);   // fsSelection bit 7: USE_TYPO_METRICS
        else if (tag == QByteArrayLiteral("EBLC") && table + 8 <= font.size())
            font.replace(table + 4, 4, QByteArray(4, '\0'));   // numSizes: no bitmap strike
    }
    return font;
}

} // namespace

bool loadTahoma(const QString &folder)
{
    if (QFontDatabase::families().contains(kTahoma))
        return true;
    bool loaded = false;
    for (const char *name : {"tahoma.ttf", "tahomabd.ttf"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(withWindowsLineMetrics(file.readAll()));
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTahoma))
            loaded = true;
    }
    return loaded;
}

void installFontSubstitutions()
{
    loadTahoma(wineFontFolder());
    const QStringList sans = {QStringLiteral("Liberation Sans")};
    const QStringList mono = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial Rounded MT Bold"), sans);
    QFont::insertSubstitutions(kTahoma, tahomaStandIns());
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{kTahoma} + tahomaStandIns());
    QFont::insertSubstitutions(QStringLiteral("Consolas"), mono);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
}

} // namespace kvr
