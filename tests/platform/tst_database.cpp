/*
 * Exercises the database layer through Qt Test: a keyed Connection opened in the data folder,
 * Query snapshots with a cursor, locate and mergeRows, a Statement prepared once and run many
 * times, and Transaction guards that nest and roll back. Before each slot, init empties the
 * temporary data folder, and settings go to a second temporary folder, so every test makes
 * Reg4471.db afresh. Failures are checked as Error messages: a Portuguese sentence naming the
 * file, then a technical detail line carrying the engine's text. Started with --crash-child and a
 * folder, the same executable becomes the writer that survivesAKilledWriter kills, so main must
 * dispatch before Qt Test handles the arguments.
 */
#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "platform/FailureText.h"
#include "support/Files.h"
#include "support/HeldDatabaseLock.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <cstring>

using namespace kvr;

namespace {

// VALIDADAS is keyed by NUMERO alone. Several tests rely on that key to make a UNIQUE failure with
// card 7, which makeDatabase stores.
const QString kCreateValidadas = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS VALIDADAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, PRIMARY KEY(NUMERO));");
// MASTER has no key, so repeated inserts add rows. makeDatabase puts exactly one row in it, and
// the tests count on that.
const QString kCreateMaster = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS MASTER (CLIENTE CHAR(60), CAPRESENTA CHAR(80));");

