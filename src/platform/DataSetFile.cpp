/*
 * Reads and writes the program's data files: magic and version, field definitions, the index field
 * list, a record count, the records, then a CRC-32 of every byte before it, all numbers
 * little-endian. RecordLayout turns one record into bytes and back: a presence bitmap with one bit
 * per field, then only the present values in field order. PackedTable keeps records as spans of
 * one byte arena, so parsePacked checks a file once and keeps its bytes as the arena, and save
 * streams them to an AtomicFile. pack and unpack convert to and from QVariant records.
 */
#include "platform/DataSetFile.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <numeric>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace kvr {

namespace {

constexpr char Magic[8] = {'\x89', 'K', 'D', 'S', '\r', '\n', '\x1a', '\n'};
// Ten bytes come before the field count: the eight magic bytes and a two-byte version.
constexpr qsizetype HeaderBytes = 8 + 2;          // magic, version
constexpr qsizetype CrcBytes = 4;

// The bounds of the dates a file may hold, as Julian day numbers; encode and parsePacked both
// refuse a date outside them.
qint64 firstJulianDay() { return QDate(1, 1, 1).toJulianDay(); }
qint64 lastJulianDay() { return QDate(9999, 12, 31).toJulianDay(); }

// CRC-32 eight bytes at a time ("slicing by 8"): table k gives the CRC of a byte
// followed by k zero bytes.
using CrcTables = std::array<std::array<quint32, 256>, 8>;
// t[0] is the byte-at-a-time table. Each later table sends t[k-1]'s entry through one more zero
// byte by shifting it a byte and folding its low byte back through t[0]. Because Crc is constexpr,
// the tables are built at compile time.
constexpr CrcTables makeCrcTables()
{
    CrcTables t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr CrcTables Crc = makeCrcTables();

// Little-endian whatever the host's byte order, assembled byte by byte, so p needs no alignment.
quint16 readU16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
qint32 readI32(const char *p)
{
    return qint32(quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16)
                  | (quint32(quint8(p[3])) << 24));
}
void putU16(char *p, quint16 v) { p[0] = char(v); p[1] = char(v >> 8); }
void putI32(char *p, qint32 v)
{
    const quint32 u = quint32(v);
    p[0] = char(u);
    p[1] = char(u >> 8);
    p[2] = char(u >> 16);
    p[3] = char(u >> 24);
}

QString invalidFile(const QString &fileName, const QString &why)
{
    return QStringLiteral("Arquivo de dados \"%1\" inválido: %2.").arg(fileName, why);
}

// Little-endian writer.
class Writer {
public:
    // u16 and u32 build on u8, so every value goes in low byte first.
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v) { u8(quint8(v)); u8(quint8(v >> 8)); }
    void u32(quint32 v) { u16(quint16(v)); u16(quint16(v >> 16)); }
    void raw(const QByteArray &b) { m_bytes.append(b); }
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Little-endian reader that refuses to read past the end: every length taken from
// the input is checked against what is left before anything is allocated.
class Reader {
public:
    // Keeps only a pointer to the bytes, which must outlive the reader; fileName is used only in
    // failure texts.
    Reader(const char *data, qsizetype size, const QString &fileName)
        : m_data(data), m_size(size), m_fileName(fileName) {}

    qsizetype left() const { return m_size - m_pos; }
    qsizetype pos() const { return m_pos; }
    [[noreturn]] void fail(const QString &why) const { throw Error(invalidFile(m_fileName, why)); }
    // A negative count fails too, so a length that went below zero in a calculation can never move
    // the position back.
    void need(qsizetype n) const
    {
        if (n < 0 || n > left())
            fail(QStringLiteral("o arquivo está truncado"));
    }
    quint8 u8() { need(1); return quint8(m_data[m_pos++]); }
    // The low byte is read in its own statement, which fixes the order of the two u8 calls; inside
    // one expression that order would be unspecified.
    quint16 u16() { const quint16 lo = u8(); return quint16(lo | (quint16(u8()) << 8)); }
    quint32 u32() { const quint32 lo = u16(); return lo | (quint32(u16()) << 16); }
    // Returns a pointer into the input, not a copy, valid only as long as the input bytes are.
    const char *take(qsizetype n)
    {
        need(n);
        const char *p = m_data + m_pos;
        m_pos += n;
        return p;
    }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QString m_fileName;
};

// Strict UTF-8: a malformed sequence is an error, not a replacement character. A
// leading U+FEFF is part of the text, not a byte-order mark to drop.
bool decodeUtf8(const char *p, qsizetype n, QString &out)
{
    // Looks for the first byte at or above 0x80. When there is none, Latin-1 decoding gives the
    // same text as UTF-8 and the decoder is skipped.
    qsizetype i = 0;
    while (i < n && quint8(p[i]) < 0x80)
        ++i;
    if (i == n) {   // plain ASCII, the usual case
        out = QString::fromLatin1(p, n);
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    out = decoder.decode(QByteArrayView(p, n));
    // out is set even when false is returned; callers that check the result refuse the text.
    return !decoder.hasError();
}

// Splits on ';', trims each part and drops empty ones: " Nome ; ;Data" gives "Nome" and "Data".
QStringList indexNames(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Matches without regard to case, the same way the index names are matched.
bool hasField(const QList<FieldDef> &fields, const QString &name)
{
    for (const FieldDef &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KVR_CRC_CLMUL 1

namespace {

// CRC-32 of whole 16-byte blocks (at least four) with carry-less multiplication,
// folding four lanes of 128 bits at a time, then one, then Barrett reduction ("Fast
// CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction", Intel, 2009;
// the constants are those of the bit-reflected polynomial 0xEDB88320). c is the
// running value as the table loop keeps it (not inverted at the end).
__attribute__((target("pclmul,sse4.1"))) quint32 crcClmul(const uchar *p, qsizetype size, quint32 c)
{
    alignas(16) static const quint64 k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const quint64 k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const quint64 k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const quint64 poly[] = {0x01db710641, 0x01f7011641};

    // Reads four 16-byte blocks up front, so size must be at least 64 and a multiple of 16, as
    // crcUpdate ensures.
    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x00));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x10));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x20));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x30));
    // The running CRC enters by being xored into the low 32 bits of the first block.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(c)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    p += 64;
    size -= 64;

    // Each pass folds the four 128-bit lanes 64 bytes forward and xors in the next 64 bytes of
    // input.
    while (size >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x00)));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x10)));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x20)));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 0x30)));
        p += 64;
        size -= 64;
    }

    // Four lanes into one.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    // Folds lanes two, three and four into the first, in that order.
    for (const __m128i next : {x2, x3, x4}) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, next), x5);
    }
    // Blocks left after the four-lane loop are folded in one at a time.
    while (size >= 16) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p))), x5);
        p += 16;
        size -= 16;
    }

    // 128 bits to 64, then Barrett reduction to 32.
    __m128i x2b = _mm_clmulepi64_si128(x1, x0, 0x10);
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), x0, 0x00), x2b);
    x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), x0, 0x10);
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, mask), x0, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    // The reduced CRC is left in the second 32-bit element of x1.
    return quint32(_mm_extract_epi32(x1, 1));
}

