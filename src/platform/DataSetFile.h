#pragma once
// The dataset file format (docs/dataset-format.md): turning a whole table into bytes
// and back, and writing those bytes atomically. Needs nothing but Qt Core, so the
// loader can be driven from memory buffers (tests, fuzzer).
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <span>
#include <vector>

namespace kvr {

enum class FieldType : quint8 { Integer = 1, String = 2, Date = 3, Boolean = 4 };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;   // characters, for String fields
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

// One record: a value per field, in field order. A null QVariant means "no value";
// otherwise Integer fields hold int, String fields QString, Date fields QDate,
// Boolean fields bool.
using DataSetRecord = std::vector<QVariant>;

struct DataSetTable {
    QList<FieldDef> fields;
    QString indexFieldNames;   // as the writer had it ("Lote;Lan;Numero"), may be empty
    std::vector<DataSetRecord> records;
};

// The bytes of one field's value inside an encoded record; size -1: no value.
struct FieldSlice {
    const char *data = nullptr;
    int size = -1;
    bool isNull() const { return size < 0; }
};

// A record encoded as the file holds it (presence bitmap, then the values present,
// in field order: see docs/dataset-format.md). The dataset engine keeps its records
// in this form, so a table costs about its file's size in memory.
class RecordLayout {
public:
    RecordLayout() = default;
    explicit RecordLayout(const QList<FieldDef> &fields);

    FieldType type(int field) const { return m_types[size_t(field)]; }
    FieldSlice slice(const char *record, int field) const;
    QVariant value(const char *record, int field) const;
    DataSetRecord decode(const char *record) const;
    // Appends the encoding of values (one per field, already of the field's type) to
    // out. A text longer than its field, a date out of range or a wrong number of
    // values: Error, and out is left as it was.
    void encode(const DataSetRecord &values, QByteArray &out) const;
    // The same for a record whose fields are all String or Integer, from their texts (a
    // null view: no value), without a value object per field. A text longer than its
    // String field is cut to the field's size, as a dataset stores it (never between
    // the halves of a surrogate pair). An Integer field takes decimal text with
    // blanks at its ends allowed, blank text being no value; other text, or a number
    // beyond 32 bits, is a ConversionError. A field of another type, a text refused or
    // a wrong number of texts: Error, and out is left as it was.
    void encodeTexts(std::span<const QStringView> texts, QByteArray &out) const;
    bool takesTexts() const { return m_takesTexts; }   // every field is a String or an Integer
    // Order of two values of a field: no value first, then ascending (texts by their
    // UTF-16 units, as QString::compare; false before true).
    static int compare(FieldType type, FieldSlice a, FieldSlice b);

private:
    // Writes a String field's value (length and UTF-8) at p; returns where it ends. A
    // text longer than size characters: Error naming the field.
    char *putText(char *p, QStringView text, int size, int field) const;
    [[noreturn]] void textTooLong(int field) const;

    std::vector<FieldType> m_types;
    std::vector<int> m_sizes;
    QStringList m_names;
    int m_bitmapBytes = 0;
    bool m_takesTexts = false;
    qsizetype m_textRoom = 0;   // the longest encoding of a record of texts
};

// Where one encoded record lies in a byte arena.
struct RecordSpan {
    qint64 offset = 0;
    qint64 size = 0;
};

// A whole table with its records encoded, as the dataset engine holds it. After
// parsing, the arena is the file's own bytes.
struct PackedTable {
    QList<FieldDef> fields;
    QString indexFieldNames;
    QByteArray arena;
    std::vector<RecordSpan> records;
};

class DataSetFile {
public:
    // Version 1 has no Boolean fields; version 2 adds them. A table is written with
    // the lowest version that holds it, and both are read.
    static constexpr quint16 Version = 1;
    static constexpr quint16 BooleanVersion = 2;
    static constexpr int MaxFields = 1024;
    static constexpr int MaxFieldNameBytes = 64;
    static constexpr int MaxStringSize = 8192;         // characters of one String field
    static constexpr int MaxIndexBytes = 1024;
    static constexpr qint64 MaxCells = 16 * 1024 * 1024; // records x fields
    static constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;

    // The bytes of a whole table. Throws Error when the field definitions
    // break the format's limits (see checkFields) or a value does not fit its field.
    static QByteArray serialize(const DataSetTable &table);
    static QByteArray serialize(const PackedTable &table);
    // The table held by the bytes of a file. Checks everything; a bad input throws a
    // Error whose message names fileName. Never trusts a length or count in the
    // input before checking it against the bytes that are there.
    static DataSetTable parse(const QByteArray &bytes, const QString &fileName);
    static PackedTable parsePacked(const QByteArray &bytes, const QString &fileName);
    // A table's records encoded as a file holds them, and back. pack throws Error when
    // a value does not fit its field.
    static PackedTable pack(const DataSetTable &table);
    static DataSetTable unpack(const PackedTable &table);
    // True when both hold the same fields and the same records in the same order,
    // byte for byte as a file encodes them (their index field lists aside).
    static bool sameRecords(const PackedTable &a, const PackedTable &b);

    // Reads and parses a file (absolute path). Missing, unreadable, too large or bad:
    // Error naming the file. A symbolic link, a named pipe, a folder or a
    // device: NotRegularFileError naming it, at once (RegularFile.h).
    static DataSetTable load(const QString &path);
    static PackedTable loadPacked(const QString &path);
    // Writes the table to a file atomically (writeAtomically).
    static void save(const QString &path, const DataSetTable &table);
    static void save(const QString &path, const PackedTable &table);
    // Temporary file in the same folder, written, flushed to disk, renamed over the
    // target, folder flushed; the new file keeps the old one's permissions. The old
    // file stays whole on any failure. A target that must not be written (a symbolic
    // link, not a regular file, protected against writing: RegularFile.h) is refused
    // with an Error naming it, and neither it nor a link's target is touched. A failed
    // write is a DataSetWriteError that tells why (its causes()).
    static void writeAtomically(const QString &path, const QByteArray &bytes);
    // Removes the temporary files an interrupted writeAtomically left beside path
    // (".<name>.tmp<hex>", regular files only); nothing else is touched. Returns how
    // many went.
    static int removeStaleTemporaries(const QString &path);
    // The same for every data file of a folder (".<name>.cds.tmp<hex>"): what writes
    // cut short left beside files that no dataset opens at start.
    static int removeStaleTemporariesIn(const QString &folder);

    // Field definitions the format can hold: 1 to MaxFields fields, names of 1 to
    // MaxFieldNameBytes UTF-8 bytes without ';' or control characters or blanks at the
    // ends, unique without regard to case; String sizes 1 to MaxStringSize.
    // Returns an empty text when they are fine, else what is wrong.
    static QString checkFields(const QList<FieldDef> &fields);

    // CRC-32 (the IEEE 802.3 polynomial, as zlib and PNG use it).
    static quint32 crc32(const char *data, qsizetype size);
};

} // namespace kvr
