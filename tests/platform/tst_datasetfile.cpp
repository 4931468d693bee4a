/*
 * Tests the binary data-set file format, both through DataSetFile's static functions and through
 * ClientDataSet, which reads such a file when it opens and writes it when it is closed or
 * destroyed. Three builder functions supply tables that cover every field type, nulls and extreme
 * values. Bytes assembles hand-made files with a valid trailing CRC, so the parser's checks after
 * the CRC can be reached. Each test gets a fresh TempDataFolder from init(), and dataset names
 * such as "c:Sorteio.cds" are expected to resolve into it. Besides round trips, the tests require
 * that damaged, malformed, non-regular and unwritable files are refused with a message naming the
 * file, and that what was on disk stays unchanged.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

using namespace kvr;

// Registered so that DataSetTable can be a QTest data column in roundTrip_data.
Q_DECLARE_METATYPE(kvr::DataSetTable)

namespace {

// Four records over the Integer, String and Date types: zero and both int limits, the dates
// 1-01-01 and 9999-12-31, a text of blanks filling its whole field, a multi-byte text, and one
// record in which every value is null.
DataSetTable allTypes()
{
    DataSetTable t;
    t.fields = {{"Numero", FieldType::Integer, 0}, {"Chances", FieldType::String, 14},
                {"Data", FieldType::Date, 0}, {"H1", FieldType::String, 10}, {"Sinal", FieldType::String, 4}};
    // A two-field index, so the reader has to keep a compound index name as it was written.
    t.indexFieldNames = "Numero;Data";
    t.records = {
        {QVariant(0), QVariant(QStringLiteral("Única")), QVariant(QDate(2024, 3, 5)), QVariant(QString(10, ' ')), QVariant(QString())},
        {QVariant(INT_MIN), QVariant(QStringLiteral("Tripla chance")), QVariant(QDate(1, 1, 1)), QVariant(), QVariant(QStringLiteral("ç€😀"))},
        {QVariant(INT_MAX), QVariant(), QVariant(QDate(9999, 12, 31)), QVariant(QStringLiteral("10:11:12")), QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    return t;
}

// Card-sheet settings: two Boolean fields beside the others.
DataSetTable withBooleans()
{
    DataSetTable t;
    t.fields = {{"Modelo", FieldType::Integer, 0}, {"Frente", FieldType::Boolean, 0},
                {"Titulo", FieldType::String, 40}, {"Verso", FieldType::Boolean, 0}};
    t.indexFieldNames = "Modelo";
    // Each Boolean field takes true, false and null across the three records.
    t.records = {
        {QVariant(1), QVariant(true), QVariant(QStringLiteral("Bingo")), QVariant(false)},
        {QVariant(2), QVariant(false), QVariant(), QVariant()},
        {QVariant(3), QVariant(), QVariant(QStringLiteral("Sem marcas")), QVariant(true)},
    };
    return t;
}

// The prize-state table: Premio, NomePremio(60), Situacao(20), Ganhadores, Pedras(225),
// then D1, H1 ... D75, H75 (1 and 10); 20 prizes, some with calls.
DataSetTable sorteio()
{
    DataSetTable t;
    t.fields = {{"Premio", FieldType::Integer, 0}, {"NomePremio", FieldType::String, 60},
                {"Situacao", FieldType::String, 20}, {"Ganhadores", FieldType::Integer, 0},
                {"Pedras", FieldType::String, 225}};
    // Appends 150 fields, D1,H1 through D75,H75, so together with the five above the table has
    // 155, the count roundTrip checks for.
    for (int i = 1; i <= 75; ++i) {
        t.fields.append({QStringLiteral("D%1").arg(i), FieldType::String, 1});
        t.fields.append({QStringLiteral("H%1").arg(i), FieldType::String, 10});
    }
    t.indexFieldNames = "Premio";
    for (int p = 1; p <= 20; ++p) {
        // The record is sized to the field count, and every value stays null until it is set, so
        // D61..D75 and their H fields remain null.
        DataSetRecord r(t.fields.size());
        r[0] = p;
        r[1] = QStringLiteral("Prêmio número %1: automóvel 0 km").arg(p);
        r[2] = p % 3 == 0 ? QStringLiteral("Encerrado") : QStringLiteral("Sorteio iniciado");
        // D_i sits at index 5+2(i-1) and H_i just after it: i=1 gives 5 and 6, and i=60 gives 123
        // and 124.
        for (int i = 1; i <= 60; ++i) {
            // "S" when i*p is a multiple of 4, else "N"; for p=2 every even i is marked.
            r[5 + 2 * (i - 1)] = (i * p) % 4 == 0 ? QStringLiteral("S") : QStringLiteral("N");
            // Only marked calls get a time, "HH:MM:00" with HH=10+p and MM=i%60: p=4, i=3 gives
            // i*p=12 and "14:03:00".
            if ((i * p) % 4 == 0)
                r[6 + 2 * (i - 1)] = QStringLiteral("%1:%2:00").arg(10 + p, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        }
        // Set after the loop, so H1 is always ten blanks, the full width of its field, whatever
        // i*p gave.
        r[6] = QString(10, ' ');
        t.records.push_back(r);
    }
    return t;
}

// Fails at the first difference in definitions, index names or values; the nullness of each pair
// is compared along with its equality, and the message names the record and the field.
void compareTables(const DataSetTable &a, const DataSetTable &b)
{
    QCOMPARE(a.fields, b.fields);
    QCOMPARE(a.indexFieldNames, b.indexFieldNames);
    QCOMPARE(a.records.size(), b.records.size());
    for (size_t r = 0; r < a.records.size(); ++r)
        for (size_t f = 0; f < a.records[r].size(); ++f) {
            const QVariant &x = a.records[r][f], &y = b.records[r][f];
            QVERIFY2(x.isNull() == y.isNull() && x == y,
                     qPrintable(QStringLiteral("record %1 field %2: %3 / %4").arg(r).arg(f).arg(x.toString(), y.toString())));
        }
}

// Little-endian bytes for hand-made files; finish() appends the right CRC.
struct Bytes {
    // Starts with the same eight signature bytes that DataSetFile writes, so the 16-bit version
    // that follows lands at offset 8, the byte that versions() reads and the "version" damage
    // overwrites.
    QByteArray b{"\x89KDS\r\n\x1a\n", 8};
    Bytes &u8(int v) { b.append(char(v)); return *this; }
    // Low byte first: u16(0x1234) appends 0x34 and then 0x12.
    Bytes &u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes &u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bytes &text(const QByteArray &s) { b.append(s); return *this; }
    // One field entry: a type byte, a 16-bit size, a one-byte name length, then the name's bytes.
    Bytes &field(int type, int size, const QByteArray &name) { return u8(type).u16(size).u8(int(name.size())).text(name); }
    // Appends the CRC-32 of everything before it, low byte first, so the file fails only on the
    // rule the test aims at. The method is const, so the same builder can be finished more than
    // once.
    QByteArray finish() const
    {
        QByteArray out = b;
        const quint32 crc = DataSetFile::crc32(out.constData(), out.size());
        for (int i = 0; i < 4; ++i)
            out.append(char((crc >> (8 * i)) & 0xFF));
        return out;
    }
};

} // namespace

class TestDataSetFile : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so every test starts in an empty folder.
    void init()
    {
        m_dir.reset();   // the previous folder restored before the next is made
        m_dir.emplace();
    }

    // The field definitions a file may hold, plain ASCII names and others alike: the
    // first field in order that breaks a rule is named. "|" separates the names; every
    // field is an Integer unless its name says "texto" (String of 10).
    void checkFields_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("problem");   // part of the text; empty: fine
        QTest::newRow("fine") << "Numero|N1|Lote|Lan" << "";
        QTest::newRow("fine, beyond ASCII") << QStringLiteral("Endereço|Ação|Numero") << "";
        QTest::newRow("same name in another case") << "Numero|Lote|LOTE|lan|LAN" << "'LOTE' repetido";
        // 'b' repeats 'B' at the third place, before 'a' repeats 'A' at the fourth, so the first
        // repetition found in order is the one reported.
        QTest::newRow("the earlier repetition is named") << "A|B|b|a" << "'b' repetido";
        QTest::newRow("repeated beyond ASCII") << QStringLiteral("Ação|Numero|AÇÃO") << QStringLiteral("'AÇÃO' repetido");
        // A name that begins another name is not a repetition.
        QTest::newRow("a prefix is another name") << "Lote|Lotes|LOT" << "";
        QTest::newRow("blank at the end") << "Numero|Lote " << "inválido 'Lote '";
        QTest::newRow("tab at the start") << "\tLote" << "inválido";
        QTest::newRow("semicolon") << "Lote;Lan" << "inválido";
        QTest::newRow("control character") << QStringLiteral("Lo\u0001te") << "inválido";
        // U+0085 is a C1 control character, so control characters outside ASCII are refused as
        // well.
        QTest::newRow("control character beyond ASCII") << QStringLiteral("Ação\u0085") << "inválido";
        QTest::newRow("64 characters") << QString(64, QLatin1Char('x')) << "";
        QTest::newRow("65 characters") << QString(65, QLatin1Char('x')) << "inválido";
        // ç takes two bytes in UTF-8, so 32 of them make 64 bytes and are accepted; one more ASCII
        // letter makes 65 and is refused. The limit is on encoded bytes, not on characters.
        QTest::newRow("64 bytes beyond ASCII") << QString(32, QChar(0x00E7)) << "";
        QTest::newRow("65 bytes beyond ASCII") << QString(32, QChar(0x00E7)) + QLatin1Char('x') << "inválido";
        // Order decides: 'Lan ' in second place is reported before the repetition of LOTE in third
        // place.
        QTest::newRow("a bad name before a repetition") << "Lote|Lan |LOTE" << "inválido 'Lan '";
        QTest::newRow("empty name") << "Lote|" << "inválido";
    }
    // An empty problem means the result must be empty; otherwise the returned message must contain
    // the given part.
    void checkFields()
    {
        QFETCH(QString, names);
        QFETCH(QString, problem);
        QList<FieldDef> fields;
        for (const QString &n : names.split(QLatin1Char('|')))
            fields.append(n.contains(QLatin1String("texto")) ? FieldDef{n, FieldType::String, 10} : FieldDef{n, FieldType::Integer, 0});
        const QString found = DataSetFile::checkFields(fields);
        if (problem.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
    }

    void crcMatchesTheStandard()
    {
        // The standard CRC-32 check value for the nine ASCII digits.
        QCOMPARE(DataSetFile::crc32("123456789", 9), 0xCBF43926u);
    }

    // Long inputs take a faster path where the processor has one: every length and
    // start, and a large block, give the CRC of the plain bit-by-bit definition.
    void crcOfLongInputsMatchesTheDefinition()
    {
        // The reflected CRC-32 with polynomial 0xEDB88320, all-ones start and final XOR, taken one
        // bit at a time as a reference.
        const auto byBits = [](const char *data, qsizetype size) {
            quint32 c = 0xFFFFFFFFu;
            for (qsizetype i = 0; i < size; ++i) {
                c ^= quint8(data[i]);
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            return c ^ 0xFFFFFFFFu;
        };
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        // A fixed seed, so a failing case repeats with the same bytes.
        QRandomGenerator random(4471);
        for (char &b : bytes)
            b = char(random.bounded(256));
        // Starts 0..15 shift the data's alignment, and sizes 0..300 include empty input and many
        // uneven lengths.
        for (qsizetype start = 0; start < 16; ++start)
            for (qsizetype size = 0; size <= 300; ++size)
                QCOMPARE(DataSetFile::crc32(bytes.constData() + start, size), byBits(bytes.constData() + start, size));
        // About one MiB from a start that is not aligned.
        QCOMPARE(DataSetFile::crc32(bytes.constData() + 3, bytes.size() - 3), byBits(bytes.constData() + 3, bytes.size() - 3));
    }

    void roundTrip_data()
    {
        QTest::addColumn<DataSetTable>("table");
        QTest::newRow("all types") << allTypes();
        QTest::newRow("Boolean fields") << withBooleans();
        QTest::newRow("sorteio, 155 fields") << sorteio();
    }
    // In memory, and through a dataset that writes the file and one that reads it.
    void roundTrip()
    {
        QFETCH(DataSetTable, table);
        // First a pure in-memory round trip, with no file involved.
        compareTables(DataSetFile::parse(DataSetFile::serialize(table), "mem"), table);

        {
            ClientDataSet out;
            // The reader below uses another letter case for this name and must still find the file
            // written here.
            out.setFileName("c:tabela.cds");
            for (const FieldDef &f : table.fields)
                out.addFieldDef(f.name, f.type, f.size);
            out.setIndexFieldNames(table.indexFieldNames);
            // Called after all field definitions are added; records are then appended, filled and
            // posted one by one.
            out.createDataSet();
            for (const DataSetRecord &r : table.records) {
                out.append();
                for (int f = 0; f < table.fields.size(); ++f)
                    out.setFieldValue(table.fields[f].name, r[f]);
                out.post();
            }
        }   // destroyed: closes and writes
        ClientDataSet in;
        in.setFileName("C:TABELA.cds");
        in.setIndexFieldNames(table.indexFieldNames);
        in.open();
        QCOMPARE(in.fieldDefs(), table.fields);
        DataSetTable back;
        back.fields = in.fieldDefs();
        back.indexFieldNames = in.indexFieldNames();
        for (int r = 0; r < in.recordCount(); ++r) {
            DataSetRecord rec;
            for (const FieldDef &f : back.fields)
                rec.push_back(in.valueAt(r, f.name));
            back.records.push_back(rec);
        }
        // Records come back in index order.
        std::stable_sort(table.records.begin(), table.records.end(), [](const DataSetRecord &a, const DataSetRecord &b) {
            return a[0].isNull() ? !b[0].isNull() : (!b[0].isNull() && a[0].toInt() < b[0].toInt());
        });
        compareTables(back, table);
        // Only sorteio has 155 fields; the names must come back in their interleaved D/H order.
        if (table.fields.size() == 155) {
            QCOMPARE(in.fieldNames().at(5), QStringLiteral("D1"));
            QCOMPARE(in.fieldNames().at(6), QStringLiteral("H1"));
            QCOMPARE(in.fieldNames().at(153), QStringLiteral("D75"));
            QCOMPARE(in.fieldNames().at(154), QStringLiteral("H75"));
        }
    }

    // A table is written in the lowest version that holds it: files without Boolean
    // fields stay readable by the first version of the format.
    void versions()
    {
        // sorteio has no Boolean field, so it is written as version 1; offset 8 holds the low byte
        // of the version.
        QCOMPARE(DataSetFile::serialize(sorteio()).at(8), char(1));
        const QByteArray v2 = DataSetFile::serialize(withBooleans());
        QCOMPARE(v2.at(8), char(2));
        QCOMPARE(DataSetFile::parse(v2, "mem").fields.at(1).type, FieldType::Boolean);
        // A second-version file without Boolean fields loads as well.
        const QByteArray plain = Bytes().u16(2).u16(1).field(1, 0, "Numero").u16(0).u32(1).u8(1).u32(7).finish();
        QCOMPARE(DataSetFile::parse(plain, "mem").records.at(0).at(0), QVariant(7));
    }

    // A damaged file is refused with a message naming it; the dataset stays closed and
    // closing it leaves the file exactly as it was.
    void damagedFileRefusedAndKept_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated")         << "chop 7"     << "CRC-32";
        // Eight signature bytes, the two version bytes and one more: too short to hold a header.
        QTest::newRow("cut to the header") << "keep 11"    << "truncado";
        QTest::newRow("flipped byte")      << "flip"       << "CRC-32";
        QTest::newRow("wrong magic")       << "magic"      << "não é um arquivo de dados";
        QTest::newRow("wrong version")     << "version"    << "versão 3";
        QTest::newRow("empty")             << "keep 0"     << "vazio";
        // Once a byte is added, the last four bytes are no longer the CRC of what precedes them.
        QTest::newRow("extra byte")        << "append"     << "CRC-32";
    }
    void damagedFileRefusedAndKept()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QByteArray bytes = DataSetFile::serialize(sorteio());
        // The number after the word; 0 for damages that have none.
        const int n = damage.section(' ', 1).toInt();
        if (damage.startsWith("chop")) bytes.chop(n);
        else if (damage.startsWith("keep")) bytes.truncate(n);
        else if (damage == "flip") bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        else if (damage == "magic") bytes[1] = 'X';
        else if (damage == "version") bytes[8] = 3;
        else if (damage == "append") bytes.append('\0');
        const QString path = m_dir->filePath("Sorteio.cds");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ClientDataSet ds("TableSort");
        ds.setFileName("c:Sorteio.cds");
        ds.setIndexFieldNames("Premio");
        try {
            ds.open();
            QFAIL("a damaged file was opened");
        } catch (const Error &e) {
            // The message must hold the full path, which shows that "c:" was resolved into the
            // test folder.
            QVERIFY2(e.message().contains(path) && e.message().contains(reason), qPrintable(e.message()));
        }
        QVERIFY(!ds.active());
        // Closing a dataset that never opened must not write the file; insert must then throw
        // because the dataset is not active.
        ds.close();
        QVERIFY_THROWS_EXCEPTION(Error, ds.insert());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is compared byte for byte with what was written before the open.
        QCOMPARE(f.readAll(), bytes);
    }

    // Files whose CRC is right but whose content breaks the format.
    void malformedContentRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Version 1, one Integer field, an empty index name and the given record count; the caller
        // appends the records.
        const auto intTable = [](quint32 records) {
            return Bytes().u16(1).u16(1).field(1, 0, "Numero").u16(0).u32(records);
        };
        // A huge count with no data behind it must be caught as a truncation.
        QTest::newRow("count beyond the data") << intTable(0xFFFFFFFFu).finish() << "truncado";
        // The bitmap marks the value as present, but only two of its four bytes follow.
        QTest::newRow("value cut short") << intTable(1).u8(1).u16(7).finish() << "truncado";
        QTest::newRow("bytes after the records") << intTable(0).u8(0).finish() << "dados a mais";
        // With one field only bit 0 of the bitmap can be used; bit 1 is refused.
        QTest::newRow("stray bitmap bit") << intTable(1).u8(0x02).finish() << "marcas";
        QTest::newRow("too many fields") << Bytes().u16(1).u16(5000).finish() << "fora do limite";
        QTest::newRow("no fields") << Bytes().u16(1).u16(0).finish() << "fora do limite";
        QTest::newRow("unknown type") << Bytes().u16(1).u16(1).field(9, 0, "X").u16(0).u32(0).finish() << "tipo de campo 9";
        QTest::newRow("text size zero") << Bytes().u16(1).u16(1).field(2, 0, "X").u16(0).u32(0).finish() << "tamanho 0";
        QTest::newRow("same name twice") << Bytes().u16(1).u16(2).field(1, 0, "Lote").field(1, 0, "LOTE").u16(0).u32(0).finish() << "repetido";
        // An index text of length 8, "Lote;Lan", names a field that is not defined.
        QTest::newRow("index on a missing field") << Bytes().u16(1).u16(1).field(1, 0, "Lote").u16(8).text("Lote;Lan").u32(0).finish() << "'Lan'";
        // A String field of size 2 holding a 3-byte text.
        QTest::newRow("text longer than its field") << Bytes().u16(1).u16(1).field(2, 2, "S1").u16(0).u32(1).u8(1).u16(3).text("abc").finish() << "maior que o campo";
        // 0xC3 must be followed by a continuation byte, and 0x28 is not one.
        QTest::newRow("malformed UTF-8") << Bytes().u16(1).u16(1).field(2, 2, "S1").u16(0).u32(1).u8(1).u16(2).text("\xC3\x28").finish() << "codificação";
        QTest::newRow("Boolean in the first version") << Bytes().u16(1).u16(1).field(4, 0, "Frente").u16(0).u32(0).finish() << "tipo de campo 4";
        QTest::newRow("Boolean neither 0 nor 1") << Bytes().u16(2).u16(1).field(4, 0, "Frente").u16(0).u32(1).u8(1).u8(2).finish() << "valor lógico inválido";
        QTest::newRow("date out of range") << Bytes().u16(1).u16(1).field(3, 0, "Data").u16(0).u32(1).u8(1).u32(5).finish() << "data inválida";
    }
    void malformedContentRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            DataSetFile::parse(bytes, "outra/Validadas.cds");
            QFAIL("malformed content was accepted");
        } catch (const Error &e) {
            // The file name must appear in quotes inside the message.
            QVERIFY2(e.message().contains("\"outra/Validadas.cds\"") && e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // What is not a regular file of its own is refused at once, by name, and left as
    // it is: nothing waits on a pipe, nothing reads a device, a link (the file would be
    // written back through it) is not followed.
    void notARegularFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
        QTest::newRow("symbolic link to a data file") << "link";
    }
    void notARegularFileIsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        // The target lives in another temporary folder, so the link below points outside the test
        // folder.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("sorteio.cds");
        DataSetFile::save(target, sorteio());
        const QByteArray targetBytes = fileBytes(target);
        QString path = m_dir->filePath("Sorteio.cds");
        std::optional<NamedPipe> pipe;
        if (kind == "pipe")
            QVERIFY(pipe.emplace(path).made());
        else if (kind == "folder")
            QVERIFY(QDir(m_dir->path()).mkdir("Sorteio.cds"));
        else if (kind == "device")
            path = "/dev/zero";
        else
            QVERIFY(QFile::link(target, path));

        ClientDataSet ds("TableSort");
        // The device is opened by its absolute path; every other kind uses a name that resolves
        // into the test folder.
        ds.setFileName(kind == "device" ? path : QStringLiteral("c:Sorteio.cds"));
        ds.setIndexFieldNames("Premio");
        try {
            ds.open();
            QFAIL("it was opened");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains("\"" + path + "\" não foi aberto"), qPrintable(e.message()));
        }
        QVERIFY(!ds.active());
        // Loading directly must refuse it too, not only opening through a dataset.
        QVERIFY_THROWS_EXCEPTION(Error, DataSetFile::load(path));
        // The pipe helper must report that no read waited on it and that it is still a pipe.
        if (pipe) {
            QVERIFY(!pipe->readerWaited());
            QVERIFY(pipe->stillAPipe());
        }
        if (kind == "link") {
            // The link must still point at its target, and the target's bytes must be unchanged.
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
            QCOMPARE(fileBytes(target), targetBytes);
        }
    }

    // A data file is never written through what stands in its place: the write is
    // refused with a message naming the file, and the link and its target, or the
    // pipe, stay as they were. Through a dataset that writes as it closes, too.
    void unsafeTargetsAreNeverWritten_data() { addUnsafeTargetRows(); }
    void unsafeTargetsAreNeverWritten()
    {
        QFETCH(int, unsafe);
        const QString path = m_dir->filePath("premios.cds");
        // Puts the unsafe kind of entry chosen by the row at path; changed() is expected to stay
        // empty while nothing there is touched.
        const LaidTarget laid(UnsafeTarget(unsafe), path);
        QVERIFY(laid.laid());
        try {
            DataSetFile::save(path, sorteio());
            QFAIL("it was written");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains("\"" + path + "\""), qPrintable(e.message()));
        }
        QVERIFY2(laid.changed().isEmpty(), qPrintable(laid.changed()));

        ClientDataSet ds("TablePre");
        ds.setFileName("c:premios.cds");
        // Used without a size, as for an Integer field.
        ds.addFieldDef("Premio", FieldType::Integer);
        ds.createDataSet();
        // Closing writes the file, so close must throw here and the dataset must keep its data
        // open.
        QVERIFY_THROWS_EXCEPTION(Error, ds.close());
        QVERIFY(ds.active());   // nothing lost: it stays open
        QVERIFY2(laid.changed().isEmpty(), qPrintable(laid.changed()));
        // Hidden and system entries are listed as well, so a leftover temporary of any kind would
        // show up.
        const QStringList left = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{"premios.cds"});   // no temporary left behind
    }

    // A write the system refuses is told with the file's name, why and what to do, and
    // the system's own text; the file there before stays whole and no temporary stays.
    void writeFailuresSayWhyAndWhatToDo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");   // bytes a file may reach (a full disk); 0: none
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("code");
        QTest::newRow("disk full") << "premios.cds" << 64
                                   << "o arquivo passaria do tamanho máximo que o sistema permite gravar." << EFBIG;
        QTest::newRow("folder gone") << "sumiu/premios.cds" << 0 << "o arquivo ou a pasta não existe." << ENOENT;
    }
    void writeFailuresSayWhyAndWhatToDo()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(QString, why);
        QFETCH(int, code);
        const QString path = m_dir->filePath(name);
        // Only the "disk full" row has an existing folder; "folder gone" has nowhere to write.
        const bool replacing = QFileInfo(path).dir().exists();
        // An earlier good file is laid first, so the failed save must leave it whole.
        if (replacing)
            DataSetFile::save(path, allTypes());
        const QByteArray before = fileBytes(path);
        QString message;
        try {
            // The limit object lives only inside this try block, so it is gone before the checks
            // below; a limit of 64 bytes is far below the size of sorteio.
            const LimiteDeArquivo fullDisk{rlim_t(limit)};   // 0: none
            QVERIFY(limit == 0 || fullDisk.baixado());
            DataSetFile::save(path, sorteio());
            QFAIL("it was written");
        } catch (const Error &e) {
            message = e.message();
        }
        // The message starts with the file's name and the reason, and ends with the system's text
        // for the error code in the local encoding.
        QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo de dados \"%1\": %2").arg(path, why)),
                 qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("\n\nDetalhe técnico: ") + QString::fromLocal8Bit(std::strerror(code))),
                 qPrintable(message));
        QCOMPARE(fileBytes(path), before);
        // The earlier file must be the only entry left: no temporary remains.
        if (replacing)
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

private:
    // Optional, so init can destroy the previous folder before it makes the next one.
    std::optional<TempDataFolder> m_dir;
};

QTEST_GUILESS_MAIN(TestDataSetFile)
#include "tst_datasetfile.moc"