bool hasClmul()
{
    // Checked once; the answer is kept in a function-local static.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

} // namespace
#endif

namespace {

// The running CRC-32 (before its final inversion) carried over more bytes.
quint32 crcUpdate(quint32 c, const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const uchar *>(data);
#ifdef KVR_CRC_CLMUL
    // The carry-less path needs at least 64 bytes and takes only whole 16-byte blocks: for 100
    // bytes it takes 96 and leaves 4 to the byte loop below.
    if (size >= 64 && hasClmul()) {
        const qsizetype blocks = size & ~qsizetype(15);
        c = crcClmul(p, blocks, c);
        p += blocks;
        size -= blocks;
    }
#endif
    // The first four bytes are folded into c, then each of the eight bytes is looked up in the
    // table for the number of bytes still after it: byte 0 uses table 7 and byte 7 uses table 0.
    while (size >= 8) {
        const quint32 lo = c ^ (quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24));
        c = Crc[7][lo & 0xFF] ^ Crc[6][(lo >> 8) & 0xFF] ^ Crc[5][(lo >> 16) & 0xFF] ^ Crc[4][lo >> 24]
            ^ Crc[3][p[4]] ^ Crc[2][p[5]] ^ Crc[1][p[6]] ^ Crc[0][p[7]];
        p += 8;
        size -= 8;
    }
    // Fewer than eight bytes are left, so this does one table lookup per byte.
    while (size-- > 0)
        c = Crc[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c;
}

} // namespace

// Starts from all ones and inverts at the end. crcUpdate leaves both steps out, so putPacked can
// carry one running value over several pieces.
quint32 DataSetFile::crc32(const char *data, qsizetype size)
{
    return crcUpdate(0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
}

namespace {

bool plainAscii(const QString &name)
{
    // Decides which of the two paths badName and firstRepeated take.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// What is wrong with a field's name, when anything is.
QString badName(const FieldDef &f, bool ascii)
{
    // For an ASCII name the character count equals its UTF-8 byte count, so this size test matches
    // the one on the other path.
    const QString &name = f.name;
    bool bad = false;
    if (ascii) {
        // The rules below, for plain ASCII names, without a copy of the name.
        const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
        bad = name.isEmpty() || name.size() > DataSetFile::MaxFieldNameBytes || blank(name.front())
              || blank(name.back())
              || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c == u';' || c < u' ' || c == u'\x7f'; });
    } else {
        // Beyond ASCII, the limit is on UTF-8 bytes, blanks at the ends are whatever trimmed()
        // removes, and control characters are found by their Unicode category.
        const QByteArray utf8 = name.toUtf8();
        bad = utf8.isEmpty() || utf8.size() > DataSetFile::MaxFieldNameBytes || name.trimmed() != name
              || name.contains(QLatin1Char(';'))
              || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    }
    // An empty result means the name is acceptable.
    return bad ? QStringLiteral("nome de campo inválido '%1'").arg(name) : QString();
}

// The position of the first field whose name, without regard to case (as the
// dataset finds fields: by the lower-case name), an earlier field has; -1 for none.
qsizetype firstRepeated(const QList<FieldDef> &fields, bool ascii)
{
    // Outside ASCII, a hash set of lower-case names is used; the first index whose name is already
    // in the set is returned.
    if (!ascii) {
        QSet<QString> seen;
        seen.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString key = fields[i].name.toLower();
            if (seen.contains(key))
                return i;
            seen.insert(key);
        }
        return -1;
    }
    // Plain ASCII names: ordered without regard to case, equal ones are neighbours.
    const auto lower = [](QChar c) { return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + 32) : c.unicode(); };
    const auto compare = [&](const QString &a, const QString &b) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t x = lower(a[k]), y = lower(b[k]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    };
    // Indices are sorted by case-free name with ties broken by index, so in each run of equal
    // names the first two entries are the earliest two fields with that name.
    std::vector<qsizetype> order(size_t(fields.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = compare(fields[a].name, fields[b].name);
        return c != 0 ? c < 0 : a < b;
    });
    qsizetype first = -1;
    // With "A", "b", "a", "B" the order is 0, 2, 1, 3. At k 1 it finds 2 (the second "a"); at k 3
    // it finds 3 (the second "b"). The smaller, 2, is returned, the same answer the set path
    // gives.
    for (size_t k = 1; k < order.size(); ++k)
        if (compare(fields[order[k - 1]].name, fields[order[k]].name) == 0
            && (k < 2 || compare(fields[order[k - 2]].name, fields[order[k]].name) != 0)
            && (first < 0 || order[k] < first))
            first = order[k];   // the second of its name in field order
    return first;
}

} // namespace

