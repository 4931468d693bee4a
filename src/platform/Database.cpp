#include "platform/Database.h"

#include "platform/DataFolder.h"
#include "platform/FailureText.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <vector>

// SQLCipher's header: sqlite3_key() is declared only there (with SQLITE_HAS_CODEC).
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

// The kind of a failure of the engine on the database at `path`. Writing makes files
// beside the database (its journal), so a folder this user may not write makes the
// engine fail to open one; what it reports then (it cannot open a file, often with
// the errno of a later look for the journal: "no such file") is told as what it is.
FailureKind engineFailureKind(const QString &path, int rc, int systemErrno)
{
    const FailureKind kind = failureKindOfEngine(rc, systemErrno);
    const int primary = rc & 0xFF;
    if (primary != SQLITE_CANTOPEN && primary != SQLITE_IOERR && primary != SQLITE_READONLY)
        return kind;
    const QString folder = QFileInfo(path).absolutePath();
    // As this process may (its effective user and capabilities), not its real user.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0)
        return kind;
    if (errno == EROFS)
        return FailureKind::ReadOnly;
    if (errno == EACCES || errno == EPERM)
        return FailureKind::FolderNotWritable;
    return kind;
}

// The operator's text for a failure the engine has just reported on db (result code rc).
QString refusal(sqlite3 *db, int rc, const QString &consequence = {})
{
    const QString path = QFile::decodeName(sqlite3_db_filename(db, "main"));
    return failureText(QStringLiteral("O banco de dados %1 recusou a operação").arg(QFileInfo(path).fileName()),
                       engineFailureKind(path, rc, sqlite3_system_errno(db)), engineMessage(db), consequence);
}

