// A process killed while it posts with write-through loses no record it reported as
// posted, and never leaves a file that fails to load. The test runs itself as the
// child: "--child <folder>" posts numbered records until it is killed.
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

// Continues the numbering found in the file; prints the count after every post.
int runChild(const QString &folder)
{
    DataFolder::init(folder);
    ClientDataSet ds(QStringLiteral("TableVal"));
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
    for (int n = ds.recordCount() + 1;; ++n) {
        ds.insert();
        ds.setFieldValue(QStringLiteral("Numero"), n);
        ds.setFieldValue(QStringLiteral("Digito"), n % 10);
        ds.setFieldValue(QStringLiteral("Lote"), 1 + n / 50);
        ds.setFieldValue(QStringLiteral("Lan"), n % 50);
        ds.setFieldValue(QStringLiteral("Texto"), QStringLiteral("Cartela validada nº %1").arg(n));
        ds.post();
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}

} // namespace

class TestDataSetCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWhilePostingLosesNothingReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Validadas.cds"));
        QRandomGenerator rng(4471);
        int reported = 0;
        for (int round = 0; round < 8; ++round) {
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({QString::fromLatin1(ChildFlag), dir.path()});
            child.start();
            QVERIFY(child.waitForStarted());
            // Let it post for a random while (at least one post), then SIGKILL.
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
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            out += child.readAllStandardOutput();
            for (const QByteArray &line : out.split('\n'))
                if (!line.trimmed().isEmpty())
                    reported = std::max(reported, line.trimmed().toInt());
            QVERIFY2(reported > 0, child.readAllStandardError().constData());

            DataSetTable table;
            try {
                table = DataSetFile::load(path);
            } catch (const DataSetError &e) {
                QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(e.message())));
            }
            const int saved = int(table.records.size());
            QVERIFY2(saved >= reported, qPrintable(QStringLiteral("round %1: %2 reported, %3 in the file").arg(round).arg(reported).arg(saved)));
            // The records are 1..saved, each once.
            std::vector<bool> seen(saved + 1, false);
            for (const DataSetRecord &r : table.records) {
                const int n = r[0].toInt();
                QVERIFY(n >= 1 && n <= saved && !seen[n]);
                seen[n] = true;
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
    QCoreApplication app(argc, argv);
    TestDataSetCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datasetcrash.moc"