// Returns the first problem as text, or an empty string when the fields are fine. Fields are
// checked in order, so a bad name in an earlier field is reported before a later repeat.
QString DataSetFile::checkFields(const QList<FieldDef> &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("nenhum campo definido");
    if (fields.size() > MaxFields)
        return QStringLiteral("mais de %1 campos").arg(MaxFields);
    const bool ascii = std::all_of(fields.cbegin(), fields.cend(), [](const FieldDef &f) { return plainAscii(f.name); });
    const qsizetype repeated = firstRepeated(fields, ascii);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldDef &f = fields[i];
        const QString bad = badName(f, ascii);
        if (!bad.isEmpty())
            return bad;
        if (i == repeated)
            return QStringLiteral("campo '%1' repetido").arg(f.name);
        // Only String fields carry a size, from 1 to MaxStringSize characters; the other types
        // must have size 0.
        switch (f.type) {
        case FieldType::Integer:
        case FieldType::Date:
        case FieldType::Boolean:
            if (f.size != 0)
                return QStringLiteral("tamanho indevido no campo '%1'").arg(f.name);
            break;
        case FieldType::String:
            if (f.size < 1 || f.size > MaxStringSize)
                return QStringLiteral("tamanho %1 inválido no campo '%2'").arg(f.size).arg(f.name);
            break;
        // A type value outside the four known ones.
        default:
            return QStringLiteral("tipo desconhecido no campo '%1'").arg(f.name);
        }
    }
    return {};
}

// m_textRoom is the most bytes encodeTexts can write: the bitmap, 4 per Integer, and 2 plus three
// per character for each String. For a String(10) and an Integer it is 1 + 32 + 4 = 37.
RecordLayout::RecordLayout(const QList<FieldDef> &fields)
{
    m_types.reserve(size_t(fields.size()));
    m_sizes.reserve(size_t(fields.size()));
    for (const FieldDef &f : fields) {
        m_types.push_back(f.type);
        m_sizes.push_back(f.size);
        m_names.append(f.name);
    }
    // One presence bit per field, rounded up to whole bytes: 10 fields take 2 bytes.
    m_bitmapBytes = int((fields.size() + 7) / 8);
    m_takesTexts = std::all_of(m_types.cbegin(), m_types.cend(),
                               [](FieldType t) { return t == FieldType::String || t == FieldType::Integer; });
    m_textRoom = m_bitmapBytes;
    for (size_t i = 0; i < m_types.size(); ++i)
        m_textRoom += m_types[i] == FieldType::Integer ? 4 : 2 + 3 * qsizetype(m_sizes[i]);
}

// Walks the present fields before `field` to find its bytes, so the cost grows with the field's
// position; returns a null slice when the field's bit is clear. The record must be well formed, as
// encode and parsePacked leave it.
FieldSlice RecordLayout::slice(const char *record, int field) const
{
    const auto *bitmap = reinterpret_cast<const uchar *>(record);
    if (!(bitmap[field >> 3] & (1u << (field & 7))))
        return {};
    const char *p = record + m_bitmapBytes;
    for (int i = 0; i < field; ++i) {
        if (!(bitmap[i >> 3] & (1u << (i & 7))))
            continue;
        switch (m_types[size_t(i)]) {
        case FieldType::Integer:
        case FieldType::Date:
            p += 4;
            break;
        case FieldType::Boolean:
            p += 1;
            break;
        case FieldType::String:
            // A String is stored as a two-byte length followed by that many UTF-8 bytes.
            p += 2 + readU16(p);
            break;
        }
    }
    switch (m_types[size_t(field)]) {
    case FieldType::Integer:
    case FieldType::Date:
        return {p, 4};
    case FieldType::Boolean:
        return {p, 1};
    case FieldType::String:
        return {p + 2, readU16(p)};
    }
    return {};
}

namespace {

QVariant sliceValue(FieldType type, FieldSlice s)
{
    // A field without a value gives a null QVariant.
    if (s.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
        return int(readI32(s.data));
    case FieldType::Date:
        return QDate::fromJulianDay(readI32(s.data));
    case FieldType::Boolean:
        return s.data[0] != 0;
    case FieldType::String: {
        QString text;
        decodeUtf8(s.data, s.size, text);   // checked when it was stored
        return text;
    }
    }
    return {};
}

} // namespace

// Decodes one field; decode reads a whole record in one walk instead of one walk per field.
QVariant RecordLayout::value(const char *record, int field) const
{
    return sliceValue(m_types[size_t(field)], slice(record, field));
}

// Fields whose bit is clear stay null QVariants in the result.
DataSetRecord RecordLayout::decode(const char *record) const
{
    DataSetRecord values(m_types.size());
    const auto *bitmap = reinterpret_cast<const uchar *>(record);
    const char *p = record + m_bitmapBytes;
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (!(bitmap[i >> 3] & (1u << (i & 7))))
            continue;
        FieldSlice s;
        switch (m_types[i]) {
        case FieldType::Integer:
        case FieldType::Date:
            s = {p, 4};
            break;
        case FieldType::Boolean:
            s = {p, 1};
            break;
        case FieldType::String:
            s = {p + 2, readU16(p)};
            // Here p passes only the length; the p += s.size below then passes the text.
            p += 2;
            break;
        }
        values[i] = sliceValue(m_types[i], s);
        p += s.size;
    }
    return values;
}