// A prepared statement that finalizes itself.
class Prepared {
public:
    Prepared(sqlite3 *db, const QString &sql) : m_db(db)
    {
        m_text = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, m_text.constData(), int(m_text.size()), &m_stmt, &tail);
        if (rc != SQLITE_OK)
            throw Error(refusal(db, rc));
        // One statement per call: whatever follows it may only be blanks and semicolons.
        for (const char *p = tail; p && *p; ++p) {
            if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
                // The destructor does not run for a constructor that throws.
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                throw Error(QStringLiteral("Só um comando SQL pode ser executado de cada vez."));
            }
        }
        if (!m_stmt)
            throw Error(QStringLiteral("Comando SQL vazio."));
    }
    ~Prepared() { sqlite3_finalize(m_stmt); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;

    // Ends the last run (and its locks); the statement can run again. The values stay
    // bound until the next run binds all of its own (bind() takes one per parameter).
    void reset() { sqlite3_reset(m_stmt); }

    void bind(const QVariantList &params)
    {
        const int wanted = sqlite3_bind_parameter_count(m_stmt);
        if (wanted != params.size())
            throw Error(QStringLiteral("O comando SQL espera %1 valor(es) e recebeu %2.")
                                   .arg(wanted).arg(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params.at(i);
            int rc = SQLITE_OK;
            switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
            case QMetaType::UnknownType:
                rc = sqlite3_bind_null(m_stmt, i + 1);
                break;
            case QMetaType::Int:   // the usual value: read as it is held, no conversion
                rc = sqlite3_bind_int(m_stmt, i + 1, *static_cast<const int *>(v.constData()));
                break;
            case QMetaType::Bool:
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
                throw Error(refusal(m_db, rc));
        }
    }

    // SQLITE_ROW, SQLITE_DONE or the (extended) error code.
    int step() { return sqlite3_step(m_stmt); }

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

// Why the database file could not be opened, for the operator: a lock another program
// held past the wait, a key that does not open it (or a file that is no database),
// a folder without permission, ... Start-up goes on without the database: trying
// again means starting the program again.
QString openRefusal(const QString &path, int rc, int systemErrno, const QString &engineText)
{
    return failureText(QStringLiteral("Não foi possível abrir o banco de dados %1").arg(QFileInfo(path).fileName()),
                       engineFailureKind(path, rc, systemErrno), engineText,
                       QStringLiteral("O programa segue sem o banco de dados: depois de resolver, saia do programa e "
                                      "abra-o outra vez."));
}

const QString &undoneMessage()
{
    static const QString text = QStringLiteral("A transação foi desfeita pelo banco de dados: nada do que ela "
                                               "continha foi gravado.");
    return text;
}

} // namespace

// ---------------------------------------------------------------- Connection

struct Statement::Impl {
    QPointer<Connection> connection;
    std::unique_ptr<Prepared> prepared;   // finalized when the connection closes
};

struct Connection::Impl {
    QString database;
    QString key;
    bool keySet = false;
    bool readOnly = false;
    int busyTimeout = kDefaultBusyTimeoutMs;
    sqlite3 *db = nullptr;

    int depth = 0;          // open Transaction guards
    bool undone = false;    // the engine rolled back the transaction of the open guards
    quint64 serial = 0;     // one per outermost transaction and per disconnection
    std::vector<Statement::Impl *> statements;

    sqlite3 *handle() const
    {
        if (!db)
            throw Error(databaseClosedText());
        return db;
    }

    // The handle for a statement about to run: inside a transaction the engine has
    // undone, nothing runs (it would commit on its own, outside the transaction).
    sqlite3 *forRun() const
    {
        sqlite3 *h = handle();
        if (depth > 0 && undone)
            throw Error(undoneMessage());
        return h;
    }

    // After a statement ran (or failed): notes whether the engine left the transaction.
    void noteState()
    {
        if (depth > 0 && sqlite3_get_autocommit(db))
            undone = true;
    }

    // Raises the failure of a run: the primary key's refusal on its own, every other
    // failure as a plain error; a failure that undid the whole transaction says so.
    [[noreturn]] void fail(int rc)
    {
        const bool wasUndone = undone;
        noteState();
        const bool undoneNow = undone && !wasUndone;
        const QString message = refusal(db, rc, undoneNow ? undoneMessage() : QString());
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY && !undoneNow)
            throw PrimaryKeyError(message);
        throw Error(message);
    }

    // Runs a prepared statement to its end, discarding any rows.
    void run(Prepared &statement)
    {
        for (;;) {
            const int rc = statement.step();
            if (rc == SQLITE_ROW)
                continue;
            if (rc != SQLITE_DONE)
                fail(rc);
            break;
        }
        noteState();
    }

    // A control statement of a transaction; returns the engine's message on failure.
    QString control(const char *sql) const
    {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return {};
        return refusal(db, rc);
    }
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

void Connection::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

void Connection::setBusyTimeout(int milliseconds)
{
    d->busyTimeout = milliseconds;
    if (d->db)
        sqlite3_busy_timeout(d->db, milliseconds);
}

void Connection::connect()
{
    if (d->db)
        return;
    const QString name = d->database.isEmpty() ? QString::fromLatin1(kDatabaseFileName) : d->database;
    const QString path = DataFolder::resolve(name);
    const QString shownName = QFileInfo(path).fileName();
    const QByteArray key = (d->keySet ? d->key : databaseKey()).toUtf8();

    // The database is written in place: a link or a pipe in its place is refused
    // without being opened (the engine would write a link's target). A folder is the
    // engine's to refuse: it cannot open one.
    const FileKind kind = fileKindAt(path);
    if (kind == FileKind::SymbolicLink || kind == FileKind::NamedPipe || kind == FileKind::Device
        || kind == FileKind::Socket)
        throw Error(
            failureText(QStringLiteral("Não foi possível abrir o banco de dados %1").arg(shownName), refusedKind(kind), {}));

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   d->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(rc));
        const int systemErrno = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        throw Error(openRefusal(path, rc, systemErrno, why));
    }
    // Another process may hold the file for a moment (normal locking mode): every
    // statement waits for it, the first one (the key check) included.
    sqlite3_busy_timeout(db, d->busyTimeout);
    // Failures carry their precise cause (the primary key's refusal among them).
    sqlite3_extended_result_codes(db, 1);
    // The key goes in before anything reads the file; reading the schema then proves it.
    // A wrong key or a file that is no database fails here, before anything is written.
    int check = sqlite3_key(db, key.constData(), int(key.size()));
    if (check == SQLITE_OK)
        check = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (check != SQLITE_OK) {
        const QString why = engineMessage(db);
        const int systemErrno = sqlite3_system_errno(db);
        sqlite3_close_v2(db);
        throw Error(openRefusal(path, check, systemErrno, why));
    }
    d->db = db;
}

