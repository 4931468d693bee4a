// A process killed while it posts with write-through loses no record it reported as
// posted, and never leaves a file that fails to load; killed inside a batch, it leaves
// the file as it was before the batch or after it, whole. The test runs itself as the
// child: "--child <folder>" posts numbered records until it is killed, "--batches
// <folder>" does the same in batches.
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace kvr;

namespace {

const char ChildFlag[] = "--child";
const char BatchFlag[] = "--batches";

// A batch inserts 12 numbered records and deletes 2 of them.
constexpr int BatchInserts = 12;
constexpr int BatchKept = 10;
bool deletedInBatch(int n) { return (n - 1) % BatchInserts == 3 || (n - 1) % BatchInserts == 7; }

void openOrCreate(ClientDataSet &ds)
{
    ds.setFileName(QStringLiteral("c:Validadas.cds"));
    ds.setIndexFieldNames(QStringLiteral("Lote;Lan;Numero"));
    ds.setWriteThrough(true);
    if (DataFolder::exists(ds.fileName())) {
        ds.open();
    } else {
        ds.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Digito"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Lote"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Lan"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Texto"), FieldType::String, 60);
        ds.createDataSet();
    }
}

void insertNumbered(ClientDataSet &ds, int n)
{
    ds.insert();
    ds.setFieldValue(QStringLiteral("Numero"), n);
    ds.setFieldValue(QStringLiteral("Digito"), n % 10);
    ds.setFieldValue(QStringLiteral("Lote"), 1 + n / 50);
    ds.setFieldValue(QStringLiteral("Lan"), n % 50);
    ds.setFieldValue(QStringLiteral("Texto"), QStringLiteral("Cartela validada nº %1").arg(n));
    ds.post();
}

void report(int n)
{
    std::printf("%d\n", n);
    std::fflush(stdout);
}

// Continues the numbering found in the file; prints the count after every post.
int runChild(const QString &folder)
{
    DataFolder::init(folder);
    ClientDataSet ds(QStringLiteral("TableVal"));
    openOrCreate(ds);
    for (int n = ds.recordCount() + 1;; ++n) {
        insertNumbered(ds, n);
        report(n);
    }
}

// Continues the batches found in the file; prints the count after every batch.
int runBatchChild(const QString &folder)
{
    DataFolder::init(folder);
    ClientDataSet ds(QStringLiteral("TableVal"));
    openOrCreate(ds);
    for (int batch = ds.recordCount() / BatchKept;; ++batch) {
        BatchScope scope(&ds);
        for (int n = batch * BatchInserts + 1; n <= (batch + 1) * BatchInserts; ++n)
            insertNumbered(ds, n);
        for (int n = batch * BatchInserts + 1; n <= (batch + 1) * BatchInserts; ++n) {
            if (deletedInBatch(n) && ds.locate(QStringLiteral("Numero"), {n}))
                ds.deleteRecord();
        }
        scope.finish();
        report(ds.recordCount());
    }
}

// Starts the child, lets it report at least one step (a random number of them), kills
// it at a random moment and returns the highest count it reported.
int runAndKill(const char *flag, const QString &folder, QRandomGenerator &rng)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(flag), folder});
    child.start();
    if (!child.waitForStarted())
        return -1;
    const int wantLines = 1 + int(rng.bounded(40));
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.count('\n') < wantLines && timer.elapsed() < 20000) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    QTest::qWait(int(rng.bounded(15)));
    child.kill();
    if (!child.waitForFinished() || child.exitStatus() != QProcess::CrashExit)
        return -1;
    out += child.readAllStandardOutput();
    int reported = 0;
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            reported = std::max(reported, line.trimmed().toInt());
    return reported;
}

} // namespace

class TestDataSetCrash : public QObject {
    Q_OBJECT
private slots:
    void killedChildLeavesAWholeFile_data()
    {
        QTest::addColumn<bool>("batches");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("one record at a time") << false << 4471u;
        QTest::newRow("in batches") << true << 71u;
    }
    // Every record reported as posted is in the file, the file loads, and it holds
    // exactly the records of whole steps: every number once, nothing of a batch that
    // had not ended.
    void killedChildLeavesAWholeFile()
    {
        QFETCH(bool, batches);
        QFETCH(quint32, seed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Validadas.cds"));
        QRandomGenerator rng(seed);
        int reported = 0;
        for (int round = 0; round < 8; ++round) {
            reported = std::max(reported, runAndKill(batches ? BatchFlag : ChildFlag, dir.path(), rng));
            QVERIFY2(reported > 0, "the child did not run");

            DataSetTable table;
            try {
                table = DataSetFile::load(path);
            } catch (const Error &e) {
                QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(e.message())));
            }
            const int saved = int(table.records.size());
            QVERIFY2(saved >= reported && (!batches || saved % BatchKept == 0),
                     qPrintable(QStringLiteral("round %1: %2 reported, %3 in the file").arg(round).arg(reported).arg(saved)));
            // The numbers the steps saved so far, each once.
            const int last = batches ? saved / BatchKept * BatchInserts : saved;
            std::vector<bool> seen(size_t(last) + 1, false);
            for (const DataSetRecord &r : table.records) {
                const int n = r[0].toInt();
                QVERIFY2(n >= 1 && n <= last && !seen[size_t(n)] && !(batches && deletedInBatch(n)), qPrintable(QString::number(n)));
                seen[size_t(n)] = true;
            }
            reported = saved;   // the next child continues from the file
        }
        QVERIFY(reported >= 8);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], ChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], BatchFlag) == 0) {
        QCoreApplication app(argc, argv);
        return runBatchChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDataSetCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datasetcrash.moc"
