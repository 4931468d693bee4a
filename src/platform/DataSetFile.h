#pragma once
// The dataset file format (docs/dataset-format.md): turning a whole table into bytes
// and back, and writing those bytes atomically. Needs nothing but Qt Core, so the
// loader can be driven from memory buffers (tests, fuzzer).
#include "platform/DataSetError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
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

    // The bytes of a whole table. Throws DataSetError when the field definitions
    // break the format's limits (see checkFields) or a value does not fit its field.
    static QByteArray serialize(const DataSetTable &table);
    // The table held by the bytes of a file. Checks everything; a bad input throws a
    // DataSetError whose message names fileName. Never trusts a length or count in the
    // input before checking it against the bytes that are there.
    static DataSetTable parse(const QByteArray &bytes, const QString &fileName);

    // Reads and parses a file (absolute path). Missing, unreadable, too large or bad:
    // DataSetError naming the file.
    static DataSetTable load(const QString &path);
    // Writes the table to a file atomically (writeAtomically).
    static void save(const QString &path, const DataSetTable &table);
    // Temporary file in the same folder, written, flushed to disk, renamed over the
    // target, folder flushed. The old file stays whole on any failure.
    static void writeAtomically(const QString &path, const QByteArray &bytes);
    // Removes the temporary files an interrupted writeAtomically left beside path
    // (".<name>.tmp<hex>", regular files only); nothing else is touched. Returns how
    // many went.
    static int removeStaleTemporaries(const QString &path);

    // Field definitions the format can hold: 1 to MaxFields fields, names of 1 to
    // MaxFieldNameBytes UTF-8 bytes without ';' or control characters or blanks at the
    // ends, unique without regard to case; String sizes 1 to MaxStringSize.
    // Returns an empty text when they are fine, else what is wrong.
    static QString checkFields(const QList<FieldDef> &fields);

    // CRC-32 (the IEEE 802.3 polynomial, as zlib and PNG use it).
    static quint32 crc32(const char *data, qsizetype size);
};

} // namespace kvr