// Lists only files, hidden ones included, sorted by name. Listings taken before and after a failed
// open therefore show any file the engine left behind. Folders are not listed, such as the one the
// folder row of failuresAreToldInPortuguese makes.
QStringList folderListing(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The child of the crash test: inserts rows one statement at a time and prints the
// number of every committed row, until it is killed.
int crashChild(const QString &dir)
{
    // Points the data folder at the parent's temporary folder before any Connection exists. No
    // setKey is called below, so the key has to come from the environment the parent sets.
    DataFolder::init(dir);
    try {
        Connection db;
        db.connect();
        // The table outlives each round. Only the first child creates it, and later children
        // continue from the rows already stored.
        if (!db.tableExists(QStringLiteral("CRASH")))
            db.exec(QStringLiteral("CREATE TABLE CRASH (N INTEGER PRIMARY KEY, TEXTO CHAR(40));"));
        Query last(&db);
        last.setSql(QStringLiteral("SELECT count(*) AS C FROM CRASH;"));
        last.open();
        // n starts at the stored row count, so when there are no gaps the next N is count plus
        // one. For example, 120 stored rows make this round's first insert N=121. The alias C is
        // read as c, which relies on field lookup ignoring case.
        qint64 n = last.fieldValue(QStringLiteral("c")).toLongLong();
        // The parent waits for this line before its random delay starts. The kill therefore comes
        // only after the connection is open and the table exists.
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) {
            ++n;
            // Each exec runs outside any transaction, so every row commits on its own before its
            // number is printed.
            db.exec(QStringLiteral("INSERT INTO CRASH (N, TEXTO) VALUES (?, ?);"),
                    {n, QStringLiteral("linha %1").arg(n)});
            // A number is printed only after exec has returned, so every number the parent reads
            // belongs to a committed row. Flushing at once keeps committed numbers from waiting in
            // the stdout buffer when the kill comes.
            std::printf("%lld\n", static_cast<long long>(n));
            std::fflush(stdout);
        }
    } catch (const Error &e) {
        // A failure ends the child with status 1 and the message on stderr. The parent then sees a
        // normal exit instead of CrashExit, or shows this text when its wait for ready fails.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

// Two temporary folders live for the whole run. m_dir is the data folder that holds Reg4471.db,
// and m_settingsDir takes all user-scope settings so the real configuration is never touched.
class TestDatabase : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;

    // This is the file a Connection uses when no database is set. Error messages name it as
    // Reg4471.db.
    QString dbPath() const { return m_dir.filePath(QStringLiteral("Reg4471.db")); }

    // A keyed database with VALIDADAS and MASTER and a few rows.
    void makeDatabase(const QString &key)
    {
        // The Connection is local and goes away when makeDatabase returns. Tests then open the
        // file again through their own connection, with the key they choose.
        Connection db;
        db.setKey(key);
        db.connect();
        db.exec(kCreateValidadas);
        db.exec(kCreateMaster);
        db.exec(QStringLiteral("INSERT INTO MASTER (CLIENTE,CAPRESENTA) VALUES(\"Clube\",\"ImagemSorteio.jpg\");"));
        // Card 7 with DIGITO 1, LOTE 2 and LAN 1. Refused statements must leave it intact, and key
        // tests collide with it.
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"), {7, 1, 2, 1});
    }

    // Counts through the given connection. Passing the second connection lets the transaction
    // tests tell committed rows from rows still inside a guard.
    static qint64 countOf(Connection &db, const QString &table)
    {
        Query count(&db);
        count.setSql(QStringLiteral("SELECT count(*) AS N FROM %1;").arg(table));
        count.open();
        return count.fieldValue(QStringLiteral("N")).toLongLong();
    }

private slots:
    void initTestCase()
    {
        // Both folders must exist before any slot runs, since everything the tests write goes
        // under them.
        QVERIFY(m_dir.isValid());
        QVERIFY(m_settingsDir.isValid());
        // Never read or write the user's real configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        // Clears any key inherited from the shell. Connections without setKey, and the default-key
        // row, then see no key from outside.
        qunsetenv("KVR4471_DB_KEY");
    }

    void init()
    {
        // Runs before each slot and each data row. It re-points the data folder and deletes every
        // file in it, so each test starts with no Reg4471.db.
        DataFolder::init(m_dir.path());
        for (const QString &name : folderListing(m_dir.path()))
            QFile::remove(m_dir.filePath(name));
    }

    // A null QString leaves a source unset. The last row sets both sources to empty text and
    // expects the default key, so an empty value counts as unset.
    void keyComesFromEnvironmentThenSettingsThenDefault_data()
    {
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QString() << QString() << "regloc";
        QTest::newRow("setting") << QString() << "chave-do-arquivo" << "chave-do-arquivo";
        QTest::newRow("environment wins") << "chave-do-ambiente" << "chave-do-arquivo" << "chave-do-ambiente";
        QTest::newRow("empty values are unset") << "" << "" << "regloc";
    }
    void keyComesFromEnvironmentThenSettingsThenDefault()
    {
        QFETCH(QString, env);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        {
            // Opened in its own scope, so the value is written out when this QSettings object is
            // destroyed and databaseKey reads it through another object.
            QSettings settings(QStringLiteral("KVR4471"), QStringLiteral("KVR4471"));
            // The settings file must lie inside the redirected folder, or the test would write to
            // the user's real settings.
            QVERIFY(settings.fileName().startsWith(m_settingsDir.path()));
            if (setting.isNull())
                settings.remove(QStringLiteral("database/key"));
            else
                settings.setValue(QStringLiteral("database/key"), setting);
        }
        if (env.isNull())
            qunsetenv("KVR4471_DB_KEY");
        else
            qputenv("KVR4471_DB_KEY", env.toUtf8());
        // The key is read once, with both sources in place. Both sources are cleared before the
        // comparison, so a failing row leaves nothing for the next row.
        const QString key = databaseKey();
        qunsetenv("KVR4471_DB_KEY");
        QSettings(QStringLiteral("KVR4471"), QStringLiteral("KVR4471")).remove(QStringLiteral("database/key"));
        QCOMPARE(key, expected);
    }

    void createsAnEncryptedFileThatReopensWithItsKey()
    {
        // The key used here is also the default key from the first data row. That lets the
        // connection below open the file without setKey.
        makeDatabase(QStringLiteral("regloc"));

        const QByteArray bytes = fileBytes(dbPath());
        // At least 1024 bytes were written, so the missing header and missing text below are
        // checked against real content rather than an empty file.
        QVERIFY(bytes.size() >= 1024);
        // A plain engine file begins with this header. Its absence, together with the missing
        // MASTER text, shows the content is not stored in the clear.
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains("ImagemSorteio.jpg"));

        // Without the key the engine sees no database at all.
        sqlite3 *plain = nullptr;
        // The read-only open succeeds because the engine reads nothing yet. SQLITE_NOTADB appears
        // only at the first statement, when the first page is read without the key.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(dbPath()).constData(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_NOTADB);
        sqlite3_close(plain);

        // The default key (no setKey) is the one it was made with.
        Connection db;
        db.setDatabase(QStringLiteral("c:reg4471.DB"));   // the data folder's file, whatever the case
        db.connect();
        QVERIFY(db.connected());
        db.connect();   // connecting again does nothing
        // Table names are matched without case: the table was created as VALIDADAS and is found as
        // validadas. Field names behave the same way, as the CApresenta read shows.
        QVERIFY(db.tableExists(QStringLiteral("validadas")));
        Query q(&db);
        q.setSql(QStringLiteral("SELECT * FROM MASTER;"));
        q.open();
        QCOMPARE(q.fieldValue(QStringLiteral("CApresenta")).toString(), QStringLiteral("ImagemSorteio.jpg"));
    }

    // Read-only: the rows are read, a write is refused, and the file stays as it was;
    // a missing file is refused, not made.
    void readOnlyReadsAndWritesNothing()
    {
        {
            // With read-only set and no file present, connect must throw and the folder must stay
            // empty. Read-only mode never creates the file.
            Connection none;
            none.setReadOnly(true);
            QVERIFY_THROWS_EXCEPTION(Error, none.connect());
            QVERIFY(folderListing(m_dir.path()).isEmpty());
        }
        makeDatabase(QStringLiteral("regloc"));
        // The bytes and the listing are taken before the read-only session and compared after its
        // scope ends.
        const QByteArray before = fileBytes(dbPath());
        const QStringList listing = folderListing(m_dir.path());
        {
            Connection db;
            db.setReadOnly(true);
            db.connect();
            Query q(&db);
            q.setSql(QStringLiteral("SELECT * FROM MASTER;"));
            q.open();
            QCOMPARE(q.fieldValue(QStringLiteral("CLIENTE")).toString(), QStringLiteral("Clube"));
            // In read-only mode a write through exec is refused, both an UPDATE with a bound value
            // and a schema change.
            QVERIFY_THROWS_EXCEPTION(Error, db.exec(QStringLiteral("UPDATE MASTER SET CLIENTE=?;"), {QStringLiteral("x")}));
            QVERIFY_THROWS_EXCEPTION(Error, db.exec(QStringLiteral("CREATE TABLE OUTRA (A INTEGER);")));
        }
        QCOMPARE(fileBytes(dbPath()), before);
        QCOMPARE(folderListing(m_dir.path()), listing);
    }

    void aFileThatDoesNotOpenIsReportedAndLeftUntouched_data()
    {
        QTest::addColumn<QString>("contents");   // "keyed", "plain" or the bytes of a text file
        QTest::addColumn<QString>("key");
        QTest::newRow("wrong key") << "keyed" << "outra";
        QTest::newRow("plain database") << "plain" << "regloc";
        QTest::newRow("not a database") << "Isto não é um banco de dados.\n" << "regloc";
    }
    void aFileThatDoesNotOpenIsReportedAndLeftUntouched()
    {
        QFETCH(QString, contents);
        QFETCH(QString, key);
        if (contents == QLatin1String("keyed")) {
            makeDatabase(QStringLiteral("regloc"));
        } else if (contents == QLatin1String("plain")) {
            sqlite3 *plain = nullptr;
            // sqlite3_open without a key makes an ordinary database, which the keyed Connection
            // must refuse just like a foreign file.
            QCOMPARE(sqlite3_open(QFile::encodeName(dbPath()).constData(), &plain), SQLITE_OK);
            QCOMPARE(sqlite3_exec(plain, "CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(plain);
        } else {
            QFile f(dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Writes the text bytes only. The file is closed when f leaves the branch, before the
            // bytes are read back.
            f.write(contents.toUtf8());
        }
        const QByteArray before = fileBytes(dbPath());
        const QStringList listing = folderListing(m_dir.path());

        Connection db;
        db.setKey(key);
        try {
            db.connect();
            QFAIL("the database opened");
        } catch (const Error &e) {
            // All three rows expect one message: the file is not this system's database, or the
            // key does not open it. The engine gives the same detail text for each row, and the
            // end of the message is checked against that text.
            QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados Reg4471.db: o arquivo "
                                                           "não é um banco de dados deste sistema, ou a chave do banco "
                                                           "de dados não o abre.")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("\n\nDetalhe técnico: file is encrypted or is not a database")), qPrintable(e.message()));
        }
        // A failed connect leaves the connection closed. exec on it throws, so no table is created
        // in a file that could not be read.
        QVERIFY(!db.connected());
        QVERIFY_THROWS_EXCEPTION(Error, db.exec(kCreateValidadas));
        // Neither the bytes nor the file listing may change, so a failed open leaves no side file.
        QCOMPARE(fileBytes(dbPath()), before);
        QCOMPARE(folderListing(m_dir.path()), listing);
    }

    // Another program holding the file locked when the connection opens: a lock
    // released within the wait is waited for; one held past it is reported as a lock,
    // not as a wrong key, and the file is left untouched.
    void aLockAtOpeningIsWaitedForOrReportedAsALock_data()
    {
        QTest::addColumn<int>("holdMs");   // negative: past the wait
        QTest::addColumn<int>("waitMs");   // 0: the default wait
        // The lock is held for 400 ms against the default wait. Connect must succeed by waiting,
        // so this row needs a default wait longer than 400 ms.
        QTest::newRow("released within the wait") << 400 << 0;
        // The lock is never released, because the hold is negative, and the connection gives up
        // after 300 ms.
        QTest::newRow("held past the wait") << -1 << 300;
    }
    void aLockAtOpeningIsWaitedForOrReportedAsALock()
    {
        QFETCH(int, holdMs);
        QFETCH(int, waitMs);
        makeDatabase(QStringLiteral("regloc"));
        const QByteArray before = fileBytes(dbPath());

        Connection db;
        db.setKey(QStringLiteral("regloc"));
        // Zero keeps the connection's default busy wait.
        if (waitMs > 0)
            db.setBusyTimeout(waitMs);
        // A second holder of the file's lock, opened with the same key. held() must be true before
        // connecting, or the row would test nothing.
        HeldDatabaseLock other(dbPath(), QStringLiteral("regloc"), std::chrono::milliseconds(holdMs));
        QVERIFY2(other.held(), qPrintable(other.error()));
        if (holdMs >= 0) {
            db.connect();
            // Once the lock is gone, the single card from makeDatabase can be read.
            QCOMPARE(countOf(db, QStringLiteral("VALIDADAS")), qint64(1));
            return;
        }
        try {
            db.connect();
            QFAIL("the database opened under the lock");
        } catch (const Error &e) {
            // The lock case gets its own sentence, telling the operator to close the other
            // program, rather than the wrong-key sentence.
            QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados Reg4471.db: o arquivo "
                                                           "está em uso por outro programa. Feche o outro programa")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("\n\nDetalhe técnico: database is locked")), qPrintable(e.message()));
        }
        // A refused open under the lock leaves the connection closed and the file's bytes
        // unchanged.
        QVERIFY(!db.connected());
        QCOMPARE(fileBytes(dbPath()), before);
    }

    // The database is written in place: a link in its place (its target would be
    // written through it) or a named pipe is refused at once, by name, and left as it is.
    void notARegularFileIsRefusedAtOnce_data() { addUnsafeTargetRows(false); }
    void notARegularFileIsRefusedAtOnce()
    {
        // unsafe selects one of the rows from addUnsafeTargetRows, and LaidTarget places that kind
        // of target at the database path.
        QFETCH(int, unsafe);
        const LaidTarget laid(UnsafeTarget(unsafe), dbPath());
        QVERIFY(laid.laid());
        Connection db;
        try {
            db.connect();
            QFAIL("the database opened");
        } catch (const Error &e) {
            // Only the file name is checked in the message, for every kind of target.
            QVERIFY2(e.message().contains(QStringLiteral("Reg4471.db")), qPrintable(e.message()));
        }
        QVERIFY(!db.connected());
        // changed() returns empty text when the target is as it was laid. Otherwise its text
        // becomes the failure message.
        QVERIFY2(laid.changed().isEmpty(), qPrintable(laid.changed()));
    }

    void statementsStoreWhatTheSystemWrites()
    {
        Connection db;
        db.connect();
        // A fresh data folder holds no tables.
        QVERIFY(!db.tableExists(QStringLiteral("VALIDADAS")));
        db.exec(kCreateValidadas);
        db.exec(kCreateMaster);
        QVERIFY(db.tableExists(QStringLiteral("Validadas")));
        QVERIFY(db.tableExists(QStringLiteral("MASTER")));

        // Double-quoted words that name no column are text; quoted digits in INTEGER
        // columns are stored as integers.
        db.exec(QStringLiteral("INSERT INTO MASTER (CLIENTE,CAPRESENTA) VALUES(\"Clube\",\"ImagemSorteio.jpg\");"));
        db.exec(QStringLiteral("UPDATE MASTER SET CAPRESENTA=\"Nenhum\";"));
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES('12','6',\"0\",\"0\");"));
        // Bound strings of digits also become integers in INTEGER columns, here 13, 4, 3 and 15.
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"),
                {QStringLiteral("13"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("15")});

        // A bound value is data, whatever it holds.
        const QString hostile = QStringLiteral("x'); DROP TABLE VALIDADAS; --\"");
        db.exec(QStringLiteral("UPDATE MASTER SET CLIENTE=?;"), {hostile});
        // The table still exists, so the text after the quote was stored and never run as SQL.
        QVERIFY(db.tableExists(QStringLiteral("VALIDADAS")));

        Query mst(&db);
        mst.setSql(QStringLiteral("SELECT * FROM MASTER;"));
        mst.open();
        QCOMPARE(mst.recordCount(), 1);
        QCOMPARE(mst.fieldValue(QStringLiteral("CApresenta")), QVariant(QStringLiteral("Nenhum")));
        QCOMPARE(mst.fieldValue(QStringLiteral("Cliente")), QVariant(hostile));

        Query val(&db);
        // Ordered by LOTE then LAN: card 12 at (0,0) comes before card 13 at (3,15).
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        val.open();
        QCOMPARE(val.recordCount(), 2);
        for (const QString &field : {QStringLiteral("Numero"), QStringLiteral("Digito"), QStringLiteral("Lote"), QStringLiteral("Lan")})
            QCOMPARE(val.fieldValue(field).metaType().id(), int(QMetaType::Int));
        QCOMPARE(val.fieldValue(QStringLiteral("Numero")), QVariant(12));
        QCOMPARE(val.fieldValue(QStringLiteral("Lote")), QVariant(0));
        // The second row is card 13, with LAN 15.
        val.next();
        QCOMPARE(val.fieldValue(QStringLiteral("LAN")), QVariant(15));

        db.exec(QStringLiteral("DROP TABLE VALIDADAS;"));
        QVERIFY(!db.tableExists(QStringLiteral("VALIDADAS")));
    }

    void refusedStatementsRaiseAndChangeNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");   // the engine's, after our sentence, or ours alone
        // Card 7 is already stored by makeDatabase. The quoted '7' is stored as the integer 7 and
        // collides with the key.
        QTest::newRow("primary key") << "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES('7','9','9','9');"
                                     << QVariantList{} << "UNIQUE constraint failed: VALIDADAS.NUMERO";
        QTest::newRow("primary key, bound") << "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"
                                            << QVariantList{QStringLiteral("7"), 9, 9, 9}
                                            << "UNIQUE constraint failed: VALIDADAS.NUMERO";
        // The number of values is checked against the placeholders before anything runs: 4 are
        // expected and 3 are given.
        QTest::newRow("too few values") << "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"
                                        << QVariantList{8, 9, 9} << "O comando SQL espera 4 valor(es) e recebeu 3.";
        QTest::newRow("too many values") << "DELETE FROM VALIDADAS WHERE NUMERO=?;"
                                         << QVariantList{7, 8} << "O comando SQL espera 1 valor(es) e recebeu 2.";
        // Two statements in one text are refused as a whole, so neither the DELETE nor the DROP
        // runs.
        QTest::newRow("two statements") << "DELETE FROM VALIDADAS; DROP TABLE MASTER;"
                                        << QVariantList{} << "Só um comando SQL pode ser executado de cada vez.";
        QTest::newRow("missing table") << "DELETE FROM VALIDADAS_X;" << QVariantList{} << "no such table: VALIDADAS_X";
    }
    void refusedStatementsRaiseAndChangeNothing()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        // Rows whose text starts with O or S expect the layer's own message, for example "Só um
        // comando…". Every other row holds the engine's text, which is wrapped here in the refusal
        // sentence, the FailureKind::Other advice and the technical detail line.
        if (!message.startsWith(QLatin1Char('O')) && !message.startsWith(QLatin1Char('S')))
            message = QStringLiteral("O banco de dados Reg4471.db recusou a operação: ") + failureAdvice(FailureKind::Other)
                + QStringLiteral("\n\nDetalhe técnico: ") + message;
        makeDatabase(QStringLiteral("regloc"));
        Connection db;
        db.connect();
        // The Query named SQLExeRL runs statements through clearSql, addSql, setParams and execSql
        // instead of opening a result set.
        Query runner(&db, QStringLiteral("SQLExeRL"));
        runner.clearSql();
        runner.addSql(sql);
        runner.setParams(params);
        try {
            runner.execSql();
            QFAIL("the statement ran");
        } catch (const Error &e) {
            QCOMPARE(e.message(), message);
        }
        // Nothing of the refused statement is left prepared on the connection.
        QCOMPARE(sqlite3_next_stmt(db.handle(), nullptr), nullptr);
        Query val(&db);
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS;"));
        val.open();
        // Card 7 is still there with DIGITO 1, and MASTER still exists, so no refused row changed
        // data. In the two-statement row, the DROP never ran.
        QCOMPARE(val.recordCount(), 1);
        QCOMPARE(val.fieldValue(QStringLiteral("digito")), QVariant(1));
        QVERIFY(db.tableExists(QStringLiteral("MASTER")));
    }

    void runnerStartsEachStatementWithoutTheLastValues()
    {
        makeDatabase(QStringLiteral("regloc"));
        Connection db;
        db.connect();
        Query runner(&db, QStringLiteral("SQLExeRL"));
        runner.clearSql();
        runner.addSql(QStringLiteral("DELETE FROM VALIDADAS WHERE NUMERO=?;"));
        // One value is bound for the DELETE's single placeholder.
        runner.setParams({7});
        runner.execSql();
        // The next statement of the shared runner binds nothing.
        runner.clearSql();
        runner.addSql(QStringLiteral("DROP TABLE VALIDADAS;"));
        // Had the 7 stayed bound, this statement with no placeholder would be refused for getting
        // 1 value where 0 are expected.
        runner.execSql();
        QVERIFY(!db.tableExists(QStringLiteral("VALIDADAS")));
    }

    void queryIsASnapshotWithCursorAndLocate()
    {
        Connection db;
        db.connect();
        db.exec(kCreateValidadas);
        // (numero, lote, lan) inserted out of order.
        const QList<QList<int>> rows = {{500, 2, 1}, {100, 1, 2}, {300, 1, 1}, {99999, 0, 0}, {42, 2, 2}};
        for (const auto &r : rows)
            db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"), {r[0], 0, r[1], r[2]});

        Query q(&db, QStringLiteral("QueryVal"));
        q.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        // dataChanged counts openings and closings, and afterScroll counts the cursor moves that
        // locate makes.
        QSignalSpy changed(&q, &DataSet::dataChanged);
        QSignalSpy scrolled(&q, &DataSet::afterScroll);
        q.setActive(true);
        q.setActive(true);   // already open: nothing happens
        // One dataChanged for the single real opening.
        QCOMPARE(changed.count(), 1);
        // The field names come back in table order and in the case of the CREATE statement.
        QCOMPARE(q.fieldNames(), QStringList({"NUMERO", "DIGITO", "LOTE", "LAN"}));

        // The snapshot keeps the rows of the opening.
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(1,9,0,0);"));
        QCOMPARE(q.recordCount(), 5);
        QList<int> walked;
        for (q.first(); !q.eof(); q.next())
            walked << q.fieldValue(QStringLiteral("numero")).toInt();
        // Ordered by (LOTE, LAN): 99999 at (0,0), 300 at (1,1), 100 at (1,2), 500 at (2,1) and 42
        // at (2,2). The card 1 inserted after opening is absent.
        QCOMPARE(walked, QList<int>({99999, 300, 100, 500, 42}));
        QCOMPARE(q.currentRow(), 4);   // the last row stays current at the end
        QCOMPARE(q.fieldValue(QStringLiteral("Numero")), QVariant(42));

        scrolled.clear();
        // locate with a number moves the cursor to the matching row: 100 sits at row 2.
        QVERIFY(q.locate(QStringLiteral("Numero"), 100));
        QCOMPARE(q.currentRow(), 2);
        QVERIFY(!q.eof());
        QCOMPARE(q.fieldValue(QStringLiteral("Lan")), QVariant(2));
        // The text "500" matches the integer 500 at row 3, and the lower-case field name is found
        // as well.
        QVERIFY(q.locate(QStringLiteral("numero"), QStringLiteral("500")));
        QCOMPARE(q.currentRow(), 3);
        // Two successful locates gave two afterScroll signals.
        QCOMPARE(scrolled.count(), 2);
        // Card 1 exists only in the table, not in the snapshot. Text, a real that is not whole and
        // null match nothing, and no miss moves the cursor or emits afterScroll.
        for (const QVariant &missing : {QVariant(1), QVariant(QStringLiteral("abc")), QVariant(500.5), QVariant()})
            QVERIFY(!q.locate(QStringLiteral("NUMERO"), missing));
        QCOMPARE(q.currentRow(), 3);
        QCOMPARE(scrolled.count(), 2);
        // An unknown field throws rather than returning false.
        QVERIFY_THROWS_EXCEPTION(Error, q.locate(QStringLiteral("Serie"), 1));
        QVERIFY_THROWS_EXCEPTION(Error, q.fieldValue(QStringLiteral("Serie")));

        q.moveToRow(0);
        QCOMPARE(q.fieldValue(QStringLiteral("NUMERO")), QVariant(99999));
        // valueAt reads a row by its index: row 4 is card 42, with LOTE 2.
        QCOMPARE(q.valueAt(4, QStringLiteral("lote")), QVariant(2));

        // Reopening shows the row inserted meanwhile.
        q.close();
        // Closing emits dataChanged, as opening did, and leaves no current row.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!q.active());
        QCOMPARE(q.currentRow(), -1);
        // A closed query throws on counts and reads rather than answering from the old snapshot.
        QVERIFY_THROWS_EXCEPTION(Error, q.recordCount());
        QVERIFY_THROWS_EXCEPTION(Error, q.fieldValue(QStringLiteral("Numero")));
        q.open();
        // Six rows now, the five plus card 1, and the cursor starts at row 0 again.
        QCOMPARE(q.recordCount(), 6);
        QCOMPARE(q.currentRow(), 0);
    }

    void emptyAndFailedQueries()
    {
        Connection db;
        db.connect();
        db.exec(kCreateMaster);

        Query mst(&db, QStringLiteral("QueryMST"));
        mst.setSql(QStringLiteral("SELECT * FROM MASTER;"));
        mst.open();
        // An empty result is at eof at once, with current row -1. Reading a field throws because
        // no row is current.
        QCOMPARE(mst.recordCount(), 0);
        QVERIFY(mst.eof());
        QCOMPARE(mst.currentRow(), -1);
        QVERIFY_THROWS_EXCEPTION(Error, mst.fieldValue(QStringLiteral("CLIENTE")));
        mst.close();

        // A missing column value reads as null.
        db.exec(QStringLiteral("INSERT INTO MASTER (CAPRESENTA) VALUES(?);"), {QStringLiteral("a.jpg")});
        mst.open();
        // Field lookup ignores case here as well.
        QVERIFY(mst.fieldValue(QStringLiteral("cliente")).isNull());

        // A query on a missing table fails and stays closed.
        Query val(&db);
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        // open throws on the missing table, and the query stays inactive.
        QVERIFY_THROWS_EXCEPTION(Error, val.open());
        QVERIFY(!val.active());
        QVERIFY(!db.tableExists(QStringLiteral("VALIDADAS")));

        // Nothing runs on a connection that is closed.
        db.disconnect();
        // close still works after the connection has gone, but opening again is refused.
        mst.close();
        QVERIFY_THROWS_EXCEPTION(Error, mst.open());
        QVERIFY_THROWS_EXCEPTION(Error, db.exec(kCreateValidadas));
    }

    // Real failures of the engine and of the system under it reach the operator as a
    // Portuguese sentence naming the file and saying what to do, the engine's text after.
    void failuresAreToldInPortuguese_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("sentence");    // the start of the message
        QTest::addColumn<QString>("technical");   // its end, the engine's own text
        QTest::newRow("locked by another program")
            << "lock" << "O banco de dados Reg4471.db recusou a operação: o arquivo está em uso por outro programa. "
                         "Feche o outro programa"
            << "database is locked";
        // LimiteDeArquivo is set at the file's present size, so the large insert cannot grow the
        // file, and the engine reports a disk I/O error.
        QTest::newRow("file-size limit")
            << "limit" << "O banco de dados Reg4471.db recusou a operação: o arquivo passaria do tamanho máximo"
            << "disk I/O error";
        QTest::newRow("a folder in its place")
            << "folder" << "Não foi possível abrir o banco de dados Reg4471.db: existe uma pasta com o nome do arquivo."
            << "unable to open database file";
        // This is not an engine failure, so the layer's own text serves as the technical detail.
        QTest::newRow("closed query")
            << "closed" << "A consulta \"QueryVal\" ao banco de dados não está aberta"
            << "QueryVal: operação não permitida com a consulta fechada.";
        QTest::newRow("database closed")
            << "disconnected" << "O banco de dados não está aberto: ele não pôde ser aberto ao iniciar o programa"
            << "O banco de dados não está conectado.";
    }
    void failuresAreToldInPortuguese()
    {
        QFETCH(QString, failure);
        QFETCH(QString, sentence);
        QFETCH(QString, technical);
        // The folder row needs no database. A directory named Reg4471.db stands where the file
        // goes, and connect fails on it.
        if (failure == QLatin1String("folder"))
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Reg4471.db")));
        else
            makeDatabase(QStringLiteral("regloc"));
        Connection db;
        db.setKey(QStringLiteral("regloc"));
        // A short busy wait, so the lock row fails after about 100 ms instead of the default wait.
        db.setBusyTimeout(100);
        QString message;
        try {
            db.connect();
            // Named QueryVal so the closed-query message can be matched by name. It is never
            // opened.
            Query q(&db, QStringLiteral("QueryVal"));
            if (failure == QLatin1String("lock")) {
                // The lock is held past the whole wait while the DELETE runs.
                HeldDatabaseLock other(dbPath(), QStringLiteral("regloc"), std::chrono::milliseconds(-1));
                QVERIFY2(other.held(), qPrintable(other.error()));
                db.exec(QStringLiteral("DELETE FROM VALIDADAS;"));
            } else if (failure == QLatin1String("limit")) {
                LimiteDeArquivo limit(QFileInfo(dbPath()).size());
                // baixado() must hold before the insert, or the row would test nothing.
                QVERIFY(limit.baixado());
                // 100000 characters cannot fit within a limit set at the file's present size.
                db.exec(QStringLiteral("INSERT INTO MASTER (CLIENTE) VALUES (?);"), {QString(100000, QLatin1Char('x'))});
            } else if (failure == QLatin1String("closed")) {
                q.recordCount();
            } else if (failure == QLatin1String("disconnected")) {
                db.disconnect();
                // Constructing a Transaction on a disconnected connection throws.
                Transaction saving(&db);
            }
            // Reached only when no branch threw.
            QFAIL("nothing failed");
        } catch (const Error &e) {
            message = e.message();
        }
        // Removes the folder made for the folder row before the checks, so a failed check cannot
        // leave it for later slots. On the other rows Reg4471.db is a file, and rmdir changes
        // nothing.
        QDir(m_dir.path()).rmdir(QStringLiteral("Reg4471.db"));
        QVERIFY2(message.startsWith(sentence), qPrintable(message));
        QVERIFY2(message.endsWith(QStringLiteral("\n\nDetalhe técnico: ") + technical), qPrintable(message));
    }

    // What the guard leaves behind, whatever way its scope ends: nothing of it when it
    // did not commit, and a connection that works as before.
    void transactionRollsBackEveryWayOut_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("engineUndid");   // the database rolled back by itself
        QTest::newRow("exception in scope") << "exception" << false;
        // NOT NULL on B with no conflict clause: the statement fails, but the transaction goes on.
        QTest::newRow("failing statement") << "INSERT INTO T (A, B) VALUES (50, NULL);" << false;
        // A=1 was already inserted inside the guard, so this insert collides with it.
        QTest::newRow("primary key refusal") << "INSERT INTO T (A) VALUES (1);" << false;
        // The trigger's RAISE(ROLLBACK) ends the whole transaction inside the engine.
        QTest::newRow("trigger raises rollback") << "INSERT INTO T (A) VALUES (666);" << true;
        // ON CONFLICT ROLLBACK on R.B ends the transaction the same way, through a constraint.
        QTest::newRow("constraint that rolls back") << "INSERT INTO R (B) VALUES (NULL);" << true;
    }
    void transactionRollsBackEveryWayOut()
    {
        QFETCH(QString, failure);
        QFETCH(bool, engineUndid);
        Connection db;
        db.connect();
        db.exec(QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT NOT NULL DEFAULT 'x', PRIMARY KEY(A));"));
        db.exec(QStringLiteral("CREATE TABLE R (B INTEGER NOT NULL ON CONFLICT ROLLBACK);"));
        db.exec(QStringLiteral("CREATE TRIGGER T_666 BEFORE INSERT ON T WHEN NEW.A = 666 "
                               "BEGIN SELECT RAISE(ROLLBACK, 'numero recusado'); END;"));
        // Row 0 is committed before any guard exists, and it is all that T may hold afterwards.
        db.exec(QStringLiteral("INSERT INTO T (A) VALUES (0);"));
        Connection other;   // another reader of the file
        other.connect();

        try {
            // Inside the guard, 1 is inserted and 0 becomes 100. A rollback must bring T back to
            // the single row 0.
            Transaction tx(&db);
            QVERIFY(db.inTransaction());
            Statement insert(&db, QStringLiteral("INSERT INTO T (A) VALUES (?);"));
            insert.exec({1});
            db.exec(QStringLiteral("UPDATE T SET A = 100 WHERE A = 0;"));
            QCOMPARE(countOf(other, QStringLiteral("T")), 1);   // nothing committed on its own
            if (failure == QLatin1String("exception"))
                throw std::runtime_error("falha no meio");
            try {
                // Every failing row must throw an Error; a statement that runs fails the test.
                db.exec(failure);
                QFAIL("the failing statement ran");
            } catch (const Error &) {
            }
            if (engineUndid) {
                // Nothing else runs in a transaction that is gone: it would commit on its own.
                QVERIFY_THROWS_EXCEPTION(Error, insert.exec({2}));
                QVERIFY_THROWS_EXCEPTION(Error, db.exec(QStringLiteral("INSERT INTO T (A) VALUES (3);")));
                QVERIFY_THROWS_EXCEPTION(Error, tx.commit());
            } else {
                insert.exec({2});   // a refused statement leaves the transaction going
            }
            // Both branches leave the scope by exception, so the guard's destructor is the only
            // thing that can undo the work.
            throw std::runtime_error("sai sem confirmar");
        } catch (const std::runtime_error &) {
        }

        // After the guard, the connection is back in autocommit, checked both through the layer
        // and through the engine.
        QVERIFY(!db.inTransaction());
        QVERIFY(sqlite3_get_autocommit(db.handle()));
        Query t(&db);
        t.setSql(QStringLiteral("SELECT A FROM T ORDER BY A;"));
        t.open();
        // Only row 0 remains: 1 was undone and 100 went back to 0. R also stays empty.
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.fieldValue(QStringLiteral("A")), QVariant(0));
        QCOMPARE(countOf(db, QStringLiteral("R")), 0);

        // The next guard works as the first.
        {
            Transaction tx(&db);
            db.exec(QStringLiteral("INSERT INTO T (A) VALUES (5);"));
            tx.commit();
        }
        // The second connection sees 2 rows, 0 and 5, committed by the second guard.
        QCOMPARE(countOf(other, QStringLiteral("T")), 2);
        // Without a guard each statement commits on its own again.
        db.exec(QStringLiteral("INSERT INTO T (A) VALUES (6);"));
        QCOMPARE(countOf(other, QStringLiteral("T")), 3);
    }

    void transactionCommitsAndNests()
    {
        Connection db;
        db.connect();
        db.exec(QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY);"));
        Connection other;
        other.connect();
        {
            Transaction outer(&db);
            db.exec(QStringLiteral("INSERT INTO T (A) VALUES (1);"));
            {
                // An inner guard without commit. When it ends, only its own row 2 is undone, and
                // the outer work stays.
                Transaction inner(&db);
                db.exec(QStringLiteral("INSERT INTO T (A) VALUES (2);"));
            }   // undone alone
            {
                Transaction inner(&db);
                db.exec(QStringLiteral("INSERT INTO T (A) VALUES (3);"));
                // A committed inner guard hands row 3 to the outer guard, and nothing is visible
                // outside yet.
                inner.commit();
            }
            // The second connection sees no rows while the outer guard is open.
            QCOMPARE(countOf(other, QStringLiteral("T")), 0);
            outer.commit();
            QVERIFY(!db.inTransaction());
            // Committing the same guard a second time throws.
            QVERIFY_THROWS_EXCEPTION(Error, outer.commit());
        }
        Query t(&other);
        t.setSql(QStringLiteral("SELECT A FROM T ORDER BY A;"));
        t.open();
        QCOMPARE(t.recordCount(), 2);
        // Rows 1 and 3 remain; row 2 was undone by the uncommitted inner guard.
        QCOMPARE(t.valueAt(1, QStringLiteral("a")), QVariant(3));

        // A second writer is refused while the first holds the lock: its guard starts nothing.
        {
            Transaction holding(&db);
            // No busy wait on the second connection, so its guard fails at once instead of waiting
            // for db's lock.
            sqlite3_busy_timeout(other.handle(), 0);
            // The braces build a temporary guard inside the macro, and its constructor must throw.
            QVERIFY_THROWS_EXCEPTION(Error, Transaction{&other});
            QVERIFY(!other.inTransaction());
        }
        // Closing the connection ends its transaction; the guard left behind does nothing.
        {
            Transaction tx(&db);
            db.exec(QStringLiteral("INSERT INTO T (A) VALUES (9);"));
            db.disconnect();
            // After the disconnect the guard's commit throws, and its destructor leaves the
            // reopened connection alone.
            QVERIFY_THROWS_EXCEPTION(Error, tx.commit());
        }
        db.connect();
        QVERIFY(!db.inTransaction());
        // Row 9 is gone, and only 1 and 3 remain.
        QCOMPARE(countOf(db, QStringLiteral("T")), 2);
    }

    // The primary key's refusal is told apart from every other failure, on each of the
    // three ways a statement runs.
    void primaryKeyRefusalToldApart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("primaryKey");
        // Each case runs once per path: Connection::exec, a Statement and the SQLExeRL runner.
        // Seven cases times three paths make 21 rows.
        struct Case {
            const char *name;
            const char *sql;
            QVariantList params;
            bool primaryKey;
        };
        const QList<Case> cases = {
            {"card already saved", "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);",
             {QStringLiteral("7"), 9, 9, 9}, true},
            {"text key taken", "INSERT INTO CHAVES (NOME, N) VALUES(?,?);", {QStringLiteral("a"), 5}, true},
            {"other unique column", "INSERT INTO CHAVES (NOME, N) VALUES(?,?);", {QStringLiteral("b"), 1}, false},
            {"not null", "INSERT INTO CHAVES (NOME, N) VALUES(?,?);", {QStringLiteral("c"), QVariant()}, false},
            {"check", "INSERT INTO CHAVES (NOME, N) VALUES(?,?);", {QStringLiteral("d"), -1}, false},
            {"missing table", "INSERT INTO VALIDADAS_X (NUMERO) VALUES(?);", {7}, false},
            {"wrong number of values", "DELETE FROM VALIDADAS WHERE NUMERO=?;", {7, 8}, false},
        };
        for (const char *path : {"connection", "statement", "runner"}) {
            for (const Case &c : cases)
                QTest::addRow("%s, %s", path, c.name) << path << c.sql << c.params << c.primaryKey;
        }
    }
    void primaryKeyRefusalToldApart()
    {
        QFETCH(QString, path);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(bool, primaryKey);
        makeDatabase(QStringLiteral("regloc"));
        Connection db;
        db.connect();
        // CHAVES pairs a text primary key with a UNIQUE, NOT NULL and CHECK column. This lets
        // every other constraint fail next to the key: 'b' with N=1 collides on N, not on the key.
        db.exec(QStringLiteral("CREATE TABLE CHAVES (NOME TEXT PRIMARY KEY, N INTEGER NOT NULL UNIQUE CHECK (N >= 0));"));
        db.exec(QStringLiteral("INSERT INTO CHAVES (NOME, N) VALUES('a', 1);"));

        bool refused = false;
        bool byKey = false;
        try {
            if (path == QLatin1String("connection")) {
                db.exec(sql, params);
            } else if (path == QLatin1String("statement")) {
                Statement statement(&db, sql);
                statement.exec(params);
            } else {
                Query runner(&db, QStringLiteral("SQLExeRL"));
                runner.addSql(sql);
                runner.setParams(params);
                runner.execSql();
            }
        } catch (const PrimaryKeyError &) {
            // The PrimaryKeyError handler comes first, so byKey is set only for that type. Any
            // other Error sets refused alone.
            refused = byKey = true;
        } catch (const Error &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(byKey, primaryKey);
        // Both tables keep their single row, whichever path failed.
        QCOMPARE(countOf(db, QStringLiteral("VALIDADAS")), 1);
        QCOMPARE(countOf(db, QStringLiteral("CHAVES")), 1);
    }

    // One statement prepared once saves a run of cards, each with its own values; a
    // card already saved is refused and the run goes on, in a transaction or without.
    void statementRunsManyTimes_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("each on its own") << false;
        QTest::newRow("one transaction") << true;
    }
    void statementRunsManyTimes()
    {
        QFETCH(bool, inTransaction);
        makeDatabase(QStringLiteral("regloc"));   // card 7 is saved
        Connection db;
        db.connect();
        std::optional<Transaction> tx;
        if (inTransaction)
            tx.emplace(&db);
        // Prepared once. sqlite3_next_stmt shows that it stays prepared on the connection between
        // runs.
        Statement insert(&db, QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"));
        QCOMPARE(sqlite3_next_stmt(db.handle(), nullptr) != nullptr, true);
        // Card 6 given as strings is stored as integers, card 8 has a null DIGITO, and card 7
        // collides with the stored one.
        const QList<QVariantList> cards = {
            {5, 3, 1, 1},
            {QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")},
            {7, 0, 1, 3},   // already saved
            {8, QVariant(), 1, 4},
            {99999, 9, 1, 5},
        };
        QList<int> refused;
        for (const QVariantList &card : cards) {
            try {
                insert.exec(card);
            } catch (const PrimaryKeyError &) {
                refused << card.at(0).toInt();
            }
        }
        // Three values for four placeholders make exec throw.
        QVERIFY_THROWS_EXCEPTION(Error, insert.exec({1, 2, 3}));
        insert.exec({10, 1, 2, 1});   // runs again after a refusal
        if (tx)
            tx->commit();
        // Only card 7 was refused.
        QCOMPARE(refused, QList<int>({7}));

        Query val(&db);
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY NUMERO;"));
        val.open();
        QCOMPARE(val.recordCount(), 6);
        QList<QVariantList> stored;
        for (val.first(); !val.eof(); val.next()) {
            stored << QVariantList{val.fieldValue(QStringLiteral("numero")), val.fieldValue(QStringLiteral("digito")),
                                   val.fieldValue(QStringLiteral("lote")), val.fieldValue(QStringLiteral("lan"))};
        }
        // Six rows by NUMERO: 5, 6, the original card 7 unchanged as (1,2,1), 8 with a null
        // DIGITO, 10 and 99999.
        QCOMPARE(stored, (QList<QVariantList>{{5, 3, 1, 1}, {6, 1, 1, 2}, {7, 1, 2, 1}, {8, QVariant(), 1, 4},
                                              {10, 1, 2, 1}, {99999, 9, 1, 5}}));

        // A statement outlived by its connection's session cannot run again.
        db.disconnect();
        // Once its connection is closed, the statement throws. It keeps throwing after the
        // reconnect, and the count stays 6.
        QVERIFY_THROWS_EXCEPTION(Error, insert.exec({11, 1, 1, 1}));
        db.connect();
        QVERIFY_THROWS_EXCEPTION(Error, insert.exec({11, 1, 1, 1}));
        QCOMPARE(countOf(db, QStringLiteral("VALIDADAS")), 6);
    }

    // Locate finds the first row that a walk from the top would find, whatever the
    // kind of value sought and of the cells.
    void locateFindsTheFirstMatchingRow_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("row");   // -1: none, the cursor stays
        // Cells by ID: 0 null, 1 'abc', 2 7, 3 '7', 4 2.5, 5 7, 6 ' 8', 7 8, 8 9000000000, 9
        // 'abc', 10 2.5. Each row gives the lowest ID that must match.
        QTest::newRow("number") << QVariant(7) << 2;
        // The text '7' finds the integer at ID 2 before the text at ID 3, so digits are compared
        // as numbers.
        QTest::newRow("digits for a number") << QVariant(QStringLiteral("7")) << 2;
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 1;
        // Null matches the null cell at ID 0.
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("blank-padded digits") << QVariant(QStringLiteral(" 8")) << 6;
        // The number 8 skips the padded text ' 8' at ID 6, so padded text is not read as a number.
        QTest::newRow("number, padded text before it") << QVariant(8) << 7;
        QTest::newRow("large number") << QVariant(Q_INT64_C(9000000000)) << 8;
        // A whole real matches the integer 9000000000 at ID 8.
        QTest::newRow("whole real") << QVariant(9000000000.0) << 8;
        // 2.5 is found at ID 4, the first of its two cells.
        QTest::newRow("real") << QVariant(2.5) << 4;
        QTest::newRow("real, no match") << QVariant(7.5) << -1;
        // Case matters: 'ABC' matches neither 'abc' cell.
        QTest::newRow("text, no match") << QVariant(QStringLiteral("ABC")) << -1;
        QTest::newRow("number, no match") << QVariant(-7) << -1;
    }
    void locateFindsTheFirstMatchingRow()
    {
        QFETCH(QVariant, value);
        QFETCH(int, row);
        Connection db;
        db.connect();
        // A column without affinity keeps every kind of value as it was written.
        db.exec(QStringLiteral("CREATE TABLE M (ID INTEGER PRIMARY KEY, V);"));
        const QVariantList cells = {QVariant(), QStringLiteral("abc"), 7, QStringLiteral("7"), 2.5, 7,
                                    QStringLiteral(" 8"), 8, Q_INT64_C(9000000000), QStringLiteral("abc"), 2.5};
        for (int i = 0; i < cells.size(); ++i)
            db.exec(QStringLiteral("INSERT INTO M (ID, V) VALUES(?,?);"), {i, cells.at(i)});
        Query q(&db);
        q.setSql(QStringLiteral("SELECT * FROM M ORDER BY ID;"));
        q.open();
        // The cursor starts at the last row, 10. A match moves it back, and a miss must leave it
        // at 10.
        q.moveToRow(10);
        QSignalSpy scrolled(&q, &DataSet::afterScroll);
        QCOMPARE(q.locate(QStringLiteral("v"), value), row >= 0);
        QCOMPARE(q.currentRow(), row >= 0 ? row : 10);
        QCOMPARE(scrolled.count(), row >= 0 ? 1 : 0);
        // Asked again (from the index now built), the same answer.
        q.moveToRow(10);
        QCOMPARE(q.locate(QStringLiteral("V"), value), row >= 0);
        QCOMPARE(q.currentRow(), row >= 0 ? row : 10);
    }

    // The index of a locate belongs to the rows of one opening: after the table changed
    // and the query was reopened, locate answers for the new rows.
    void locateAfterReopenSeesTheNewRows()
    {
        makeDatabase(QStringLiteral("regloc"));   // card 7
        Connection db;
        db.connect();
        // Cards 100, 200 and 300 go into LOTE 3, with LAN equal to their number, after card 7 in
        // LOTE 2.
        for (int n : {100, 200, 300})
            db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"), {n, 1, 3, n});
        Query q(&db, QStringLiteral("QueryVal"));
        q.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        q.open();
        QVERIFY(q.locate(QStringLiteral("Numero"), 200));
        QVERIFY(!q.locate(QStringLiteral("Numero"), 400));
        QCOMPARE(q.fieldValue(QStringLiteral("Numero")), QVariant(200));

        db.exec(QStringLiteral("DELETE FROM VALIDADAS WHERE NUMERO=?;"), {200});
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"), {400, 1, 0, 1});
        // Until it is reopened the query shows the rows of its opening.
        QVERIFY(q.locate(QStringLiteral("Numero"), 200));
        QVERIFY(!q.locate(QStringLiteral("Numero"), 400));

        q.close();
        // locate on a closed query throws.
        QVERIFY_THROWS_EXCEPTION(Error, q.locate(QStringLiteral("Numero"), 7));
        q.open();
        QCOMPARE(q.currentRow(), 0);
        // 200 is gone after reopening, and the miss leaves the cursor at row 0.
        QVERIFY(!q.locate(QStringLiteral("Numero"), 200));
        QCOMPARE(q.currentRow(), 0);
        QVERIFY(q.locate(QStringLiteral("Numero"), QStringLiteral("400")));
        QCOMPARE(q.currentRow(), 0);   // batch 0 comes first
        // The order is now 400 (0,1), 7 (2,1), 100 (3,100) and 300 (3,300), so 300 is at row 3.
        QVERIFY(q.locate(QStringLiteral("Numero"), 300));
        QCOMPARE(q.fieldValue(QStringLiteral("Lan")), QVariant(300));
        QCOMPARE(q.currentRow(), 3);
    }

    // Rows merged into a snapshot stand where a fresh fetch puts them, the cursor goes
    // to the first row as after opening, and locate answers for the merged rows.
    void mergedRowsStandWhereAFetchPutsThem()
    {
        Connection db;
        db.connect();
        db.exec(kCreateValidadas);
        const auto insere = [&db](const QVariantList &row) {
            db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"), row);
        };
        // Ordered by (LOTE, LAN, NUMERO), the first rows stand as 50, 90, 8, 7.
        for (const QVariantList &row : {QVariantList{50, 1, 0, 0}, QVariantList{7, 2, 2, 5}, QVariantList{90, 3, 0, 0},
                                        QVariantList{8, 4, 1, 1}})
            insere(row);
        const QString sql = QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN,NUMERO;");
        Query q(&db);
        q.setSql(sql);
        q.open();
        q.moveToRow(2);
        QVERIFY(q.locate(QStringLiteral("NUMERO"), 90));   // the index is built
        // The new rows fall before, between and after the old ones. Card 1, with LOTE 3, comes
        // last.
        const std::vector<QVariantList> novas{{10, 5, 0, 0}, {60, 6, 0, 0}, {95, 7, 0, 0}, {9, 8, 1, 1}, {1, 9, 3, 0}};
        for (const QVariantList &row : novas)
            insere(row);
        // The comparator mirrors ORDER BY LOTE,LAN,NUMERO. The merged rows match a fresh fetch
        // only if it agrees with the query's order.
        const auto porLoteLanNumero = [](const QVariantList &a, const QVariantList &b) {
            return std::tuple(a[2].toInt(), a[3].toInt(), a[0].toInt()) < std::tuple(b[2].toInt(), b[3].toInt(), b[0].toInt());
        };
        QSignalSpy changed(&q, &DataSet::dataChanged);
        q.mergeRows(novas, porLoteLanNumero);
        QCOMPARE(changed.count(), 1);
        // As after opening, the cursor is at row 0.
        QCOMPARE(q.currentRow(), 0);

        // A fresh query of the same text serves as the reference: the same count, and every cell
        // equal.
        Query fresh(&db);
        fresh.setSql(sql);
        fresh.open();
        QCOMPARE(q.recordCount(), fresh.recordCount());
        for (int row = 0; row < fresh.recordCount(); ++row)
            for (const QString &field : fresh.fieldNames())
                QCOMPARE(q.valueAt(row, field), fresh.valueAt(row, field));
        // The merged order is 10, 50, 60, 90, 95, 8, 9, 7, 1. So 60 is at row 2 and 90 at row 3,
        // and locate answers for the merged rows.
        QVERIFY(q.locate(QStringLiteral("NUMERO"), 60));
        QCOMPARE(q.currentRow(), 2);
        QVERIFY(q.locate(QStringLiteral("NUMERO"), 90));   // was row 1 before the merge
        QCOMPARE(q.currentRow(), 3);

        // A row with three values for four fields is refused, and the snapshot keeps its count.
        QVERIFY_THROWS_EXCEPTION(Error, q.mergeRows({{11, 1, 0}}, porLoteLanNumero));
        QCOMPARE(q.recordCount(), fresh.recordCount());
        q.close();
        // Merging into a closed query throws.
        QVERIFY_THROWS_EXCEPTION(Error, q.mergeRows({{11, 1, 0, 0}}, porLoteLanNumero));
    }

    // A child inserting rows one statement at a time is killed at random moments:
    // afterwards the file opens with its key, is sound, and holds every reported row.
    void survivesAKilledWriter()
    {
        const QString key = QStringLiteral("chave-teste");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The key reaches the child only through its environment.
        env.insert(QStringLiteral("KVR4471_DB_KEY"), key);
        qint64 reported = 0;
        // Six rounds on one file. Each child continues the table that the previous child left.
        for (int round = 0; round < 6; ++round) {
            QProcess child;
            child.setProcessEnvironment(env);
            // Runs this same executable, which main sends to crashChild.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-child"), m_dir.path()});
            QVERIFY(child.waitForStarted());
            QByteArray out;
            // Reads until the ready line, so the delay counts from the moment the child starts
            // inserting.
            while (!out.contains("ready\n")) {
                QVERIFY2(child.waitForReadyRead(30000), qPrintable(child.readAllStandardError()));
                out += child.readAllStandardOutput();
            }
            // bounded excludes its upper end, so the delay is 20 to 299 ms.
            const int delayMs = QRandomGenerator::global()->bounded(20, 300);
            QTest::qWait(delayMs);
            child.kill();   // SIGKILL
            QVERIFY(child.waitForFinished(30000));
            // CrashExit shows that the child died by the kill, not by returning after a caught
            // Error.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            out += child.readAllStandardOutput();

            const QList<QByteArray> lines = out.split('\n');
            // Every line that parses as a number is a committed row, and the highest one is kept.
            // The ready line does not parse.
            for (const QByteArray &line : lines) {
                bool ok = false;
                const qint64 n = line.toLongLong(&ok);
                if (ok)
                    reported = qMax(reported, n);
            }

            Connection db;
            db.setKey(key);
            db.connect();
            Query check(&db);
            check.setSql(QStringLiteral("PRAGMA integrity_check;"));
            check.open();
            QCOMPARE(check.recordCount(), 1);
            // integrity_check answers with the single row ok when the file is sound.
            QCOMPARE(check.valueAt(0, check.fieldNames().value(0)), QVariant(QStringLiteral("ok")));
            Query count(&db);
            count.setSql(QStringLiteral("SELECT count(*) AS C, max(N) AS M FROM CRASH;"));
            count.open();
            const qint64 stored = count.fieldValue(QStringLiteral("C")).toLongLong();
            // Stored may exceed reported, because a row commits before its number is printed, and
            // the kill can fall between the two.
            QVERIFY2(stored >= reported, qPrintable(QStringLiteral("round %1 (killed after %2 ms): %3 rows stored, %4 reported")
                                                        .arg(round).arg(delayMs).arg(stored).arg(reported)));
            // N counts up from 1 in steps of one, so max(N) equal to the count means no row is
            // missing.
            QCOMPARE(count.fieldValue(QStringLiteral("M")).toLongLong(), stored);   // no gaps
            qInfo("round %d: killed after %d ms, %lld rows reported, %lld stored", round, delayMs, reported, stored);
            // The next child starts from the stored count, so reported is reset to that count.
            reported = stored;
        }
        // At least one row must have been reported over the six rounds.
        QVERIFY(reported > 0);
    }
};

int main(int argc, char *argv[])
{
    // The child switch is checked before Qt Test sees the arguments, and the child gets its own
    // application object.
    if (argc >= 3 && std::strcmp(argv[1], "--crash-child") == 0) {
        QCoreApplication app(argc, argv);
        return crashChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDatabase tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_database.moc"
