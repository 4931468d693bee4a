#include "platform/Database.h"

#include "platform/DataFolder.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <limits>
#include <vector>

// SQLCipher's header: sqlite3_key() is declared only there (with SQLITE_HAS_CODEC).
#include <sqlite3.h>

namespace kvr {

QString databaseKey()
{
    const QString fromEnv = qEnvironmentVariable("KVR4471_DB_KEY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QSettings settings(QStringLiteral("KVR4471"), QStringLiteral("KVR4471"));
    const QString fromSettings = settings.value(QStringLiteral("database/key")).toString();
    if (!fromSettings.isEmpty())
        return fromSettings;
    return QStringLiteral("regloc");
}

namespace {

QString engineMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        m_text = sql.toUtf8();
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(db, m_text.constData(), int(m_text.size()), &m_stmt, &tail) != SQLITE_OK)
            throw DataSetError(engineMessage(db));
        // One statement per call: whatever follows it may only be blanks and semicolons.
        for (const char *p = tail; p && *p; ++p) {
            if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
                // The destructor does not run for a constructor that throws.
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                throw DataSetError(QStringLiteral("Só um comando SQL pode ser executado de cada vez."));
            }
        }
        if (!m_stmt)
            throw DataSetError(QStringLiteral("Comando SQL vazio."));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(const QVariantList &params)
    {
        const int wanted = sqlite3_bind_parameter_count(m_stmt);
        if (wanted != params.size())
            throw DataSetError(QStringLiteral("O comando SQL espera %1 valor(es) e recebeu %2.")
                                   .arg(wanted).arg(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params.at(i);
            int rc = SQLITE_OK;
            switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
            case QMetaType::UnknownType:
                rc = sqlite3_bind_null(m_stmt, i + 1);
                break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, i + 1, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
            if (rc != SQLITE_OK)
                throw DataSetError(engineMessage(m_db));
        }
    }

    // True while there is a row; throws on failure.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw DataSetError(engineMessage(m_db));
    }

    int columnCount() const { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }

    QVariant column(int i) const
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_column_int64(m_stmt, i);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return QVariant(int(n));
            return QVariant(n);
        }
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i)));
        }
        case SQLITE_BLOB: {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_stmt, i)));
        }
        default:
            return QVariant();
        }
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_text;
};

} // namespace

// ---------------------------------------------------------------- Connection

struct Connection::Impl {
    QString database;
    QString key;
    bool keySet = false;
    sqlite3 *db = nullptr;
};

Connection::Connection(const QString &name, QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    setObjectName(name);
}

Connection::~Connection()
{
    disconnect();
}

void Connection::setDatabase(const QString &fileName)
{
    d->database = fileName;
}

QString Connection::database() const
{
    return d->database;
}

void Connection::setKey(const QString &key)
{
    d->key = key;
    d->keySet = true;
}

void Connection::connect()
{
    if (d->db)
        return;
    const QString name = d->database.isEmpty() ? QString::fromLatin1(kDatabaseFileName) : d->database;
    const QString path = DataFolder::resolve(name);
    const QString shownName = QFileInfo(path).fileName();
    const QByteArray key = (d->keySet ? d->key : databaseKey()).toUtf8();

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DataSetError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(shownName, why));
    }
    // The key goes in before anything reads the file; reading the schema then proves it.
    // A wrong key or a file that is no database fails here, before anything is written.
    if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK
        || sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw DataSetError(QStringLiteral("Não foi possível abrir o banco de dados %1: "
                                          "senha incorreta ou arquivo danificado.").arg(shownName));
    }
    // Another process may hold the file for a moment (normal locking mode): wait for it.
    sqlite3_busy_timeout(db, 10000);
    d->db = db;
}

void Connection::disconnect()
{
    if (!d->db)
        return;
    sqlite3_close_v2(d->db);
    d->db = nullptr;
}

bool Connection::connected() const
{
    return d->db != nullptr;
}

static sqlite3 *requireOpen(sqlite3 *db)
{
    if (!db)
        throw DataSetError(QStringLiteral("O banco de dados não está conectado."));
    return db;
}

void Connection::exec(const QString &sql, const QVariantList &params)
{
    Statement statement(requireOpen(d->db), sql);
    statement.bind(params);
    while (statement.step()) {
    }
}

bool Connection::tableExists(const QString &table) const
{
    Statement statement(requireOpen(d->db),
                        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE;"));
    statement.bind({table});
    return statement.step();
}

sqlite3 *Connection::handle() const
{
    return d->db;
}

// ---------------------------------------------------------------- Query

struct Query::Impl {
    QPointer<Connection> connection;
    QStringList sqlLines;
    QVariantList params;

    bool active = false;
    QStringList columns;
    QHash<QString, int> columnIndex;   // lower-case name -> column
    std::vector<QVariantList> rows;
    int current = -1;
    bool eof = true;

    QString label(const QObject *q) const
    {
        return q->objectName().isEmpty() ? QStringLiteral("consulta") : q->objectName();
    }
};

Query::Query(Connection *connection, const QString &name, QObject *parent)
    : DataSet(parent), d(std::make_unique<Impl>())
{
    d->connection = connection;
    setObjectName(name);
}

Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    d->sqlLines = QStringList{sql};
}

void Query::clearSql()
{
    // A new statement starts without the values bound to the last one.
    d->sqlLines.clear();
    d->params.clear();
}

void Query::addSql(const QString &line)
{
    d->sqlLines.append(line);
}

QString Query::sql() const
{
    return d->sqlLines.join(QLatin1Char('\n'));
}

