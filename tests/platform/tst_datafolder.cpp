#include "platform/DataFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kvr::DataFolder;

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        DataFolder::init(m_dir.path());
    }

    void namesReachTheSameFile_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("asked");
        QTest::newRow("drive and case") << "sorteio.cds" << "c:Sorteio.cds";
        QTest::newRow("upper drive") << "Validadas.cds" << "C:validadas.cds";
        QTest::newRow("bare name") << "RodaSorte.cds" << "rodasorte.cds";
        QTest::newRow("database") << "Reg4471.db" << "reg4471.DB";
    }
    void namesReachTheSameFile()
    {
        QFETCH(QString, existing);
        QFETCH(QString, asked);
        QFile f(m_dir.filePath(existing));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(DataFolder::resolve(asked), m_dir.filePath(existing));
        QVERIFY(DataFolder::exists(asked));
        QVERIFY(DataFolder::remove(asked));
        QVERIFY(!QFile::exists(m_dir.filePath(existing)));
    }

    void missingFileKeepsTheGivenNameInTheFolder()
    {
        QCOMPARE(DataFolder::resolve(QStringLiteral("c:dados.cds")), m_dir.filePath(QStringLiteral("dados.cds")));
        QVERIFY(!DataFolder::exists(QStringLiteral("c:dados.cds")));
        QVERIFY(DataFolder::remove(QStringLiteral("c:dados.cds")));   // nothing to delete is no error
    }

    void pathsWithAFolderAreKept()
    {
        QCOMPARE(DataFolder::resolve(QStringLiteral("/tmp/x/Mov.cds")), QStringLiteral("/tmp/x/Mov.cds"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
