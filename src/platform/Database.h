#pragma once
// The local database: an SQLCipher connection, statements with bound parameters,
// and queries that fetch every row into a snapshot with navigation and locate.
#include "platform/DataSet.h"
#include "platform/Error.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace kvr {

class Transaction;
class Statement;

// The database key: $KVR4471_DB_KEY, else "database/key" in the user's
// configuration (QSettings "KVR4471"/"KVR4471"), else the default "regloc".
// An empty value counts as unset: an empty key would leave the file unencrypted.
QString databaseKey();

// The database file of the program, in the data folder.
inline constexpr const char *kDatabaseFileName = "Reg4471.db";

// How long a statement waits for a lock another program holds on the file.
inline constexpr int kDefaultBusyTimeoutMs = 10000;

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString &name = {}, QObject *parent = nullptr);
    ~Connection() override;

    void setDatabase(const QString &fileName);   // bare name: resolved in the data folder
    QString database() const;
    // The key used by connect(); databaseKey() when none was set.
    void setKey(const QString &key);

    // Opened only for reading by connect() (set before it): a missing file is not
    // created, and every statement that would write is refused by the engine.
    void setReadOnly(bool readOnly);

    // How long a statement waits while another program holds the file locked
    // (kDefaultBusyTimeoutMs unless set); the key check at connect() waits too.
    void setBusyTimeout(int milliseconds);

    // Opens (creating an empty file when missing, unless read-only) and keys the
    // database; checks that the key opens it. Connecting while connected does nothing.
    // Throws Error; a lock that outlasts the wait, a wrong key and a file that is no
    // database are each reported as what they are, and the file is left untouched.
    void connect();
    void disconnect();
    bool connected() const;

    // Runs one statement with its values bound as parameters (? placeholders). Inside an
    // open Transaction it is part of it; otherwise it commits on its own. The number of
    // values must match the placeholders. Throws PrimaryKeyError when the primary key
    // refuses the row, Error with the engine's message for any other refusal.
    void exec(const QString &sql, const QVariantList &params = {});
    bool tableExists(const QString &table) const;

    sqlite3 *handle() const;
    // True while a Transaction is open on this connection.
    bool inTransaction() const;

    struct Impl;

private:
    friend class Transaction;
    friend class Statement;
    friend class Query;
    std::unique_ptr<Impl> d;
};

// Begins an IMMEDIATE transaction (the write lock is taken at once, so no other writer
// can slip in between the reads and the writes of the scope); commit() makes it
// durable; leaving the scope without commit() rolls it back, whatever the way out.
// When the database has undone the transaction by itself (a full disk, a trigger or a
// constraint that rolls back), every later statement of the scope and commit() throw:
// nothing of the scope is written. Guards nest: an inner one is a savepoint of the
// outer, rolled back alone.
class Transaction {
public:
    explicit Transaction(Connection *connection);   // throws Error
    ~Transaction();                                  // never throws
    void commit();                                   // throws Error
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    QPointer<Connection> m_connection;
    int m_level = 0;
    quint64 m_serial = 0;
    bool m_done = false;
};

// One statement prepared once and run many times, each time with its own values.
// Throws PrimaryKeyError / Error as Connection::exec does. A statement whose
// connection was closed cannot run again.
class Statement {
public:
    Statement(Connection *connection, const QString &sql);   // throws Error
    ~Statement();
    void exec(const QVariantList &params = {});
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// A query on a connection: SQL text, parameters, and (when opened) a snapshot of every row.
// Also runs statements that return no rows: clearSql, then addSql line by line, then
// execSql.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(Connection *connection, const QString &name = {}, QObject *parent = nullptr);
    ~Query() override;

    void setSql(const QString &sql);
    void clearSql();   // also drops the bound values
    void addSql(const QString &line);
    QString sql() const;
    void setParams(const QVariantList &params);

    // Runs the statement without a result set. Throws Error.
    void execSql();

    // Opening runs the SELECT and fetches every row; the cursor stands on the first row.
    // Opening an open query does nothing. Throws Error.
    void open();
    // Puts rows just written to what the query reads into its snapshot, in place of
    // fetching every row again. `rows` holds them (values in column order) sorted by
    // `before`, the order of the query's ORDER BY with no two rows equal, by which the
    // snapshot is sorted too. As after open(), the cursor stands on the first row and
    // views hear dataChanged(). Throws Error when the query is closed or a row
    // has another number of values than the query has columns.
    using RowOrder = std::function<bool(const QVariantList &, const QVariantList &)>;
    void mergeRows(std::vector<QVariantList> rows, const RowOrder &before);
    void close();
    void setActive(bool on);
    bool active() const override;
    // Closes the query and keeps it closed until releaseHold(): meanwhile open() runs
    // nothing, and it and every operation that needs the query open throw
    // Error(reason), the operator's text of why it is closed and how that ends, in
    // place of the general one.
    void holdClosed(const QString &reason);
    void releaseHold();

    int recordCount() const override;
    void first();
    void next();
    bool eof() const;
    // Exact match on one column (name without regard to case); integer columns compare
    // as numbers (a text of digits matches too). Moves the cursor to the first matching
    // row (after-scroll), leaves it in place when there is none. The first locate on a
    // column indexes it; the index lasts until the query is closed.
    bool locate(const QString &field, const QVariant &value);
    // Column of the current row by name without regard to case: INTEGER as int (qint64
    // when out of its range), REAL as double, TEXT as QString, BLOB as QByteArray, NULL
    // as a null QVariant. Throws Error when closed, when there is no row, or for
    // an unknown column. As with every dataset cursor, next() on the last row sets eof() and
    // leaves that row current.
    QVariant fieldValue(const QString &field) const;

    // The same by position, for loops that resolve the names once: fieldIndex is the
    // column of a name without regard to case (-1 when there is none); a row or a
    // column outside the snapshot is an Error.
    int fieldIndex(const QString &field) const;
    QVariant valueAt(int row, int column) const;

    // DataSet
    QStringList fieldNames() const override;
    QVariant valueAt(int row, const QString &field) const override;
    int currentRow() const override;
    void moveToRow(int row) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kvr