void Query::setParams(const QVariantList &params)
{
    d->params = params;
}

static Connection *requireConnection(const QPointer<Connection> &connection)
{
    if (!connection)
        throw DataSetError(QStringLiteral("O banco de dados não está conectado."));
    return connection.data();
}

void Query::execSql()
{
    requireConnection(d->connection)->exec(sql(), d->params);
}

void Query::open()
{
    if (d->active)
        return;
    Statement statement(requireOpen(requireConnection(d->connection)->handle()), sql());
    statement.bind(d->params);

    QStringList columns;
    QHash<QString, int> index;
    for (int i = 0; i < statement.columnCount(); ++i)
        columns.append(statement.columnName(i));
    // Walked backwards so that, among columns of the same name, the first one wins.
    for (int i = columns.size() - 1; i >= 0; --i)
        index.insert(columns.at(i).toLower(), i);

    std::vector<QVariantList> rows;
    while (statement.step()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.append(statement.column(i));
        rows.push_back(std::move(row));
    }

    d->columns = std::move(columns);
    d->columnIndex = std::move(index);
    d->rows = std::move(rows);
    d->active = true;
    d->current = d->rows.empty() ? -1 : 0;
    d->eof = d->rows.empty();
    emit dataChanged();
}

void Query::close()
{
    if (!d->active)
        return;
    d->active = false;
    d->rows.clear();
    d->columns.clear();
    d->columnIndex.clear();
    d->current = -1;
    d->eof = true;
    emit dataChanged();
}

void Query::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

bool Query::active() const
{
    return d->active;
}

static void requireActive(bool active, const QString &label)
{
    if (!active)
        throw DataSetError(QStringLiteral("%1: operação não permitida com a consulta fechada.").arg(label));
}

int Query::recordCount() const
{
    requireActive(d->active, d->label(this));
    return int(d->rows.size());
}

void Query::first()
{
    requireActive(d->active, d->label(this));
    d->eof = d->rows.empty();
    if (d->rows.empty())
        return;
    d->current = 0;
    emit afterScroll();
}

void Query::next()
{
    requireActive(d->active, d->label(this));
    if (d->current + 1 < int(d->rows.size())) {
        ++d->current;
        emit afterScroll();
    } else {
        d->eof = true;
    }
}

bool Query::eof() const
{
    requireActive(d->active, d->label(this));
    return d->eof;
}

namespace {

// Compares the cells of one column with the value sought, converting that value once.
class Matcher {
public:
    explicit Matcher(const QVariant &wanted) : m_wanted(wanted)
    {
        if (wanted.isNull())
            return;
        const int type = wanted.metaType().id();
        if (type == QMetaType::QString) {
            m_text = wanted.toString();
            m_number = m_text.trimmed().toLongLong(&m_isNumber);
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            const double x = wanted.toDouble();
            m_number = qint64(x);
            m_isNumber = double(m_number) == x;
            m_text = wanted.toString();
        } else {
            m_number = wanted.toLongLong(&m_isNumber);
            m_text = wanted.toString();
        }
    }

    bool matches(const QVariant &cell) const
    {
        if (cell.isNull() || m_wanted.isNull())
            return cell.isNull() && m_wanted.isNull();
        switch (cell.metaType().id()) {
        case QMetaType::Int:
            return m_isNumber && m_number == cell.toInt();
        case QMetaType::LongLong:
            return m_isNumber && m_number == cell.toLongLong();
        case QMetaType::QString:
            return cell.toString() == m_text;
        default:
            return cell == m_wanted;
        }
    }

private:
    QVariant m_wanted;
    QString m_text;
    qint64 m_number = 0;
    bool m_isNumber = false;
};

} // namespace

bool Query::locate(const QString &field, const QVariant &value)
{
    requireActive(d->active, d->label(this));
    const auto column = d->columnIndex.constFind(field.toLower());
    if (column == d->columnIndex.constEnd())
        throw DataSetError(QStringLiteral("%1: campo '%2' não encontrado.").arg(d->label(this), field));
    const Matcher matcher(value);
    for (int row = 0; row < int(d->rows.size()); ++row) {
        if (matcher.matches(d->rows[row].at(*column))) {
            d->current = row;
            d->eof = false;
            emit afterScroll();
            return true;
        }
    }
    return false;
}

QVariant Query::fieldValue(const QString &field) const
{
    requireActive(d->active, d->label(this));
    if (d->current < 0)
        throw DataSetError(QStringLiteral("%1: não há registro atual.").arg(d->label(this)));
    return valueAt(d->current, field);
}

QStringList Query::fieldNames() const
{
    return d->columns;
}

QVariant Query::valueAt(int row, const QString &field) const
{
    requireActive(d->active, d->label(this));
    const auto column = d->columnIndex.constFind(field.toLower());
    if (column == d->columnIndex.constEnd())
        throw DataSetError(QStringLiteral("%1: campo '%2' não encontrado.").arg(d->label(this), field));
    if (row < 0 || row >= int(d->rows.size()))
        throw DataSetError(QStringLiteral("%1: registro %2 inexistente.").arg(d->label(this)).arg(row + 1));
    return d->rows[row].at(*column);
}

int Query::currentRow() const
{
    return d->active ? d->current : -1;
}

void Query::moveToRow(int row)
{
    requireActive(d->active, d->label(this));
    if (row < 0 || row >= int(d->rows.size()))
        return;
    d->current = row;
    d->eof = false;
    emit afterScroll();
}

} // namespace kvr

#include "moc_Database.cpp"
