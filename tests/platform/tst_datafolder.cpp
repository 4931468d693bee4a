/*
 * Tests DataFolder's name mapping: after init with a folder, resolve finds an existing file there
 * while ignoring a "c:" or "C:" prefix and letter case, keeps the given name when nothing matches,
 * and leaves paths with a folder unchanged. exists and remove go through the same mapping. init
 * runs before each test on the one shared temporary folder, so each test deletes whatever it
 * creates.
 */
#include "platform/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using kvr::DataFolder;

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Runs before every test function, so every test sees the same folder and whatever earlier
        // tests left in it.
        DataFolder::init(m_dir.path());
    }

    void namesReachTheSameFile_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("asked");
        // The name on disk differs from the asked one only by the drive prefix and letter case.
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
        // For example, asking "c:Sorteio.cds" while "sorteio.cds" is on disk must give the path of
        // "sorteio.cds", the name as it stands on disk.
        QCOMPARE(DataFolder::resolve(asked), m_dir.filePath(existing));
        QVERIFY(DataFolder::exists(asked));
        // Removing through the asked name also empties the folder for the next row.
        QVERIFY(DataFolder::remove(asked));
        QVERIFY(!QFile::exists(m_dir.filePath(existing)));
    }

    void missingFileKeepsTheGivenNameInTheFolder()
    {
        // With no match, the drive is dropped and the rest of the name keeps its case.
        QCOMPARE(DataFolder::resolve(QStringLiteral("c:dados.cds")), m_dir.filePath(QStringLiteral("dados.cds")));
        QVERIFY(!DataFolder::exists(QStringLiteral("c:dados.cds")));
        QVERIFY(DataFolder::remove(QStringLiteral("c:dados.cds")));   // nothing to delete is no error
    }

    // A link at a file's name is that file's place: resolving stops at it (even when
    // it points at nothing and a file in another case stands beside it), and removing
    // it takes the link away, never what it points at.
    void linkAtTheNameIsRemovedItself_data()
    {
        QTest::addColumn<bool>("toAFile");      // else it points at nothing
        QTest::addColumn<bool>("otherCase");    // "GANHA1.cds" stands beside it
        QTest::newRow("link to nothing") << false << false;
        QTest::newRow("link to nothing, a file in another case beside it") << false << true;
        QTest::newRow("link to a file elsewhere") << true << false;
    }
    void linkAtTheNameIsRemovedItself()
    {
        QFETCH(bool, toAFile);
        QFETCH(bool, otherCase);
        // The target is outside m_dir, so resolve can only reach it through the link.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("premio.cds"));
        if (toAFile) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("the target"), qint64(10));
        }
        const QString link = m_dir.filePath(QStringLiteral("ganha1.cds"));
        const QString beside = m_dir.filePath(QStringLiteral("GANHA1.cds"));
        const auto cleanUp = qScopeGuard([&] {   // the next row starts from an empty folder
            ::unlink(QFile::encodeName(link).constData());
            ::unlink(QFile::encodeName(beside).constData());
        });
        QVERIFY(QFile::link(target, link));
        if (otherCase) {
            QFile f(beside);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The exact-case link wins over "GANHA1.cds" beside it, even when the link points at
        // nothing.
        QCOMPARE(DataFolder::resolve(QStringLiteral("c:ganha1.cds")), link);
        QString failure;
        QVERIFY2(DataFolder::remove(QStringLiteral("c:ganha1.cds"), &failure), qPrintable(failure));
        // QFileInfo::exists follows the link, so isSymLink is needed to show the link itself is
        // gone.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link));
        if (toAFile) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("the target"));
        }
        // Remove must not touch the file whose name differs only in case.
        QCOMPARE(QFile::exists(beside), otherCase);
    }

    void pathsWithAFolderAreKept()
    {
        QCOMPARE(DataFolder::resolve(QStringLiteral("/tmp/x/Mov.cds")), QStringLiteral("/tmp/x/Mov.cds"));
    }

private:
    // One folder for the object's whole life; it is deleted when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
