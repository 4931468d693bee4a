// Setting a damaged data file aside: the one naming scheme, a regular file moved
// without replacing an earlier copy, and what is not a regular file of its own left
// where it stands.
#include "platform/DamagedFile.h"
#include "platform/Error.h"
#include "support/Files.h"
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime kMomento(QDate(2026, 12, 13), QTime(14, 25, 1));

QStringList guardados(const QString &pasta)
{
    return QDir(pasta).entryList({QStringLiteral("*-danificado-*")}, QDir::AllEntries | QDir::System | QDir::Hidden,
                                 QDir::Name);
}

} // namespace

class TestDamagedFile : public QObject {
    Q_OBJECT

private slots:
    void nome_data();
    void nome();
    void guardaSemSubstituirCopiaAnterior();
    void recusaOQueNaoEArquivo_data();
    void recusaOQueNaoEArquivo();
};

void TestDamagedFile::nome_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("ganhadores") << "ganha1.cds" << 1 << "ganha1-danificado-20261213-142501.cds";
    QTest::newRow("nome tomado") << "ganha1.cds" << 2 << "ganha1-danificado-20261213-142501-2.cds";
    QTest::newRow("configuração") << "Variantes.cds" << 1 << "Variantes-danificado-20261213-142501.cds";
    QTest::newRow("dois pontos") << "a.b.cds" << 3 << "a.b-danificado-20261213-142501-3.cds";
    QTest::newRow("sem sufixo") << "arquivo" << 1 << "arquivo-danificado-20261213-142501";
}

void TestDamagedFile::nome()
{
    QFETCH(QString, arquivo);
    QFETCH(int, n);
    QTEST(kvr::damagedFileName(arquivo, kMomento, n), "guardado");
}

// Two damaged files of one name within one second: both copies are kept, the second
// under the next free name, and the name is free again each time.
void TestDamagedFile::guardaSemSubstituirCopiaAnterior()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ganha1.cds"));
    QStringList esperados;
    for (const QByteArray &bytes : {QByteArray("primeiro"), QByteArray("segundo"), QByteArray("terceiro")}) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        const QString guardado = kvr::setAsideDamaged(caminho, kMomento);
        QCOMPARE(guardado, pasta.filePath(kvr::damagedFileName(QStringLiteral("ganha1.cds"), kMomento,
                                                               int(esperados.size()) + 1)));
        QCOMPARE(fileBytes(guardado), bytes);
        QVERIFY(!QFileInfo::exists(caminho));
        esperados.append(QFileInfo(guardado).fileName());
    }
    esperados.sort();
    QCOMPARE(guardados(pasta.path()), esperados);
}

void TestDamagedFile::recusaOQueNaoEArquivo_data()
{
    addUnsafeTargetRows(false);
    QTest::newRow("pasta") << -1;
    QTest::newRow("nada") << -2;
}

// A link, a pipe, a folder or nothing at all: an error naming the place, and nothing
// moved, followed or made.
void TestDamagedFile::recusaOQueNaoEArquivo()
{
    QFETCH(int, unsafe);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ganha1.cds"));
    std::unique_ptr<LaidTarget> posto;
    if (unsafe >= 0) {
        posto = std::make_unique<LaidTarget>(UnsafeTarget(unsafe), caminho);
        QVERIFY(posto->laid());
    } else if (unsafe == -1) {
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("ganha1.cds")));
    }
    try {
        kvr::setAsideDamaged(caminho, kMomento);
        QFAIL("set aside");
    } catch (const kvr::Error &e) {
        QVERIFY2(e.message().contains(caminho), qPrintable(e.message()));
    }
    if (posto)
        QVERIFY2(posto->changed().isEmpty(), qPrintable(posto->changed()));
    if (unsafe == -1)
        QVERIFY(QFileInfo(caminho).isDir());
    QVERIFY(guardados(pasta.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDamagedFile)
#include "tst_damagedfile.moc"
