// libFuzzer target for the dataset file loader: any bytes must either load or be
// refused with an Error; nothing may crash, hang or leak. A file that loads
// must be written back to exactly the same bytes.
#include "platform/DataSetFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(const QByteArray &bytes)
{
    kvr::DataSetTable table;
    try {
        table = kvr::DataSetFile::parse(bytes, QStringLiteral("fuzz.cds"));
    } catch (const kvr::Error &e) {
        if (!e.message().contains(QLatin1String("\"fuzz.cds\""))) {
            std::fprintf(stderr, "message does not name the file: %s\n", e.what());
            std::abort();
        }
        return;
    }
    // What loads is written back byte for byte: the format has one encoding per table,
    // in the lowest version that holds it (a second-version file without Boolean
    // fields comes back as a first-version one).
    QByteArray expected = bytes;
    bool hasBoolean = false;
    for (const kvr::FieldDef &f : table.fields)
        hasBoolean = hasBoolean || f.type == kvr::FieldType::Boolean;
    if (!hasBoolean && expected[8] != char(kvr::DataSetFile::Version)) {
        expected[8] = char(kvr::DataSetFile::Version);
        const quint32 crc = kvr::DataSetFile::crc32(expected.constData(), expected.size() - 4);
        for (int i = 0; i < 4; ++i)
            expected[expected.size() - 4 + i] = char((crc >> (8 * i)) & 0xFF);
    }
    if (kvr::DataSetFile::serialize(table) != expected) {
        std::fprintf(stderr, "a loaded table does not serialize to the same bytes\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    check(raw);
    // The same input with a correct CRC, so the fuzzer reaches the checks behind it.
    if (size >= 14) {
        QByteArray fixed = raw;
        const quint32 crc = kvr::DataSetFile::crc32(fixed.constData(), fixed.size() - 4);
        for (int i = 0; i < 4; ++i)
            fixed[fixed.size() - 4 + i] = char((crc >> (8 * i)) & 0xFF);
        if (fixed != raw)
            check(fixed);
    }
    return 0;
}