void Connection::disconnect()
{
    if (!d->db)
        return;
    // Closing rolls back an open transaction; its guards and statements go with it.
    for (Statement::Impl *statement : d->statements) {
        statement->prepared.reset();
        statement->connection = nullptr;
    }
    d->statements.clear();
    d->depth = 0;
    d->undone = false;
    ++d->serial;
    sqlite3_close_v2(d->db);
    d->db = nullptr;
}

bool Connection::connected() const
{
    return d->db != nullptr;
}

void Connection::exec(const QString &sql, const QVariantList &params)
{
    Prepared statement(d->forRun(), sql);
    statement.bind(params);
    d->run(statement);
}

bool Connection::tableExists(const QString &table) const
{
    Prepared statement(d->forRun(),
                       QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE;"));
    statement.bind({table});
    const int rc = statement.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        d->fail(rc);
    return rc == SQLITE_ROW;
}

sqlite3 *Connection::handle() const
{
    return d->db;
}

bool Connection::inTransaction() const
{
    return d->depth > 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection *connection) : m_connection(connection)
{
    if (!connection)
        throw Error(databaseClosedText());
    Connection::Impl &c = *connection->d;
    c.forRun();
    m_level = c.depth + 1;
    QString failure;
    if (m_level == 1) {
        failure = c.control("BEGIN IMMEDIATE;");
    } else {
        failure = c.control(QStringLiteral("SAVEPOINT kvr_%1;").arg(m_level).toUtf8().constData());
    }
    if (!failure.isEmpty())
        throw Error(failure);
    if (m_level == 1) {
        ++c.serial;
        c.undone = false;
    }
    c.depth = m_level;
    m_serial = c.serial;
}

Transaction::~Transaction()
{
    if (m_done || !m_connection)
        return;
    Connection::Impl &c = *m_connection->d;
    if (!c.db || c.serial != m_serial || c.depth != m_level)
        return;   // closed with its connection, or left already
    // Nothing to undo when the engine has rolled back by itself.
    if (!c.undone && !sqlite3_get_autocommit(c.db)) {
        if (m_level == 1) {
            c.control("ROLLBACK;");
        } else {
            const QByteArray name = QByteArray::number(m_level);
            c.control(("ROLLBACK TO kvr_" + name + "; RELEASE kvr_" + name + ";").constData());
        }
    }
    c.depth = m_level - 1;
    if (c.depth == 0)
        c.undone = false;
}

void Transaction::commit()
{
    if (m_done)
        throw Error(QStringLiteral("A transação já foi encerrada."));
    if (!m_connection || !m_connection->d->db || m_connection->d->serial != m_serial) {
        m_done = true;
        throw Error(undoneMessage());
    }
    Connection::Impl &c = *m_connection->d;
    if (c.depth != m_level)
        throw Error(QStringLiteral("A transação não pode terminar antes das que foram abertas dentro dela."));
    c.noteState();
    if (c.undone) {
        m_done = true;
        c.depth = m_level - 1;
        if (c.depth == 0)
            c.undone = false;
        throw Error(undoneMessage());
    }
    // A commit that fails leaves the transaction open: the destructor rolls it back.
    const QString failure = m_level == 1
        ? c.control("COMMIT;")
        : c.control(QStringLiteral("RELEASE kvr_%1;").arg(m_level).toUtf8().constData());
    if (!failure.isEmpty())
        throw Error(failure);
    m_done = true;
    c.depth = m_level - 1;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection *connection, const QString &sql) : d(std::make_unique<Impl>())
{
    if (!connection)
        throw Error(databaseClosedText());
    d->prepared = std::make_unique<Prepared>(connection->d->handle(), sql);
    d->connection = connection;
    connection->d->statements.push_back(d.get());
}

Statement::~Statement()
{
    if (d->connection) {
        auto &list = d->connection->d->statements;
        list.erase(std::remove(list.begin(), list.end(), d.get()), list.end());
    }
}

void Statement::exec(const QVariantList &params)
{
    if (!d->connection || !d->prepared)
        throw Error(databaseClosedText());
    Connection::Impl &c = *d->connection->d;
    c.forRun();
    Prepared &statement = *d->prepared;
    // Reset after the run, failed or not: a statement left running would hold its
    // locks. So each run finds it reset, with no values bound.
    struct Rewind {
        Prepared &p;
        ~Rewind() { p.reset(); }
    } rewind{statement};
    statement.bind(params);
    c.run(statement);
}

// ---------------------------------------------------------------- Query

namespace {

// The rows of one column by value, for locate: the first row of every number (integer
// cells), of every text (text cells) and of null; the rows of any other type are
// compared one by one, as they are rare (REAL and BLOB columns).
struct ColumnIndex {
    QHash<qint64, int> numbers;
    QHash<QString, int> texts;
    int firstNull = -1;
    std::vector<int> others;
};

} // namespace

struct Query::Impl {
    QPointer<Connection> connection;
    QStringList sqlLines;
    QVariantList params;

    bool active = false;
    QString heldClosed;   // why the query is kept closed; empty while it may open
    QStringList columns;
    QHash<QString, int> columnIndex;   // lower-case name -> column
    std::vector<QVariantList> rows;
    std::unordered_map<int, ColumnIndex> locateIndex;   // column -> index, built on first locate
    int current = -1;
    bool eof = true;

    QString label(const QObject *q) const
    {
        return q->objectName().isEmpty() ? QStringLiteral("consulta") : q->objectName();
    }
    void requireActive(const QObject *q) const
    {
        if (active)
            return;
        if (!heldClosed.isEmpty())
            throw Error(heldClosed);
        throw Error(closedQueryText(label(q)));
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

namespace {

Connection *requireConnection(const QPointer<Connection> &connection)
{
    if (!connection)
        throw Error(databaseClosedText());
    return connection.data();
}

} // namespace

void Query::execSql()
{
    requireConnection(d->connection)->exec(sql(), d->params);
}

void Query::open()
{
    if (d->active)
        return;
    if (!d->heldClosed.isEmpty())
        throw Error(d->heldClosed);
    Connection::Impl &c = *requireConnection(d->connection)->d;
    Prepared statement(c.forRun(), sql());
    statement.bind(d->params);

    QStringList columns;
    QHash<QString, int> index;
    for (int i = 0; i < statement.columnCount(); ++i)
        columns.append(statement.columnName(i));
    // Walked backwards so that, among columns of the same name, the first one wins.
    for (int i = columns.size() - 1; i >= 0; --i)
        index.insert(columns.at(i).toLower(), i);

    std::vector<QVariantList> rows;
    for (;;) {
        const int rc = statement.step();
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            c.fail(rc);
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.append(statement.column(i));
        rows.push_back(std::move(row));
    }

    c.noteState();
    d->columns = std::move(columns);
    d->columnIndex = std::move(index);
    d->rows = std::move(rows);
    d->locateIndex.clear();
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
    d->locateIndex.clear();
    d->columns.clear();
    d->columnIndex.clear();
    d->current = -1;
    d->eof = true;
    emit dataChanged();
}

void Query::holdClosed(const QString &reason)
{
    close();
    d->heldClosed = reason;
}

void Query::releaseHold()
{
    d->heldClosed.clear();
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

void Query::mergeRows(std::vector<QVariantList> rows, const RowOrder &before)
{
    d->requireActive(this);
    for (const QVariantList &row : rows)
        if (row.size() != d->columns.size())
            throw Error(QStringLiteral("%1: registro com %2 valor(es) para %3 coluna(s).")
                                   .arg(d->label(this)).arg(row.size()).arg(d->columns.size()));
    std::vector<QVariantList> merged;
    merged.reserve(d->rows.size() + rows.size());
    std::merge(std::make_move_iterator(d->rows.begin()), std::make_move_iterator(d->rows.end()),
               std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
               std::back_inserter(merged), before);
    d->rows = std::move(merged);
    d->locateIndex.clear();
    d->current = d->rows.empty() ? -1 : 0;
    d->eof = d->rows.empty();
    emit dataChanged();
}

int Query::recordCount() const
{
    d->requireActive(this);
    return int(d->rows.size());
}

void Query::first()
{
    d->requireActive(this);
    d->eof = d->rows.empty();
    if (d->rows.empty())
        return;
    d->current = 0;
    emit afterScroll();
}

void Query::next()
{
    d->requireActive(this);
    if (d->current + 1 < int(d->rows.size())) {
        ++d->current;
        emit afterScroll();
    } else {
        d->eof = true;
    }
}

bool Query::eof() const
{
    d->requireActive(this);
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

    bool wantsNull() const { return m_wanted.isNull(); }
    bool isNumber() const { return m_isNumber; }
    qint64 number() const { return m_number; }
    const QString &text() const { return m_text; }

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

ColumnIndex buildIndex(const std::vector<QVariantList> &rows, int column)
{
    ColumnIndex index;
    index.numbers.reserve(qsizetype(rows.size()));
    // Walked backwards so that the first row of each value is the one kept.
    for (int row = int(rows.size()) - 1; row >= 0; --row) {
        const QVariant &cell = rows[row].at(column);
        if (cell.isNull()) {
            index.firstNull = row;
            continue;
        }
        switch (cell.metaType().id()) {
        case QMetaType::Int:
            index.numbers.insert(cell.toInt(), row);
            break;
        case QMetaType::LongLong:
            index.numbers.insert(cell.toLongLong(), row);
            break;
        case QMetaType::QString:
            index.texts.insert(cell.toString(), row);
            break;
        default:
            index.others.push_back(row);
            break;
        }
    }
    std::reverse(index.others.begin(), index.others.end());
    return index;
}

} // namespace

bool Query::locate(const QString &field, const QVariant &value)
{
    d->requireActive(this);
    const auto column = d->columnIndex.constFind(field.toLower());
    if (column == d->columnIndex.constEnd())
        throw Error(QStringLiteral("%1: campo '%2' não encontrado.").arg(d->label(this), field));
    auto built = d->locateIndex.find(*column);
    if (built == d->locateIndex.end())
        built = d->locateIndex.emplace(*column, buildIndex(d->rows, *column)).first;
    const ColumnIndex &index = built->second;

    // The first row that matches, as a walk from the top would find it.
    const Matcher matcher(value);
    int found = -1;
    const auto consider = [&found](int row) {
        if (row >= 0 && (found < 0 || row < found))
            found = row;
    };
    if (matcher.wantsNull()) {
        consider(index.firstNull);
    } else {
        if (matcher.isNumber())
            consider(index.numbers.value(matcher.number(), -1));
        consider(index.texts.value(matcher.text(), -1));
        for (int row : index.others) {
            if (found >= 0 && row > found)
                break;
            if (matcher.matches(d->rows[row].at(*column))) {
                consider(row);
                break;
            }
        }
    }
    if (found < 0)
        return false;
    d->current = found;
    d->eof = false;
    emit afterScroll();
    return true;
}

QVariant Query::fieldValue(const QString &field) const
{
    d->requireActive(this);
    if (d->current < 0)
        throw Error(QStringLiteral("%1: não há registro atual.").arg(d->label(this)));
    return valueAt(d->current, field);
}

QStringList Query::fieldNames() const
{
    return d->columns;
}

QVariant Query::valueAt(int row, const QString &field) const
{
    d->requireActive(this);
    const auto column = d->columnIndex.constFind(field.toLower());
    if (column == d->columnIndex.constEnd())
        throw Error(QStringLiteral("%1: campo '%2' não encontrado.").arg(d->label(this), field));
    if (row < 0 || row >= int(d->rows.size()))
        throw Error(QStringLiteral("%1: registro %2 inexistente.").arg(d->label(this)).arg(row + 1));
    return d->rows[row].at(*column);
}

int Query::fieldIndex(const QString &field) const
{
    return d->columnIndex.value(field.toLower(), -1);
}

QVariant Query::valueAt(int row, int column) const
{
    d->requireActive(this);
    if (row < 0 || row >= int(d->rows.size()) || column < 0 || column >= d->columns.size())
        throw Error(QStringLiteral("%1: registro %2, coluna %3 inexistente.").arg(d->label(this)).arg(row + 1).arg(column + 1));
    return d->rows[row].at(column);
}

int Query::currentRow() const
{
    return d->active ? d->current : -1;
}

void Query::moveToRow(int row)
{
    d->requireActive(this);
    if (row < 0 || row >= int(d->rows.size()))
        return;
    d->current = row;
    d->eof = false;
    emit afterScroll();
}

} // namespace kvr

#include "moc_Database.cpp"