void RecordLayout::textTooLong(int field) const
{
    throw Error(QStringLiteral("Texto maior que o campo '%1'.").arg(m_names[field]));
}

namespace {

// A String field's value with characters beyond ASCII: length and UTF-8 at p.
char *putUtf8(char *p, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    putU16(p, quint16(utf8.size()));
    std::memcpy(p + 2, utf8.constData(), size_t(utf8.size()));
    return p + 2 + utf8.size();
}

} // namespace

// Checks the length in UTF-16 units against the field size, then copies ASCII straight in. At the
// first unit at or above 0x80 it starts again from p through putUtf8, writing over what was
// already copied. Returns the position just after the value.
Q_ALWAYS_INLINE char *RecordLayout::putText(char *p, QStringView text, int size, int field) const
{
    const qsizetype n = text.size();
    if (n > size)
        textTooLong(field);
    // Plain ASCII goes straight in; anything else through the UTF-8 encoder.
    const char16_t *u = text.utf16();
    char *to = p + 2;
    for (qsizetype k = 0; k < n; ++k) {
        if (u[k] >= 0x80)
            return putUtf8(p, text);
        to[k] = char(u[k]);
    }
    // The length is written last, once the whole text is known to be ASCII.
    putU16(p, quint16(n));
    return to + n;
}

// Appends one record's bytes to out. On any throw, out is cut back to its size before the call, so
// a failed record leaves nothing behind.
void RecordLayout::encode(const DataSetRecord &values, QByteArray &out) const
{
    if (values.size() != m_types.size())
        throw Error(QStringLiteral("Registro com número de campos errado."));
    // Room for the longest encoding first, so the values are written in place.
    qsizetype room = m_bitmapBytes;
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (values[i].isNull())
            continue;
        switch (m_types[i]) {
        case FieldType::Integer:
        case FieldType::Date:
            room += 4;
            break;
        case FieldType::Boolean:
            room += 1;
            break;
        case FieldType::String:
            // Three UTF-8 bytes per UTF-16 unit is the most a text within the field size can need.
            room += 2 + 3 * qsizetype(m_sizes[i]);
            break;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + room);
    // begin is taken after the resize, because the resize may move the buffer.
    char *const begin = out.data() + start;
    // Only the bitmap is cleared; each value's bytes are written before they count.
    std::memset(begin, 0, size_t(m_bitmapBytes));
    char *p = begin + m_bitmapBytes;
    try {
        for (size_t i = 0; i < m_types.size(); ++i) {
            const QVariant &v = values[i];
            if (v.isNull())
                continue;
            begin[i >> 3] = char(begin[i >> 3] | char(1u << (i & 7)));
            switch (m_types[i]) {
            case FieldType::Integer:
                putI32(p, v.toInt());
                p += 4;
                break;
            case FieldType::Date: {
                const qint64 jd = v.toDate().toJulianDay();
                if (jd < firstJulianDay() || jd > lastJulianDay())
                    throw Error(QStringLiteral("Data fora do intervalo no campo '%1'.").arg(m_names[qsizetype(i)]));
                putI32(p, qint32(jd));
                p += 4;
                break;
            }
            case FieldType::Boolean:
                *p++ = v.toBool() ? '\1' : '\0';
                break;
            case FieldType::String: {
                // A QString value is used in place without a copy; any other type goes through
                // toString().
                const bool isText = v.metaType().id() == QMetaType::QString;
                const QString converted = isText ? QString() : v.toString();
                p = putText(p, isText ? *static_cast<const QString *>(v.constData()) : converted, m_sizes[i], int(i));
                break;
            }
            }
        }
    } catch (...) {
        out.truncate(start);
        throw;
    }
    // Drops the unused part of the room, so out ends right after the last value.
    out.truncate(qsizetype(p - out.constData()));
}

namespace {

// The value of a decimal text without blanks at its ends, as QString::toInt reads it;
// `asGiven` names the text in the error.
qint32 integerOfText(QStringView digits, QStringView asGiven)
{
    // Up to nine digits, with or without a minus sign: no overflow, read at once.
    const bool minus = digits.front() == u'-';
    // digits must not be empty, since front() is read first; encodeTexts trims and checks before
    // calling.
    const QStringView body = minus ? digits.sliced(1) : digits;
    // Nine digits stay below 1,000,000,000, inside qint32, so no overflow check is needed. A sign
    // alone, an empty body or a non-digit falls through to toInt and its own rules.
    if (!body.isEmpty() && body.size() <= 9) {
        qint64 v = 0;
        bool plain = true;
        for (const QChar c : body) {
            const char16_t u = c.unicode();
            plain = plain && u >= u'0' && u <= u'9';
            // The value keeps being computed after a non-digit, but it is then thrown away.
            v = v * 10 + (qint64(u) - u'0');
        }
        if (plain)
            return qint32(minus ? -v : v);
    }
    bool ok = false;
    const int v = digits.toInt(&ok);
    if (!ok)
        throw ConversionError(asGiven.toString());
    return v;
}

} // namespace

