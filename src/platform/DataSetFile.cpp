#include "platform/DataSetFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvr {

namespace {

constexpr char Magic[8] = {'\x89', 'K', 'D', 'S', '\r', '\n', '\x1a', '\n'};
constexpr qsizetype HeaderBytes = 8 + 2;          // magic, version
constexpr qsizetype CrcBytes = 4;

qint64 firstJulianDay() { return QDate(1, 1, 1).toJulianDay(); }
qint64 lastJulianDay() { return QDate(9999, 12, 31).toJulianDay(); }

constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<quint32, 256> CrcTable = makeCrcTable();

QString invalidFile(const QString &fileName, const QString &why)
{
    return QStringLiteral("Arquivo de dados \"%1\" inválido: %2.").arg(fileName, why);
}

// Little-endian writer.
class Writer {
public:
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
    Reader(const char *data, qsizetype size, const QString &fileName)
        : m_data(data), m_size(size), m_fileName(fileName) {}

    qsizetype left() const { return m_size - m_pos; }
    [[noreturn]] void fail(const QString &why) const { throw DataSetError(invalidFile(m_fileName, why)); }
    void need(qsizetype n) const
    {
        if (n < 0 || n > left())
            fail(QStringLiteral("o arquivo está truncado"));
    }
    quint8 u8() { need(1); return quint8(m_data[m_pos++]); }
    quint16 u16() { const quint16 lo = u8(); return quint16(lo | (quint16(u8()) << 8)); }
    quint32 u32() { const quint32 lo = u16(); return lo | (quint32(u16()) << 16); }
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
    return !decoder.hasError();
}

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

bool hasField(const QList<FieldDef> &fields, const QString &name)
{
    for (const FieldDef &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

quint32 DataSetFile::crc32(const char *data, qsizetype size)
{
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = CrcTable[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString DataSetFile::checkFields(const QList<FieldDef> &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("nenhum campo definido");
    if (fields.size() > MaxFields)
        return QStringLiteral("mais de %1 campos").arg(MaxFields);
    QSet<QString> seen;
    seen.reserve(fields.size());
    for (const FieldDef &f : fields) {
        const QByteArray utf8 = f.name.toUtf8();
        if (utf8.isEmpty() || utf8.size() > MaxFieldNameBytes || f.name.trimmed() != f.name
            || f.name.contains(QLatin1Char(';')))
            return QStringLiteral("nome de campo inválido '%1'").arg(f.name);
        for (QChar c : f.name)
            if (c.category() == QChar::Other_Control)
                return QStringLiteral("nome de campo inválido '%1'").arg(f.name);
        const QString key = f.name.toLower();
        if (seen.contains(key))
            return QStringLiteral("campo '%1' repetido").arg(f.name);
        seen.insert(key);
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
        default:
            return QStringLiteral("tipo desconhecido no campo '%1'").arg(f.name);
        }
    }
    return {};
}

QByteArray DataSetFile::serialize(const DataSetTable &table)
{
    const QString bad = checkFields(table.fields);
    if (!bad.isEmpty())
        throw DataSetError(QStringLiteral("Definição de campos inválida: %1.").arg(bad));
    const QByteArray index = table.indexFieldNames.toUtf8();
    if (index.size() > MaxIndexBytes)
        throw DataSetError(QStringLiteral("Lista de campos do índice longa demais."));
    const qsizetype nFields = table.fields.size();
    if (qint64(table.records.size()) * nFields > MaxCells || table.records.size() > 0xFFFFFFFFu)
        throw DataSetError(QStringLiteral("Tabela grande demais para o arquivo de dados."));

    bool hasBoolean = false;
    for (const FieldDef &f : table.fields)
        hasBoolean = hasBoolean || f.type == FieldType::Boolean;

    Writer w;
    w.raw(QByteArray(Magic, sizeof Magic));
    w.u16(hasBoolean ? BooleanVersion : Version);
    w.u16(quint16(nFields));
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

    const qsizetype bitmapBytes = (nFields + 7) / 8;
    for (const DataSetRecord &rec : table.records) {
        if (qsizetype(rec.size()) != nFields)
            throw DataSetError(QStringLiteral("Registro com número de campos errado."));
        QByteArray bitmap(bitmapBytes, '\0');
        for (qsizetype i = 0; i < nFields; ++i)
            if (!rec[i].isNull())
                bitmap[i / 8] = char(bitmap[i / 8] | (1 << (i % 8)));
        w.raw(bitmap);
        for (qsizetype i = 0; i < nFields; ++i) {
            const QVariant &v = rec[i];
            if (v.isNull())
                continue;
            const FieldDef &f = table.fields[i];
            switch (f.type) {
            case FieldType::Integer:
                w.u32(quint32(v.toInt()));
                break;
            case FieldType::Boolean:
                w.u8(v.toBool() ? 1 : 0);
                break;
            case FieldType::Date: {
                const qint64 jd = v.toDate().toJulianDay();
                if (jd < firstJulianDay() || jd > lastJulianDay())
                    throw DataSetError(QStringLiteral("Data fora do intervalo no campo '%1'.").arg(f.name));
                w.u32(quint32(qint32(jd)));
                break;
            }
            case FieldType::String: {
                const QString s = v.toString();
                if (s.size() > f.size)
                    throw DataSetError(QStringLiteral("Texto maior que o campo '%1'.").arg(f.name));
                const QByteArray utf8 = s.toUtf8();
                w.u16(quint16(utf8.size()));
                w.raw(utf8);
                break;
            }
            }
        }
    }
    const QByteArray &bytes = w.bytes();
    w.u32(crc32(bytes.constData(), bytes.size()));
    return w.bytes();
}

DataSetTable DataSetFile::parse(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() < HeaderBytes + CrcBytes)
        throw DataSetError(invalidFile(fileName, bytes.isEmpty() ? QStringLiteral("o arquivo está vazio")
                                                                 : QStringLiteral("o arquivo está truncado")));
    if (std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        throw DataSetError(invalidFile(fileName, QStringLiteral("não é um arquivo de dados deste sistema")));
    const quint16 version = quint16(quint8(bytes[8]) | (quint8(bytes[9]) << 8));
    if (version != Version && version != BooleanVersion)
        throw DataSetError(invalidFile(fileName, QStringLiteral("versão %1 do formato não suportada").arg(version)));

    const qsizetype body = bytes.size() - CrcBytes;
    const char *tail = bytes.constData() + body;
    const quint32 stored = quint32(quint8(tail[0])) | (quint32(quint8(tail[1])) << 8)
        | (quint32(quint8(tail[2])) << 16) | (quint32(quint8(tail[3])) << 24);
    if (stored != crc32(bytes.constData(), body))
        throw DataSetError(invalidFile(fileName, QStringLiteral("a soma de verificação (CRC-32) não confere; o arquivo está danificado")));

    Reader r(bytes.constData() + HeaderBytes, body - HeaderBytes, fileName);
    DataSetTable table;

    const quint16 nFields = r.u16();
    if (nFields < 1 || nFields > MaxFields)
        r.fail(QStringLiteral("número de campos %1 fora do limite").arg(nFields));
    table.fields.reserve(nFields);
    for (int i = 0; i < nFields; ++i) {
        FieldDef f;
        const quint8 type = r.u8();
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
    const QString badFields = checkFields(table.fields);
    if (!badFields.isEmpty())
        r.fail(badFields);

    const quint16 indexBytes = r.u16();
    if (indexBytes > MaxIndexBytes)
        r.fail(QStringLiteral("lista de campos do índice longa demais"));
    const char *index = r.take(indexBytes);
    if (!decodeUtf8(index, indexBytes, table.indexFieldNames))
        r.fail(QStringLiteral("lista de campos do índice com codificação inválida"));
    for (const QString &name : indexNames(table.indexFieldNames))
        if (!hasField(table.fields, name))
            r.fail(QStringLiteral("o índice cita o campo '%1', que não existe").arg(name));

    const quint32 nRecords = r.u32();
    const qsizetype bitmapBytes = (nFields + 7) / 8;
    // Every record takes at least its bitmap, so the count cannot exceed what is left.
    if (qint64(nRecords) * bitmapBytes > r.left())
        r.fail(QStringLiteral("o arquivo está truncado"));
    if (qint64(nRecords) * nFields > MaxCells)
        r.fail(QStringLiteral("registros demais"));
    table.records.reserve(nRecords);

    const qint64 jdFirst = firstJulianDay();
    const qint64 jdLast = lastJulianDay();
    for (quint32 n = 0; n < nRecords; ++n) {
        const char *bitmap = r.take(bitmapBytes);
        if (nFields % 8 != 0 && (quint8(bitmap[bitmapBytes - 1]) >> (nFields % 8)) != 0)
            r.fail(QStringLiteral("registro %1 com marcas de campo inválidas").arg(n + 1));
        DataSetRecord rec(nFields);
        for (int i = 0; i < nFields; ++i) {
            if (!(quint8(bitmap[i / 8]) & (1 << (i % 8))))
                continue;
            const FieldDef &f = table.fields[i];
            switch (f.type) {
            case FieldType::Integer:
                rec[i] = int(qint32(r.u32()));
                break;
            case FieldType::Boolean: {
                const quint8 b = r.u8();
                if (b > 1)
                    r.fail(QStringLiteral("valor lógico inválido no campo '%1' do registro %2").arg(f.name).arg(n + 1));
                rec[i] = b == 1;
                break;
            }
            case FieldType::Date: {
                const qint64 jd = qint32(r.u32());
                if (jd < jdFirst || jd > jdLast)
                    r.fail(QStringLiteral("data inválida no campo '%1' do registro %2").arg(f.name).arg(n + 1));
                rec[i] = QDate::fromJulianDay(jd);
                break;
            }
            case FieldType::String: {
                const quint16 len = r.u16();
                // A UTF-16 unit takes at most three UTF-8 bytes.
                if (len > 3 * f.size)
                    r.fail(QStringLiteral("texto maior que o campo '%1' no registro %2").arg(f.name).arg(n + 1));
                const char *text = r.take(len);
                QString s;
                if (!decodeUtf8(text, len, s))
                    r.fail(QStringLiteral("texto com codificação inválida no campo '%1' do registro %2").arg(f.name).arg(n + 1));
                if (s.size() > f.size)
                    r.fail(QStringLiteral("texto maior que o campo '%1' no registro %2").arg(f.name).arg(n + 1));
                rec[i] = s;
                break;
            }
            }
        }
        table.records.push_back(std::move(rec));
    }
    if (r.left() != 0)
        r.fail(QStringLiteral("há dados a mais depois do último registro"));
    return table;
}

DataSetTable DataSetFile::load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw DataSetError(QStringLiteral("Arquivo de dados \"%1\" não encontrado.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw DataSetError(QStringLiteral("Não foi possível ler o arquivo de dados \"%1\": %2.").arg(path, file.errorString()));
    if (file.size() > MaxFileBytes)
        throw DataSetError(invalidFile(path, QStringLiteral("o arquivo é grande demais")));
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw DataSetError(QStringLiteral("Não foi possível ler o arquivo de dados \"%1\": %2.").arg(path, file.errorString()));
    if (bytes.size() > MaxFileBytes)
        throw DataSetError(invalidFile(path, QStringLiteral("o arquivo é grande demais")));
    return parse(bytes, path);
}

void DataSetFile::save(const QString &path, const DataSetTable &table)
{
    writeAtomically(path, serialize(table));
}

namespace {

QByteArray temporaryPrefix(const QFileInfo &info)
{
    return '.' + QFile::encodeName(info.fileName()) + ".tmp";
}

} // namespace

int DataSetFile::removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray prefix = temporaryPrefix(info);
    const QDir dir = info.absoluteDir();
    int removed = 0;
    const QStringList names = dir.entryList({QFile::decodeName(prefix) + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        if (!encoded.startsWith(prefix))
            continue;
        const QByteArray suffix = encoded.mid(prefix.size());
        if (suffix.isEmpty() || suffix.size() > 8)
            continue;
        bool hex = true;
        for (char c : suffix)
            hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!hex)
            continue;
        const QByteArray full = QFile::encodeName(dir.absolutePath()) + '/' + encoded;
        struct stat st {};
        if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.constData()) == 0)
            ++removed;
    }
    return removed;
}

void DataSetFile::writeAtomically(const QString &path, const QByteArray &bytes)
{
    const auto fail = [&path](const QString &why) {
        throw DataSetError(QStringLiteral("Não foi possível gravar o arquivo de dados \"%1\": %2.").arg(path, why));
    };
    const auto sysError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };

    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + '/' + temporaryPrefix(info) + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            fail(sysError());
    }
    if (fd < 0)
        fail(QStringLiteral("não foi possível criar um arquivo temporário"));

    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString why = n < 0 ? sysError() : QStringLiteral("gravação incompleta");
            ::close(fd);
            ::unlink(temp.constData());
            fail(why);
        }
        p += n;
        left -= n;
    }
    if (::fdatasync(fd) != 0) {
        const QString why = sysError();
        ::close(fd);
        ::unlink(temp.constData());
        fail(why);
    }
    if (::close(fd) != 0) {
        const QString why = sysError();
        ::unlink(temp.constData());
        fail(why);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const QString why = sysError();
        ::unlink(temp.constData());
        fail(why);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace kvr
