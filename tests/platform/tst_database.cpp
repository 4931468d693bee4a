#include "platform/DataFolder.h"
#include "platform/Database.h"
#include "support/Files.h"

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
#include <cstring>

using namespace kvr;

namespace {

const QString kCreateValidadas = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS VALIDADAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, PRIMARY KEY(NUMERO));");
const QString kCreateMaster = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS MASTER (CLIENTE CHAR(60), CAPRESENTA CHAR(80));");

QStringList folderListing(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The child of the crash test: inserts rows one statement at a time and prints the
// number of every committed row, until it is killed.
int crashChild(const QString &dir)
{
    DataFolder::init(dir);
    try {
        Connection db;
        db.connect();
        if (!db.tableExists(QStringLiteral("CRASH")))
            db.exec(QStringLiteral("CREATE TABLE CRASH (N INTEGER PRIMARY KEY, TEXTO CHAR(40));"));
        Query last(&db);
        last.setSql(QStringLiteral("SELECT count(*) AS C FROM CRASH;"));
        last.open();
        qint64 n = last.fieldValue(QStringLiteral("c")).toLongLong();
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) {
            ++n;
            db.exec(QStringLiteral("INSERT INTO CRASH (N, TEXTO) VALUES (?, ?);"),
                    {n, QStringLiteral("linha %1").arg(n)});
            std::printf("%lld\n", static_cast<long long>(n));
            std::fflush(stdout);
        }
    } catch (const DataSetError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;

    QString dbPath() const { return m_dir.filePath(QStringLiteral("Reg4471.db")); }

    // A keyed database with VALIDADAS and MASTER and a few rows.
    void makeDatabase(const QString &key)
    {
        Connection db;
        db.setKey(key);
        db.connect();
        db.exec(kCreateValidadas);
        db.exec(kCreateMaster);
        db.exec(QStringLiteral("INSERT INTO MASTER (CLIENTE,CAPRESENTA) VALUES(\"Clube\",\"ImagemSorteio.jpg\");"));
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"), {7, 1, 2, 1});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_settingsDir.isValid());
        // Never read or write the user's real configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        qunsetenv("KVR4471_DB_KEY");
    }

    void init()
    {
        DataFolder::init(m_dir.path());
        for (const QString &name : folderListing(m_dir.path()))
            QFile::remove(m_dir.filePath(name));
    }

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
            QSettings settings(QStringLiteral("KVR4471"), QStringLiteral("KVR4471"));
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
        const QString key = databaseKey();
        qunsetenv("KVR4471_DB_KEY");
        QSettings(QStringLiteral("KVR4471"), QStringLiteral("KVR4471")).remove(QStringLiteral("database/key"));
        QCOMPARE(key, expected);
    }

    void createsAnEncryptedFileThatReopensWithItsKey()
    {
        makeDatabase(QStringLiteral("regloc"));

        const QByteArray bytes = fileBytes(dbPath());
        QVERIFY(bytes.size() >= 1024);
        QVERIFY(!bytes.startsWith("SQLite format 3"));
        QVERIFY(!bytes.contains("ImagemSorteio.jpg"));

        // Without the key the engine sees no database at all.
        sqlite3 *plain = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(dbPath()).constData(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_NOTADB);
        sqlite3_close(plain);

        // The default key (no setKey) is the one it was made with.
        Connection db;
        db.setDatabase(QStringLiteral("c:reg4471.DB"));   // the data folder's file, whatever the case
        db.connect();
        QVERIFY(db.connected());
        db.connect();   // connecting again does nothing
        QVERIFY(db.tableExists(QStringLiteral("validadas")));
        Query q(&db);
        q.setSql(QStringLiteral("SELECT * FROM MASTER;"));
        q.open();
        QCOMPARE(q.fieldValue(QStringLiteral("CApresenta")).toString(), QStringLiteral("ImagemSorteio.jpg"));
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
            QCOMPARE(sqlite3_open(QFile::encodeName(dbPath()).constData(), &plain), SQLITE_OK);
            QCOMPARE(sqlite3_exec(plain, "CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(plain);
        } else {
            QFile f(dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents.toUtf8());
        }
        const QByteArray before = fileBytes(dbPath());
        const QStringList listing = folderListing(m_dir.path());

        Connection db;
        db.setKey(key);
        try {
            db.connect();
            QFAIL("the database opened");
        } catch (const DataSetError &e) {
            QCOMPARE(e.message(), QStringLiteral("Não foi possível abrir o banco de dados Reg4471.db: "
                                                 "senha incorreta ou arquivo danificado."));
        }
        QVERIFY(!db.connected());
        QVERIFY_THROWS_EXCEPTION(DataSetError, db.exec(kCreateValidadas));
        QCOMPARE(fileBytes(dbPath()), before);
        QCOMPARE(folderListing(m_dir.path()), listing);
    }

    void statementsStoreWhatTheSystemWrites()
    {
        Connection db;
        db.connect();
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
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"),
                {QStringLiteral("13"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("15")});

        // A bound value is data, whatever it holds.
        const QString hostile = QStringLiteral("x'); DROP TABLE VALIDADAS; --\"");
        db.exec(QStringLiteral("UPDATE MASTER SET CLIENTE=?;"), {hostile});
        QVERIFY(db.tableExists(QStringLiteral("VALIDADAS")));

        Query mst(&db);
        mst.setSql(QStringLiteral("SELECT * FROM MASTER;"));
        mst.open();
        QCOMPARE(mst.recordCount(), 1);
        QCOMPARE(mst.fieldValue(QStringLiteral("CApresenta")), QVariant(QStringLiteral("Nenhum")));
        QCOMPARE(mst.fieldValue(QStringLiteral("Cliente")), QVariant(hostile));

        Query val(&db);
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        val.open();
        QCOMPARE(val.recordCount(), 2);
        for (const QString &field : {QStringLiteral("Numero"), QStringLiteral("Digito"), QStringLiteral("Lote"), QStringLiteral("Lan")})
            QCOMPARE(val.fieldValue(field).metaType().id(), int(QMetaType::Int));
        QCOMPARE(val.fieldValue(QStringLiteral("Numero")), QVariant(12));
        QCOMPARE(val.fieldValue(QStringLiteral("Lote")), QVariant(0));
        val.next();
        QCOMPARE(val.fieldValue(QStringLiteral("LAN")), QVariant(15));

        db.exec(QStringLiteral("DROP TABLE VALIDADAS;"));
        QVERIFY(!db.tableExists(QStringLiteral("VALIDADAS")));
    }

    void refusedStatementsRaiseAndChangeNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");
        QTest::newRow("primary key") << "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES('7','9','9','9');"
                                     << QVariantList{} << "UNIQUE constraint failed: VALIDADAS.NUMERO";
        QTest::newRow("primary key, bound") << "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"
                                            << QVariantList{QStringLiteral("7"), 9, 9, 9}
                                            << "UNIQUE constraint failed: VALIDADAS.NUMERO";
        QTest::newRow("too few values") << "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"
                                        << QVariantList{8, 9, 9} << "O comando SQL espera 4 valor(es) e recebeu 3.";
        QTest::newRow("too many values") << "DELETE FROM VALIDADAS WHERE NUMERO=?;"
                                         << QVariantList{7, 8} << "O comando SQL espera 1 valor(es) e recebeu 2.";
        QTest::newRow("two statements") << "DELETE FROM VALIDADAS; DROP TABLE MASTER;"
                                        << QVariantList{} << "Só um comando SQL pode ser executado de cada vez.";
        QTest::newRow("missing table") << "DELETE FROM VALIDADAS_X;" << QVariantList{} << "no such table: VALIDADAS_X";
    }
    void refusedStatementsRaiseAndChangeNothing()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        makeDatabase(QStringLiteral("regloc"));
        Connection db;
        db.connect();
        Query runner(&db, QStringLiteral("SQLExeRL"));
        runner.clearSql();
        runner.addSql(sql);
        runner.setParams(params);
        try {
            runner.execSql();
            QFAIL("the statement ran");
        } catch (const DataSetError &e) {
            QCOMPARE(e.message(), message);
        }
        // Nothing of the refused statement is left prepared on the connection.
        QCOMPARE(sqlite3_next_stmt(db.handle(), nullptr), nullptr);
        Query val(&db);
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS;"));
        val.open();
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
        runner.setParams({7});
        runner.execSql();
        // The next statement of the shared runner binds nothing.
        runner.clearSql();
        runner.addSql(QStringLiteral("DROP TABLE VALIDADAS;"));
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
        QSignalSpy changed(&q, &DataSet::dataChanged);
        QSignalSpy scrolled(&q, &DataSet::afterScroll);
        q.setActive(true);
        q.setActive(true);   // already open: nothing happens
        QCOMPARE(changed.count(), 1);
        QCOMPARE(q.fieldNames(), QStringList({"NUMERO", "DIGITO", "LOTE", "LAN"}));

        // The snapshot keeps the rows of the opening.
        db.exec(QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(1,9,0,0);"));
        QCOMPARE(q.recordCount(), 5);
        QList<int> walked;
        for (q.first(); !q.eof(); q.next())
            walked << q.fieldValue(QStringLiteral("numero")).toInt();
        QCOMPARE(walked, QList<int>({99999, 300, 100, 500, 42}));
        QCOMPARE(q.currentRow(), 4);   // the last row stays current at the end
        QCOMPARE(q.fieldValue(QStringLiteral("Numero")), QVariant(42));

        scrolled.clear();
        QVERIFY(q.locate(QStringLiteral("Numero"), 100));
        QCOMPARE(q.currentRow(), 2);
        QVERIFY(!q.eof());
        QCOMPARE(q.fieldValue(QStringLiteral("Lan")), QVariant(2));
        QVERIFY(q.locate(QStringLiteral("numero"), QStringLiteral("500")));
        QCOMPARE(q.currentRow(), 3);
        QCOMPARE(scrolled.count(), 2);
        for (const QVariant &missing : {QVariant(1), QVariant(QStringLiteral("abc")), QVariant(500.5), QVariant()})
            QVERIFY(!q.locate(QStringLiteral("NUMERO"), missing));
        QCOMPARE(q.currentRow(), 3);
        QCOMPARE(scrolled.count(), 2);
        QVERIFY_THROWS_EXCEPTION(DataSetError, q.locate(QStringLiteral("Serie"), 1));
        QVERIFY_THROWS_EXCEPTION(DataSetError, q.fieldValue(QStringLiteral("Serie")));

        q.moveToRow(0);
        QCOMPARE(q.fieldValue(QStringLiteral("NUMERO")), QVariant(99999));
        QCOMPARE(q.valueAt(4, QStringLiteral("lote")), QVariant(2));

        // Reopening shows the row inserted meanwhile.
        q.close();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!q.active());
        QCOMPARE(q.currentRow(), -1);
        QVERIFY_THROWS_EXCEPTION(DataSetError, q.recordCount());
        QVERIFY_THROWS_EXCEPTION(DataSetError, q.fieldValue(QStringLiteral("Numero")));
        q.open();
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
        QCOMPARE(mst.recordCount(), 0);
        QVERIFY(mst.eof());
        QCOMPARE(mst.currentRow(), -1);
        QVERIFY_THROWS_EXCEPTION(DataSetError, mst.fieldValue(QStringLiteral("CLIENTE")));
        mst.close();

        // A missing column value reads as null.
        db.exec(QStringLiteral("INSERT INTO MASTER (CAPRESENTA) VALUES(?);"), {QStringLiteral("a.jpg")});
        mst.open();
        QVERIFY(mst.fieldValue(QStringLiteral("cliente")).isNull());

        // A query on a missing table fails and stays closed.
        Query val(&db);
        val.setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN;"));
        QVERIFY_THROWS_EXCEPTION(DataSetError, val.open());
        QVERIFY(!val.active());
        QVERIFY(!db.tableExists(QStringLiteral("VALIDADAS")));

        // Nothing runs on a connection that is closed.
        db.disconnect();
        mst.close();
        QVERIFY_THROWS_EXCEPTION(DataSetError, mst.open());
        QVERIFY_THROWS_EXCEPTION(DataSetError, db.exec(kCreateValidadas));
    }

    // A child inserting rows one statement at a time is killed at random moments:
    // afterwards the file opens with its key, is sound, and holds every reported row.
    void survivesAKilledWriter()
    {
        const QString key = QStringLiteral("chave-teste");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVR4471_DB_KEY"), key);
        qint64 reported = 0;
        for (int round = 0; round < 6; ++round) {
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-child"), m_dir.path()});
            QVERIFY(child.waitForStarted());
            QByteArray out;
            while (!out.contains("ready\n")) {
                QVERIFY2(child.waitForReadyRead(30000), qPrintable(child.readAllStandardError()));
                out += child.readAllStandardOutput();
            }
            const int delayMs = QRandomGenerator::global()->bounded(20, 300);
            QTest::qWait(delayMs);
            child.kill();   // SIGKILL
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            out += child.readAllStandardOutput();

            const QList<QByteArray> lines = out.split('\n');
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
            QCOMPARE(check.valueAt(0, check.fieldNames().value(0)), QVariant(QStringLiteral("ok")));
            Query count(&db);
            count.setSql(QStringLiteral("SELECT count(*) AS C, max(N) AS M FROM CRASH;"));
            count.open();
            const qint64 stored = count.fieldValue(QStringLiteral("C")).toLongLong();
            QVERIFY2(stored >= reported, qPrintable(QStringLiteral("round %1 (killed after %2 ms): %3 rows stored, %4 reported")
                                                        .arg(round).arg(delayMs).arg(stored).arg(reported)));
            QCOMPARE(count.fieldValue(QStringLiteral("M")).toLongLong(), stored);   // no gaps
            qInfo("round %d: killed after %d ms, %lld rows reported, %lld stored", round, delayMs, reported, stored);
            reported = stored;
        }
        QVERIFY(reported > 0);
    }
};

int main(int argc, char *argv[])
{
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