// Fills a record straight from texts, only for layouts made of String and Integer fields. A null
// or blank Integer text and a null String leave the field without a value. An empty String has a
// value of length 0, and a String longer than its size is cut to fit, not refused.
void RecordLayout::encodeTexts(std::span<const QStringView> texts, QByteArray &out) const
{
    if (texts.size() != m_types.size())
        throw Error(QStringLiteral("Registro com número de campos errado."));
    if (!m_takesTexts)
        throw Error(QStringLiteral("Registro de textos para campos que não são todos de texto ou número inteiro."));
    const qsizetype start = out.size();
    // m_textRoom covers the worst case, so unlike encode no sizing pass is needed.
    out.resize(start + m_textRoom);
    char *const begin = out.data() + start;
    char *p = begin + m_bitmapBytes;
    // Read through locals, the presence bits gathered a byte at a time: the bytes
    // written could alias the members.
    const size_t count = texts.size();
    const QStringView *text = texts.data();
    const int *size = m_sizes.data();
    const FieldType *type = m_types.data();
    try {
        uint bits = 0;
        for (size_t i = 0; i < count; ++i) {
            QStringView t = text[i];
            if (t.isNull()) {
                // no value
            } else if (type[i] == FieldType::Integer) {
                // As the dataset takes a text for a number field.
                const QStringView digits = t.trimmed();
                if (!digits.isEmpty()) {
                    bits |= 1u << (i & 7);
                    putI32(p, integerOfText(digits, t));
                    p += 4;
                }
            } else {
                const int most = size[i];
                if (t.size() > most)
                    t = t.first(t.at(most - 1).isHighSurrogate() ? most - 1 : most);
                bits |= 1u << (i & 7);
                p = putText(p, t, most, int(i));
            }
            // Each bitmap byte is written whole once its eight fields, or the last few, are done,
            // so the bitmap needs no clearing first.
            if ((i & 7) == 7 || i + 1 == count) {
                begin[i >> 3] = char(bits);
                bits = 0;
            }
        }
    } catch (...) {
        out.truncate(start);
        throw;
    }
    out.truncate(qsizetype(p - out.constData()));
}


// Orders two field values. No value sorts before any value, and two nulls are equal. Integers and
// dates compare as signed numbers, booleans as 0 then 1, and strings by their bytes with a shorter
// prefix first.
int RecordLayout::compare(FieldType type, FieldSlice a, FieldSlice b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::Date: {
        const qint32 x = readI32(a.data), y = readI32(b.data);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Boolean:
        return int(a.data[0]) - int(b.data[0]);
    case FieldType::String: {
        const int n = std::min(a.size, b.size);
        for (int i = 0; i < n; ++i) {
            const uchar x = uchar(a.data[i]), y = uchar(b.data[i]);
            if (x == y)
                continue;
            // UTF-8 byte order is code point order; where UTF-16 units order
            // differently (beyond U+FFFF) both bytes are above ASCII: compare as Qt does.
            if (x < 0x80 || y < 0x80)
                return x < y ? -1 : 1;
            // Decoding happens only at the first differing pair of bytes where both are beyond
            // ASCII.
            QString s, t;
            decodeUtf8(a.data, a.size, s);
            decodeUtf8(b.data, b.size, t);
            const int c = s.compare(t, Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    }
    }
    return 0;
}

namespace {

// Refuses fields that checkFields rejects, an index list over MaxIndexBytes, more cells than
// MaxCells, and a record count that does not fit the file's 32-bit count.
void checkTableLimits(const QList<FieldDef> &fields, const QString &index, qsizetype records)
{
    const QString bad = DataSetFile::checkFields(fields);
    if (!bad.isEmpty())
        throw Error(QStringLiteral("Definição de campos inválida: %1.").arg(bad));
    if (index.toUtf8().size() > DataSetFile::MaxIndexBytes)
        throw Error(QStringLiteral("Lista de campos do índice longa demais."));
    if (qint64(records) * fields.size() > DataSetFile::MaxCells || quint64(records) > 0xFFFFFFFFu)
        throw Error(QStringLiteral("Tabela grande demais para o arquivo de dados."));
}

} // namespace

namespace {

// The bytes of a packed table's file before its records; *total gets the whole file's
// size. Throws when the table breaks the format's limits.
QByteArray packedHeader(const PackedTable &table, qint64 *total)
{
    checkTableLimits(table.fields, table.indexFieldNames, qsizetype(table.records.size()));
    // BooleanVersion is written only when the table has a Boolean field; otherwise Version is
    // written.
    bool hasBoolean = false;
    for (const FieldDef &f : table.fields)
        hasBoolean = hasBoolean || f.type == FieldType::Boolean;
    const QByteArray index = table.indexFieldNames.toUtf8();

    // Layout, little-endian: magic, version, field count; for each field its type byte, size, name
    // length byte and name; then the index list's length and bytes, and the record count.
    Writer w;
    w.raw(QByteArray(Magic, sizeof Magic));
    w.u16(hasBoolean ? DataSetFile::BooleanVersion : DataSetFile::Version);
    w.u16(quint16(table.fields.size()));
    for (const FieldDef &f : table.fields) {
        const QByteArray name = f.name.toUtf8();
        w.u8(quint8(f.type));
        w.u16(quint16(f.size));
        w.u8(quint8(name.size()));
        w.raw(name);
    }
    w.u16(quint16(index.size()));
    w.raw(index);
    w.u32(quint32(table.records.size()));

    *total = w.bytes().size() + CrcBytes;
    for (const RecordSpan &r : table.records)
        *total += r.size;
    if (*total > DataSetFile::MaxFileBytes)
        throw Error(QStringLiteral("Tabela grande demais para o arquivo de dados."));
    return w.bytes();
}

// Hands a packed table's file to put(data, size) in pieces: the header, the records
// (a run of records that lie one after another in the arena in one piece, so a table
// filled in order goes at once, never copied), the CRC. False as soon as put is.
template <typename Put>
bool putPacked(const PackedTable &table, const QByteArray &header, Put put)
{
    // crc covers the header and every record; the CRC tail goes to put directly, outside piece.
    quint32 crc = 0xFFFFFFFFu;
    const auto piece = [&](const char *data, qsizetype size) {
        crc = crcUpdate(crc, data, size);
        return put(data, size);
    };
    if (!piece(header.constData(), header.size()))
        return false;
    const char *arena = table.arena.constData();
    size_t i = 0;
    while (i < table.records.size()) {
        const qint64 start = table.records[i].offset;
        qint64 end = start + table.records[i].size;
        // Extends the run while the next record starts where the previous one ended. Records at
        // offset 0 size 10 and offset 10 size 7 go as one 17-byte piece; a record at 40 starts a
        // new piece.
        for (++i; i < table.records.size() && table.records[i].offset == end; ++i)
            end += table.records[i].size;
        if (!piece(arena + start, qsizetype(end - start)))
            return false;
    }
    char tail[CrcBytes];
    // Inverted as crc32 does, and stored little-endian like every other number.
    putI32(tail, qint32(crc ^ 0xFFFFFFFFu));
    return put(tail, CrcBytes);
}

} // namespace

// Reserves the exact file size reported by packedHeader, so out is filled without reallocating;
// this put never fails.
QByteArray DataSetFile::serialize(const PackedTable &table)
{
    qint64 total = 0;
    const QByteArray header = packedHeader(table, &total);
    QByteArray out;
    out.reserve(qsizetype(total));
    putPacked(table, header, [&out](const char *data, qsizetype size) {
        out.append(data, size);
        return true;
    });
    return out;
}

QByteArray DataSetFile::serialize(const DataSetTable &table)
{
    // Limits are checked on the unpacked table first, so a bad field list is refused before encode
    // runs with it.
    checkTableLimits(table.fields, table.indexFieldNames, qsizetype(table.records.size()));
    return serialize(pack(table));
}

// Each record is encoded into one scratch buffer and appended to the arena, with its offset set to
// the arena size before the append. The records therefore lie end to end in order, and putPacked
// sends them as a single piece.
PackedTable DataSetFile::pack(const DataSetTable &table)
{
    PackedTable packed;
    packed.fields = table.fields;
    packed.indexFieldNames = table.indexFieldNames;
    const RecordLayout layout(table.fields);
    packed.records.reserve(table.records.size());
    QByteArray one;
    for (const DataSetRecord &rec : table.records) {
        one.resize(0);
        layout.encode(rec, one);
        packed.records.push_back({packed.arena.size(), one.size()});
        packed.arena.append(one);
    }
    return packed;
}

// Decodes each record from its span in the arena; the arena's bytes must be well formed.
DataSetTable DataSetFile::unpack(const PackedTable &packed)
{
    DataSetTable table;
    table.fields = packed.fields;
    table.indexFieldNames = packed.indexFieldNames;
    const RecordLayout layout(packed.fields);
    table.records.reserve(packed.records.size());
    for (const RecordSpan &r : packed.records)
        table.records.push_back(layout.decode(packed.arena.constData() + r.offset));
    return table;
}

// Equal when the field definitions, the record count and each record's bytes all match; the index
// list is not compared.
bool DataSetFile::sameRecords(const PackedTable &a, const PackedTable &b)
{
    if (a.fields != b.fields || a.records.size() != b.records.size())
        return false;
    for (size_t i = 0; i < a.records.size(); ++i) {
        const RecordSpan &x = a.records[i];
        const RecordSpan &y = b.records[i];
        if (x.size != y.size
            || std::memcmp(a.arena.constData() + x.offset, b.arena.constData() + y.offset, size_t(x.size)) != 0)
            return false;
    }
    return true;
}

// Cheap checks come first: size, magic, version, then the CRC over every byte before the tail,
// then each structure in file order. Every failure throws Error naming the file and the reason. On
// success, the records are spans into the file's own bytes.
PackedTable DataSetFile::parsePacked(const QByteArray &bytes, const QString &fileName)
{
    // HeaderBytes + CrcBytes, 14 bytes, is the least that can hold magic, version and CRC; an
    // empty input gets its own message.
    if (bytes.size() < HeaderBytes + CrcBytes)
        throw Error(invalidFile(fileName, bytes.isEmpty() ? QStringLiteral("o arquivo está vazio")
                                                                 : QStringLiteral("o arquivo está truncado")));
    if (std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        throw Error(invalidFile(fileName, QStringLiteral("não é um arquivo de dados deste sistema")));
    const quint16 version = readU16(bytes.constData() + 8);
    if (version != Version && version != BooleanVersion)
        throw Error(invalidFile(fileName, QStringLiteral("versão %1 do formato não suportada").arg(version)));

    const qsizetype body = bytes.size() - CrcBytes;
    const char *tail = bytes.constData() + body;
    const quint32 stored = quint32(readI32(tail));
    if (stored != crc32(bytes.constData(), body))
        throw Error(invalidFile(fileName, QStringLiteral("a soma de verificação (CRC-32) não confere; o arquivo está danificado")));

    // The reader starts past the magic and version and stops before the CRC, so its positions
    // count from byte 10 of the file.
    Reader r(bytes.constData() + HeaderBytes, body - HeaderBytes, fileName);
    PackedTable table;

    const quint16 nFields = r.u16();
    if (nFields < 1 || nFields > MaxFields)
        r.fail(QStringLiteral("número de campos %1 fora do limite").arg(nFields));
    table.fields.reserve(nFields);
    for (int i = 0; i < nFields; ++i) {
        FieldDef f;
        const quint8 type = r.u8();
        // The type range depends on the version: a file of the plain Version may not declare
        // Boolean fields.
        const quint8 lastType = quint8(version == Version ? FieldType::Date : FieldType::Boolean);
        if (type < quint8(FieldType::Integer) || type > lastType)
            r.fail(QStringLiteral("tipo de campo %1 desconhecido").arg(type));
        f.type = FieldType(type);
        f.size = r.u16();
        const quint8 nameBytes = r.u8();
        const char *name = r.take(nameBytes);
        if (!decodeUtf8(name, nameBytes, f.name))
            r.fail(QStringLiteral("nome de campo com codificação inválida"));
        table.fields.append(f);
    }
    // The whole field list is checked by the same rules used for writing, once every field has
    // been read.
    const QString badFields = checkFields(table.fields);
    if (!badFields.isEmpty())
        r.fail(badFields);

    const quint16 indexBytes = r.u16();
    if (indexBytes > MaxIndexBytes)
        r.fail(QStringLiteral("lista de campos do índice longa demais"));
    const char *index = r.take(indexBytes);
    if (!decodeUtf8(index, indexBytes, table.indexFieldNames))
        r.fail(QStringLiteral("lista de campos do índice com codificação inválida"));
    // Each name in the index list must name a field, matched without regard to case.
    for (const QString &name : indexNames(table.indexFieldNames))
        if (!hasField(table.fields, name))
            r.fail(QStringLiteral("o índice cita o campo '%1', que não existe").arg(name));

    const quint32 nRecords = r.u32();
    const qsizetype bitmapBytes = (nFields + 7) / 8;
    // Every record takes at least its bitmap, so the count cannot exceed what is left.
    if (qint64(nRecords) * bitmapBytes > r.left())
        r.fail(QStringLiteral("o arquivo está truncado"));
    // Records times fields must stay within MaxCells, the same limit that checkTableLimits sets
    // for writing.
    if (qint64(nRecords) * nFields > MaxCells)
        r.fail(QStringLiteral("registros demais"));
    // The reserve is bounded by the checks above: a count of 4,000,000,000 with 100 bytes left
    // fails before anything is allocated.
    table.records.reserve(nRecords);

    const qint64 jdFirst = firstJulianDay();
    const qint64 jdLast = lastJulianDay();
    QString text;
    for (quint32 n = 0; n < nRecords; ++n) {
        const qsizetype start = r.pos();
        const char *bitmap = r.take(bitmapBytes);
        // The unused high bits of the last bitmap byte must be zero: with 10 fields the second
        // byte may use only its bits 0 and 1.
        if (nFields % 8 != 0 && (quint8(bitmap[bitmapBytes - 1]) >> (nFields % 8)) != 0)
            r.fail(QStringLiteral("registro %1 com marcas de campo inválidas").arg(n + 1));
        for (int i = 0; i < nFields; ++i) {
            if (!(quint8(bitmap[i / 8]) & (1 << (i % 8))))
                continue;
            const FieldDef &f = table.fields[i];
            switch (f.type) {
            case FieldType::Integer:
                r.take(4);
                break;
            case FieldType::Boolean:
                if (r.u8() > 1)
                    r.fail(QStringLiteral("valor lógico inválido no campo '%1' do registro %2").arg(f.name).arg(n + 1));
                break;
            case FieldType::Date: {
                // Stored as a signed 32-bit Julian day and held to the same bounds encode uses.
                const qint64 jd = qint32(r.u32());
                if (jd < jdFirst || jd > jdLast)
                    r.fail(QStringLiteral("data inválida no campo '%1' do registro %2").arg(f.name).arg(n + 1));
                break;
            }
            case FieldType::String: {
                const quint16 len = r.u16();
                // A UTF-16 unit takes at most three UTF-8 bytes.
                if (len > 3 * f.size)
                    r.fail(QStringLiteral("texto maior que o campo '%1' no registro %2").arg(f.name).arg(n + 1));
                const char *p = r.take(len);
                // All-ASCII text has one character per byte, so its byte count is its length and
                // no decoding is needed.
                qsizetype ascii = 0;
                while (ascii < len && quint8(p[ascii]) < 0x80)
                    ++ascii;
                if (ascii == len) {
                    if (len > f.size)
                        r.fail(QStringLiteral("texto maior que o campo '%1' no registro %2").arg(f.name).arg(n + 1));
                    break;
                }
                if (!decodeUtf8(p, len, text))
                    r.fail(QStringLiteral("texto com codificação inválida no campo '%1' do registro %2").arg(f.name).arg(n + 1));
                // Otherwise the length is the decoded UTF-16 size, the unit the field's size is
                // counted in.
                if (text.size() > f.size)
                    r.fail(QStringLiteral("texto maior que o campo '%1' no registro %2").arg(f.name).arg(n + 1));
                break;
            }
            }
        }
        // start is relative to the reader, which begins at HeaderBytes; adding that gives an
        // offset into the whole file, which becomes the arena below.
        table.records.push_back({HeaderBytes + start, r.pos() - start});
    }
    if (r.left() != 0)
        r.fail(QStringLiteral("há dados a mais depois do último registro"));
    table.arena = bytes;   // shared, not copied: the records are the file's own bytes
    return table;
}

DataSetTable DataSetFile::parse(const QByteArray &bytes, const QString &fileName)
{
    return unpack(parsePacked(bytes, fileName));
}

namespace {

// Opens without following links, refuses a size above MaxFileBytes and reads to the end of the
// file. Throws Error for a missing or unreadable file, and NotRegularFileError for any other kind
// of file.
QByteArray readDataFile(const QString &path)
{
    const QString cannotRead = QStringLiteral("Não foi possível ler o arquivo de dados \"%1\"").arg(path);
    // Never waits on a named pipe; a link is refused, as every data file is written back.
    const OpenedForReading opened = openForReading(path, Links::Refuse);
    if (opened.fd < 0) {
        if (opened.kind == FileKind::Missing)
            throw Error(QStringLiteral("Arquivo de dados \"%1\" não encontrado.").arg(path));
        if (opened.kind == FileKind::Unknown)
            throw Error(systemFailureText(cannotRead, opened.error));
        throw NotRegularFileError(failureText(QStringLiteral("O arquivo de dados \"%1\" não foi aberto").arg(path),
                                              refusedKind(opened.kind), {}));
    }
    const int fd = opened.fd;
    // Closes fd on every way out of the function, the throws below included.
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Error(systemFailureText(cannotRead, errno));
    if (info.st_size > DataSetFile::MaxFileBytes)
        throw Error(invalidFile(path, QStringLiteral("o arquivo é grande demais")));
    // Read to its end, whatever size it had when asked: one byte past the limit is enough
    // to refuse it.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // Once more than MaxFileBytes bytes have been read, reading stops; the check after the
            // loop then refuses the file.
            if (used > DataSetFile::MaxFileBytes)
                break;
            bytes.resize(qsizetype(std::min<qint64>(qint64(used) * 2, DataSetFile::MaxFileBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(systemFailureText(cannotRead, errno));
        if (n == 0)
            break;
        used += n;
    }
    bytes.resize(used);
    if (bytes.size() > DataSetFile::MaxFileBytes)
        throw Error(invalidFile(path, QStringLiteral("o arquivo é grande demais")));
    return bytes;
}

} // namespace

DataSetTable DataSetFile::load(const QString &path)
{
    return parse(readDataFile(path), path);
}

PackedTable DataSetFile::loadPacked(const QString &path)
{
    // Keeps the records as the file's own bytes, for callers that need no per-value copy.
    return parsePacked(readDataFile(path), path);
}

namespace {

// Builds the error from what AtomicFile recorded about its failure, naming the path.
DataSetWriteError writeFailure(const AtomicFile &file, const QString &path)
{
    return DataSetWriteError(file.failureText(QStringLiteral("Não foi possível gravar o arquivo de dados \"%1\"").arg(path)),
                             {{file.failureKind(), path, file.technicalText()}});
}

} // namespace

void DataSetFile::save(const QString &path, const DataSetTable &table)
{
    // The whole file is built in memory, then written in one call.
    writeAtomically(path, serialize(table));
}

void DataSetFile::save(const QString &path, const PackedTable &table)
{
    // Streamed to the file: the whole file is never copied in memory.
    qint64 total = 0;
    const QByteArray header = packedHeader(table, &total);
    AtomicFile file(path);
    // Writing stops at the first short write, and commit runs only when every piece was written in
    // full.
    const bool written = file.open() && putPacked(table, header, [&file](const char *data, qsizetype size) {
        return file.write(data, size) == size;
    });
    if (!written || !file.commit())
        throw writeFailure(file, path);
}

namespace {

// Removes the regular files of the folder whose names `stale` accepts.
template <typename Stale>
int removeTemporaries(const QDir &dir, const QString &pattern, Stale stale)
{
    int removed = 0;
    // The glob narrows the listing; stale then checks the exact form of the name, and lstat
    // confirms a regular file just before unlink. Files that fail to unlink stay where they are
    // and are not counted.
    const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        if (!stale(encoded))
            continue;
        const QByteArray full = QFile::encodeName(dir.absolutePath()) + '/' + encoded;
        struct stat st {};
        if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.constData()) == 0)
            ++removed;
    }
    return removed;
}

// The random part of a temporary's name: 1 to 8 lower-case hex digits.
bool isTemporarySuffix(const QByteArray &suffix)
{
    // "3f9a" is accepted; "3F9A", an empty suffix and nine digits are not.
    if (suffix.isEmpty() || suffix.size() > 8)
        return false;
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

int DataSetFile::removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray prefix = AtomicFile::temporaryPrefix(path);
    // Only names made of this path's temporary prefix and a valid suffix are removed.
    return removeTemporaries(info.absoluteDir(), QFile::decodeName(prefix) + QLatin1Char('*'),
                             [&prefix](const QByteArray &name) {
                                 return name.startsWith(prefix) && isTemporarySuffix(name.mid(prefix.size()));
                             });
}

int DataSetFile::removeStaleTemporariesIn(const QString &folder)
{
    return removeTemporaries(QDir(folder), QStringLiteral(".*.tmp*"), [](const QByteArray &name) {
        // For ".a.cds.tmp1f", tmp is 6, the four bytes before it are ".cds" (case ignored) and
        // "1f" is a valid suffix, so the file is removed.
        const qsizetype tmp = name.lastIndexOf(".tmp");
        // ".<name>.cds" before ".tmp", a data file's name of one character at least.
        return tmp >= 6 && name.startsWith('.') && name.mid(tmp - 4, 4).toLower() == ".cds"
            && isTemporarySuffix(name.mid(tmp + 4));
    });
}

void DataSetFile::writeAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    // A failure in open, a short write or a failed commit throws a DataSetWriteError built from
    // the file's state.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.commit())
        throw writeFailure(file, path);
}

} // namespace kvr
