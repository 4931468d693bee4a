// The data module's start-up procedure, its second run after a reset, and the copy
// of the current prize into the set-up window.
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "platform/DataFolder.h"
#include "setup/UnitExt.h"
#include "support/Files.h"
#include "support/NonRegularFiles.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

#include <sqlite3.h>

using kvr::ClientDataSet;
using kvr::FieldDef;
using kvr::FieldType;

Q_DECLARE_METATYPE(QList<kvr::FieldDef>)

namespace {

// A data file read on its own, as another window or the next run reads it.
struct FileView {
    explicit FileView(const QString &name)
    {
        table.setFileName(name);
        table.open();
    }
    ClientDataSet table;
};

// The file's name in the folder with the first letter in the other case
// ("sorteio.cds" -> "Sorteio.cds").
QString outraCaixa(const QString &nome)
{
    QString n = arquivos::naPasta(nome);
    n[0] = n[0].isUpper() ? n[0].toLower() : n[0].toUpper();
    return n;
}

std::unique_ptr<TDM> startedModule()
{
    auto dm = std::make_unique<TDM>();
    dm->DataModuleCreate(dm.get());
    return dm;
}

// Every row of the saved validations, "NUMERO/DIGITO/LOTE/LAN" in the query's order.
QStringList rows(kvr::Query *query)
{
    QStringList list;
    for (int row = 0; row < query->recordCount(); ++row) {
        QStringList values;
        for (const char *f : {"NUMERO", "DIGITO", "LOTE", "LAN"})
            values << query->valueAt(row, QString::fromLatin1(f)).toString();
        list << values.join(QLatin1Char('/'));
    }
    return list;
}

void saveCard(TDM *dm, int numero, int digito, int lote, int lan)
{
    dm->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {numero, digito, lote, lan});
}

QVariantList column(kvr::Query *query, const QString &field)
{
    QVariantList values;
    for (query->first(); !query->eof(); query->next())
        values.append(query->fieldValue(field));
    return values;
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT

private slots:
    void emptyFolderBuildsTheFiles_data();
    void emptyFolderBuildsTheFiles();
    void emptyFolderCreatesTheDatabase();
    void existingFilesAreKept();
    void startRemovesWhatInterruptedWritesLeft();
    void onlyAMissingDrawSettingsFileIsRebuilt();
    void secondRunAfterReset();
    void databaseThatCannotBeOpenedIsNotWritten();
    void installationTableNeverStaysWithoutItsRow();
    void installationTableFoundWithoutItsRowGetsItBack();
    void damagedDataFileIsRefusedAndKept_data();
    void damagedDataFileIsRefusedAndKept();
    void notARegularFileIsRefusedAtOnce_data();
    void notARegularFileIsRefusedAtOnce();
    void prizeCopiedIntoSetupWindow_data();
    void prizeCopiedIntoSetupWindow();
    void rangeValidation_data();
    void rangeValidation();
    void rangeValidationRefusedSavesNothing();
    void movementSave_data();
    void movementSave();
    void movementChangedMeanwhileSavesNothing();
    void statementInItsTransaction_data();
    void statementInItsTransaction();
};

void TestDataModule::emptyFolderBuildsTheFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<FieldDef>>("fields");
    QTest::addColumn<int>("records");

    // The layouts themselves are pinned in tst_arquivosdedados.
    using namespace arquivos;
    QTest::newRow("dados") << Dados::kNome << Dados::campos() << 1;
    QTest::newRow("premios") << Premios::kNome << Premios::campos() << 0;
    QTest::newRow("sorteio") << Sorteio::kNome << Sorteio::campos() << 0;
    QTest::newRow("validadas") << Movimento::kNome << Movimento::campos() << 0;
    QTest::newRow("rodasorte") << RodaSorte::kNome << RodaSorte::campos() << 0;
}

void TestDataModule::emptyFolderBuildsTheFiles()
{
    QFETCH(QString, file);
    QFETCH(QList<FieldDef>, fields);
    QFETCH(int, records);

    TempDataFolder folder;
    auto dm = startedModule();
    // Written during start-up, not only when the module goes.
    QVERIFY(QFile::exists(folder.filePath(file)));
    for (ClientDataSet *t : {dm->TableDados, dm->TablePre, dm->TableSort, dm->TableVal, dm->TableRod})
        QVERIFY2(t->active(), qPrintable(t->objectName()));
    QVERIFY(!dm->TableGanha->active());

    FileView view(file);
    QCOMPARE(view.table.fieldDefs(), fields);
    QCOMPARE(view.table.recordCount(), records);
    if (file == arquivos::Dados::kNome) {
        QCOMPARE(view.table.fieldValue(campo::kData).toDate(), QDate::currentDate());
        QCOMPARE(view.table.fieldValue(campo::kChances).toString(), QStringLiteral("Única"));
    }
}

void TestDataModule::emptyFolderCreatesTheDatabase()
{
    TempDataFolder folder;
    auto dm = startedModule();

    QVERIFY(dm->DBRegLoc->connected());
    QVERIFY(dm->DBRegLoc->tableExists("VALIDADAS"));
    QVERIFY(dm->QueryVal->active());
    QCOMPARE(dm->QueryVal->recordCount(), 0);
    QVERIFY(dm->QueryMST->active());
    QCOMPARE(dm->QueryMST->recordCount(), 1);
    QCOMPARE(dm->QueryMST->fieldValue("CApresenta").toString(), QStringLiteral("ImagemSorteio.jpg"));
    QVERIFY(!dm->QueryMST->fieldValue("Cliente").toString().isEmpty());
    // The primary key of the saved validations holds.
    dm->DBRegLoc->exec(kInsertValidadas, {12, 1, 1, 1});
    QVERIFY_THROWS_EXCEPTION(kvr::Error,
                             dm->DBRegLoc->exec(kInsertValidadas,
                                                {12, 2, 2, 2}));
    dm.reset();

    QFile db(folder.filePath(banco::nome()));
    QVERIFY(db.open(QIODevice::ReadOnly));
    QVERIFY(!db.read(16).startsWith("SQLite format 3"));   // kept encrypted
}

void TestDataModule::existingFilesAreKept()
{
    TempDataFolder folder;
    {
        auto dm = startedModule();
        dm->TableDados->edit();
        dm->TableDados->setFieldValue("Chances", "Tripla chance");
        dm->TableDados->post();
        dm->TablePre->insert();
        dm->TablePre->setFieldValue("Premio", 1);
        dm->TablePre->setFieldValue("NomePremio", "Televisor");
        dm->TablePre->post();
        dm->TableVal->insert();
        for (const char *f : {"Numero", "Digito", "Lote", "Lan"})
            dm->TableVal->setFieldValue(f, 7);
        dm->TableVal->post();
        dm->DBRegLoc->exec(kInsertValidadas, {300, 6, 2, 1});
        dm->DBRegLoc->exec(kInsertValidadas, {200, 4, 1, 1});
        dm->DBRegLoc->exec("UPDATE MASTER SET CLIENTE=?;", {"Paróquia São José"});
    }

    auto dm = startedModule();
    QCOMPARE(dm->TableDados->fieldValue("Chances").toString(), QStringLiteral("Tripla chance"));
    QCOMPARE(dm->TablePre->recordCount(), 1);
    QCOMPARE(dm->TablePre->fieldValue("NomePremio").toString(), QStringLiteral("Televisor"));
    QCOMPARE(dm->TableVal->recordCount(), 1);
    QCOMPARE(column(dm->QueryVal, "Numero"), (QVariantList{200, 300}));   // by batch, then entry
    QCOMPARE(dm->QueryMST->recordCount(), 1);
    QCOMPARE(dm->QueryMST->fieldValue("Cliente").toString(), QStringLiteral("Paróquia São José"));
}

// Temporaries of data files that no table opens at start (another prize's winners,
// the emitted cards) go at start; every other file of the folder stays.
void TestDataModule::startRemovesWhatInterruptedWritesLeft()
{
    TempDataFolder folder;
    using arquivos::naPasta;
    const QString ganha5 = naPasta(arquivos::Ganha::nome(5));   // "ganha5.cds"
    const QString pasta6 = "." + naPasta(arquivos::Ganha::nome(6)) + ".tmp99";
    const QStringList stale{"." + ganha5 + ".tmp1a2b3c4d", "." + naPasta(arquivos::Cartelas::kNome) + ".tmp0",
                            "." + naPasta(arquivos::TodosG::kNome).toUpper() + ".tmpff"};
    const QStringList kept{"." + ganha5 + ".tmpxyz", "." + ganha5 + ".tmp123456789", ".notas.txt.tmp1f",
                           ganha5 + ".tmp1f", ".cds.tmp1f", "." + ganha5 + ".tmp", ganha5};
    for (const QString &name : stale + kept)
        QVERIFY(folder.write(name, "x"));
    QVERIFY(QDir(folder.path()).mkdir(pasta6));   // not a file
    auto dm = startedModule();
    const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : stale)
        QVERIFY2(!left.contains(name), qPrintable(name));
    for (const QString &name : kept + QStringList{pasta6})
        QVERIFY2(left.contains(name), qPrintable(name));
}

void TestDataModule::onlyAMissingDrawSettingsFileIsRebuilt()
{
    TempDataFolder folder;
    {
        auto dm = startedModule();
        dm->TableDados->edit();
        dm->TableDados->setFieldValue("Data", QDate(2020, 1, 2));
        dm->TableDados->post();
        dm->TablePre->insert();
        dm->TablePre->setFieldValue("Premio", 1);
        dm->TablePre->post();
    }
    QVERIFY(QFile::remove(folder.filePath(arquivos::Dados::kNome)));

    auto dm = startedModule();
    QCOMPARE(dm->TableDados->recordCount(), 1);
    QCOMPARE(dm->TableDados->fieldValue("Data").toDate(), QDate::currentDate());
    QCOMPARE(dm->TableDados->fieldValue("Chances").toString(), QStringLiteral("Única"));
    QCOMPARE(dm->TablePre->recordCount(), 1);

    // A settings file without records is left so.
    dm->TableDados->deleteRecord();
    dm.reset();
    dm = startedModule();
    QCOMPARE(dm->TableDados->recordCount(), 0);
}

void TestDataModule::secondRunAfterReset()
{
    TempDataFolder folder;
    auto dm = startedModule();
    dm->TableDados->edit();
    dm->TableDados->setFieldValue("Chances", "Dupla chance");
    dm->TableDados->post();
    dm->TableSort->insert();
    dm->TableSort->setFieldValue("Premio", 1);
    dm->TableSort->post();
    dm->DBRegLoc->exec(kInsertValidadas, {5, 5, 1, 1});
    dm->DBRegLoc->exec("UPDATE MASTER SET CAPRESENTA=?;", {"Nenhum"});
    dm->QueryMST->close();
    dm->QueryMST->open();
    QVERIFY(folder.write(arquivos::Ordem::kNome, "kept"));

    // The full reset: the saved validations and five files go, and the start-up
    // procedure runs again.
    QCOMPARE(dm->zeraTudo(), QStringList());

    QCOMPARE(dm->TableDados->recordCount(), 1);
    QCOMPARE(dm->TableDados->fieldValue("Chances").toString(), QStringLiteral("Única"));
    for (ClientDataSet *t : {dm->TablePre, dm->TableSort, dm->TableVal, dm->TableRod}) {
        QVERIFY2(t->active(), qPrintable(t->objectName()));
        QCOMPARE(t->recordCount(), 0);
    }
    QCOMPARE(dm->TableSort->fieldDefs(), arquivos::Sorteio::campos());
    QVERIFY(dm->QueryVal->active());
    QCOMPARE(dm->QueryVal->recordCount(), 0);
    QCOMPARE(dm->QueryMST->recordCount(), 1);
    QCOMPARE(dm->QueryMST->fieldValue("CApresenta").toString(), QStringLiteral("Nenhum"));
    QFile ordem(folder.filePath(arquivos::Ordem::kNome));
    QVERIFY(ordem.open(QIODevice::ReadOnly));
    QCOMPARE(ordem.readAll(), QByteArray("kept"));
}

void TestDataModule::databaseThatCannotBeOpenedIsNotWritten()
{
    TempDataFolder folder;
    {
        // A database keyed with another key.
        kvr::Connection other;
        other.setDatabase(banco::nome());
        other.setKey("outra-chave");
        other.connect();
        other.exec("CREATE TABLE OUTRA (X INTEGER);");
    }
    QFile db(folder.filePath(banco::nome()));
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();

    TDM dm;
    QVERIFY_THROWS_EXCEPTION(kvr::Error, dm.DataModuleCreate(&dm));
    // The data files were done before the database; the queries stay closed.
    QVERIFY(dm.TableRod->active());
    QVERIFY(!dm.QueryVal->active());
    QVERIFY(!dm.QueryMST->active());
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), before);
}

// The installation table and its one row come together or not at all: a start cut
// off between them must not leave a table that no later start fills.
void TestDataModule::installationTableNeverStaysWithoutItsRow()
{
    TempDataFolder folder;
    {
        TDM dm;
        dm.DBRegLoc->connect();
        // The database refuses the default row, as a start that ends at that moment.
        sqlite3_set_authorizer(
            dm.DBRegLoc->handle(),
            [](void *, int action, const char *table, const char *, const char *, const char *) {
                return action == SQLITE_INSERT && qstricmp(table, "MASTER") == 0 ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
        QVERIFY_THROWS_EXCEPTION(kvr::Error, dm.DataModuleCreate(&dm));
        QVERIFY(!dm.QueryMST->active());
    }
    auto dm = startedModule();
    QCOMPARE(dm->QueryMST->recordCount(), 1);
    QCOMPARE(dm->QueryMST->fieldValue("CApresenta").toString(), QStringLiteral("ImagemSorteio.jpg"));
}

// A database whose installation table lost its row (an older start cut off, an
// outside edit): the start puts the default row back, and only that.
void TestDataModule::installationTableFoundWithoutItsRowGetsItBack()
{
    TempDataFolder folder;
    {
        auto dm = startedModule();
        dm->DBRegLoc->exec(kInsertValidadas, {300, 6, 2, 1});
        dm->DBRegLoc->exec("DELETE FROM MASTER;");
    }
    auto dm = startedModule();
    QVERIFY(dm->QueryMST->active());
    QCOMPARE(dm->QueryMST->recordCount(), 1);
    QCOMPARE(dm->QueryMST->fieldValue("CApresenta").toString(), QStringLiteral("ImagemSorteio.jpg"));
    QCOMPARE(dm->QueryMST->fieldValue("Cliente").toString(), QString::fromUtf8(kDefaultCliente));
    QCOMPARE(column(dm->QueryVal, "Numero"), (QVariantList{300}));
    QVERIFY(!dm->DBRegLoc->inTransaction());

    // A later start finds the row and adds none.
    dm->DBRegLoc->exec("UPDATE MASTER SET CLIENTE=?;", {"Clube"});
    dm.reset();
    dm = startedModule();
    QCOMPARE(dm->QueryMST->recordCount(), 1);
    QCOMPARE(dm->QueryMST->fieldValue("Cliente").toString(), QStringLiteral("Clube"));
}

void TestDataModule::damagedDataFileIsRefusedAndKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("position");   // of its dataset in the start-up order
    // Two of them named in another letter case: the same file.
    using namespace arquivos;
    QTest::newRow("settings, foreign file") << naPasta(Dados::kNome)
                                            << QByteArray("Data;Chances\r\n01/01/2026;Única\r\n") << 0;
    QTest::newRow("prizes, empty file") << naPasta(Premios::kNome) << QByteArray() << 1;
    QTest::newRow("prize states, garbage") << outraCaixa(Sorteio::kNome) << QByteArray(4096, '\xA5') << 2;
    QTest::newRow("movement, cut short") << outraCaixa(Movimento::kNome) << QByteArray("KVR") << 3;
}

void TestDataModule::damagedDataFileIsRefusedAndKept()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, position);
    TempDataFolder folder;
    QVERIFY(folder.write(file, content));
    {
        TDM dm;
        try {
            dm.DataModuleCreate(&dm);
            QFAIL("a damaged file was opened");
        } catch (const kvr::Error &e) {
            QVERIFY2(e.message().contains(file, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        const ClientDataSet *order[] = {dm.TableDados, dm.TablePre, dm.TableSort, dm.TableVal, dm.TableRod};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(order[i]->active(), i < position);
    }   // the module is gone: nothing wrote over the damaged file
    QFile f(folder.filePath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

void TestDataModule::notARegularFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("position");   // of its dataset in the start-up order
    QTest::addColumn<bool>("link");      // a symbolic link to a good file, else a named pipe
    using namespace arquivos;
    QTest::newRow("settings, named pipe") << naPasta(Dados::kNome) << 0 << false;
    QTest::newRow("prizes, named pipe") << naPasta(Premios::kNome) << 1 << false;
    QTest::newRow("prize states, named pipe") << naPasta(Sorteio::kNome) << 2 << false;
    QTest::newRow("movement, named pipe") << naPasta(Movimento::kNome) << 3 << false;
    QTest::newRow("lucky spins, named pipe") << naPasta(RodaSorte::kNome) << 4 << false;
    QTest::newRow("prizes, symbolic link") << naPasta(Premios::kNome) << 1 << true;
}

// A named pipe in a data file's place would hold the start for ever; it is refused at
// once by name, like a link (the file is written back), and left as it is.
void TestDataModule::notARegularFileIsRefusedAtOnce()
{
    QFETCH(QString, file);
    QFETCH(int, position);
    QFETCH(bool, link);
    TempDataFolder folder;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(file);
    std::optional<NamedPipe> pipe;
    if (link) {
        {
            TDM built;   // a good file of its own, elsewhere
            kvr::DataFolder::init(elsewhere.path());
            built.DataModuleCreate(&built);
        }
        kvr::DataFolder::init(folder.path());
        QVERIFY(QFile::link(target, folder.filePath(file)));
    } else {
        QVERIFY(pipe.emplace(folder.filePath(file)).made());
    }
    const QByteArray targetBytes = fileBytes(target);
    {
        TDM dm;
        try {
            dm.DataModuleCreate(&dm);
            QFAIL("it was opened");
        } catch (const kvr::Error &e) {
            QVERIFY2(e.message().contains(folder.filePath(file)), qPrintable(e.message()));
        }
        const ClientDataSet *order[] = {dm.TableDados, dm.TablePre, dm.TableSort, dm.TableVal, dm.TableRod};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(order[i]->active(), i < position);
    }
    if (pipe) {
        QVERIFY(!pipe->readerWaited());
        QVERIFY(pipe->stillAPipe());
    } else {
        QCOMPARE(QFileInfo(folder.filePath(file)).symLinkTarget(), target);
        QCOMPARE(fileBytes(target), targetBytes);
    }
}

void TestDataModule::prizeCopiedIntoSetupWindow_data()
{
    QTest::addColumn<bool>("setupWindow");   // false: the window is made after the moves
    QTest::addColumn<QVariantList>("names");   // one prize per entry, numbered 1 up; null: no value
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("expectedNP");
    QTest::addColumn<QString>("expectedNome");

    const QVariantList three{"Bicicleta", "Geladeira", "Carro"};
    QTest::newRow("first prize") << true << three << "first" << "1" << "Bicicleta";
    QTest::newRow("next prize") << true << three << "first,next" << "2" << "Geladeira";
    QTest::newRow("located prize") << true << three << "locate2" << "2" << "Geladeira";
    QTest::newRow("set-up window made later") << false << three << "first" << "antes" << "antes";
    QTest::newRow("empty table") << true << QVariantList{} << "first" << "antes" << "antes";
    QTest::newRow("move to the last") << true << three << "last" << "antes" << "antes";
    QTest::newRow("past the last") << true << three << "last,next" << "antes" << "antes";
    QTest::newRow("prize without a name") << true << QVariantList{"Bicicleta", QVariant(), "Carro"} << "locate2"
                                          << "2" << "";
    QTest::newRow("back from the last") << true << three << "last,prior" << "2" << "Geladeira";
}

void TestDataModule::prizeCopiedIntoSetupWindow()
{
    QFETCH(bool, setupWindow);
    QFETCH(QVariantList, names);
    QFETCH(QString, move);
    QFETCH(QString, expectedNP);
    QFETCH(QString, expectedNome);

    TempDataFolder folder;
    auto dm = startedModule();
    for (int i = 0; i < names.size(); ++i) {
        dm->TablePre->insert();
        dm->TablePre->setFieldValue("Premio", i + 1);
        dm->TablePre->setFieldValue("NomePremio", names.at(i));
        dm->TablePre->post();
    }

    // The set-up window hears the module that is DM when it is made.
    DM = dm.get();
    const auto forget = qScopeGuard([] { DM = nullptr; });
    std::optional<TFormExt> window;
    const auto makeWindow = [&window] {
        window.emplace();
        window->EditNP->setText("antes");
        window->EditNomePremio->setText("antes");
    };
    if (setupWindow)
        makeWindow();
    for (const QString &step : move.split(',')) {
        if (step == "first")
            dm->TablePre->first();
        else if (step == "next")
            dm->TablePre->next();
        else if (step == "prior")
            dm->TablePre->prior();
        else if (step == "last")
            dm->TablePre->last();
        else if (step == "locate2")
            QVERIFY(dm->TablePre->locate("Premio", {2}));
    }
    if (!setupWindow)
        makeWindow();

    QCOMPARE(window->EditNP->text(), expectedNP);
    QCOMPARE(window->EditNomePremio->text(), expectedNome);
}

// The range saves its cards, each with its check digit, batch and entry 0, up to a card
// the database holds already, and the saved list shows afterwards exactly what a fresh
// fetch shows, in the same order (batch, entry, then card): merged into the list when
// it held the whole table, fetched again when it did not.
void TestDataModule::rangeValidation_data()
{
    QTest::addColumn<int>("savedElsewhere");   // 0: none; a card saved without refetching the list
    QTest::addColumn<int>("stop");             // 0: the whole range went in
    QTest::addColumn<int>("fetches");          // the list's dataChanged notices: 1 merged, 2 fetched again
    QTest::newRow("merged") << 0 << 0 << 1;
    QTest::newRow("list behind the table") << 5 << 0 << 2;
    QTest::newRow("stops at a card saved since the fetch") << 1004 << 1004 << 2;
}

void TestDataModule::rangeValidation()
{
    QFETCH(int, savedElsewhere);
    QFETCH(int, stop);
    QFETCH(int, fetches);
    TempDataFolder folder;
    auto dm = startedModule();
    // Around the range: batch 0 before and after it, and other batches.
    saveCard(dm.get(), 999, 0, 0, 0);
    saveCard(dm.get(), 2000, 0, 0, 0);
    saveCard(dm.get(), 10, 1, 0, 1);
    saveCard(dm.get(), 20, 2, 3, 1);
    saveCard(dm.get(), 30, 3, 1, 0);
    dm->QueryVal->close();
    dm->QueryVal->open();
    if (savedElsewhere)
        saveCard(dm.get(), savedElsewhere, 9, 4, 4);
    QSignalSpy changed(dm->QueryVal, &kvr::DataSet::dataChanged);

    const std::optional<int> parada = dm->validaFaixa(1000, 1009);

    QCOMPARE(parada.value_or(0), stop);
    QCOMPARE(changed.count(), fetches);
    QCOMPARE(dm->QueryVal->currentRow(), 0);
    kvr::Query fresh(dm->DBRegLoc);
    fresh.setSql(dm->QueryVal->sql());
    fresh.open();
    QCOMPARE(rows(dm->QueryVal), rows(&fresh));
    const QStringList list = rows(dm->QueryVal);
    QCOMPARE(list.first(), QStringLiteral("999/0/0/0"));
    QVERIFY(list.contains(QStringLiteral("1000/6/0/0")));   // with its check digit
    QCOMPARE(list.indexOf(QStringLiteral("2000/0/0/0")) - list.indexOf(QStringLiteral("999/0/0/0")),
             (stop ? stop - 1000 : 10) + 1);
    QVERIFY(dm->QueryVal->locate(QStringLiteral("NUMERO"), stop ? stop - 1 : 1009));
}

// Any refusal but a card saved already (a full disk, here a trigger) saves nothing of
// the range and leaves the list as it was.
void TestDataModule::rangeValidationRefusedSavesNothing()
{
    TempDataFolder folder;
    auto dm = startedModule();
    saveCard(dm.get(), 7, 1, 1, 1);
    dm->QueryVal->close();
    dm->QueryVal->open();
    dm->DBRegLoc->exec(QStringLiteral("CREATE TRIGGER FALHA BEFORE INSERT ON VALIDADAS WHEN NEW.NUMERO = 15 "
                                      "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END;"));
    QSignalSpy changed(dm->QueryVal, &kvr::DataSet::dataChanged);
    QVERIFY_THROWS_EXCEPTION(kvr::Error, dm->validaFaixa(10, 20));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rows(dm->QueryVal), QStringList{"7/1/1/1"});
    kvr::Query fresh(dm->DBRegLoc);
    fresh.setSql(dm->QueryVal->sql());
    fresh.open();
    QCOMPARE(rows(&fresh), QStringList{"7/1/1/1"});
}

namespace {

// A movement file elsewhere, as another installation writes it.
void writeMovement(const QString &path, const QList<QVariantList> &records)
{
    ClientDataSet t;
    t.setFileName(path);
    arquivos::defineCampos(&t, arquivos::Movimento::campos());
    t.createDataSet();
    for (const QVariantList &r : records) {
        t.append();
        for (int f = 0; f < r.size(); ++f)
            t.setFieldValue(f, r[f]);
        t.post();
    }
    t.close();
}

QList<int> cardsIn(const QString &file)
{
    FileView view(file);
    QList<int> cards;
    for (int r = 0; r < view.table.recordCount(); ++r)
        cards.append(view.table.valueAt(r, campo::kNumero).toInt());
    return cards;
}

// The saved validation of a card as QueryVal holds it: digit, batch, entry; empty
// when it holds none.
QVariantList savedRow(TDM *dm, int card)
{
    if (!dm->QueryVal->locate(banco::Validadas::kNumero, card))
        return {};
    return {dm->QueryVal->fieldValue(banco::Validadas::kDigito), dm->QueryVal->fieldValue(banco::Validadas::kLote),
            dm->QueryVal->fieldValue(banco::Validadas::kLan)};
}

} // namespace

void TestDataModule::movementSave_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<int>("destino");        // of card 12 (digit 1, batch 3, entry 4)
    QTest::addColumn<bool>("savedMeanwhile");   // with digit, batch and entry 9, behind the list's back
    QTest::addColumn<QVariantList>("saved");    // card 12 in the database afterwards
    QTest::addColumn<bool>("leaves");
    for (const bool import : {false, true}) {
        const char *what = import ? "import" : "movement";
        QTest::addRow("%s: a new card is saved and leaves", what)
            << import << int(RegistroASalvar::Grava) << false << QVariantList{1, 3, 4} << true;
        QTest::addRow("%s: a card saved meanwhile stays", what)
            << import << int(RegistroASalvar::Grava) << true << QVariantList{9, 9, 9} << false;
        QTest::addRow("%s: a card saved before leaves untouched", what)
            << import << int(RegistroASalvar::Sai) << true << QVariantList{9, 9, 9} << true;
        QTest::addRow("%s: a refused record stays", what)
            << import << int(RegistroASalvar::Fica) << false << QVariantList{} << false;
    }
}

// Saving a movement or an import: the database takes the cards in one transaction,
// then the movement loses what went, written once; the crash test's steps come in
// their order. Card 50 beside it stays every time.
void TestDataModule::movementSave()
{
    QFETCH(bool, import);
    QFETCH(int, destino);
    QFETCH(bool, savedMeanwhile);
    QFETCH(QVariantList, saved);
    QFETCH(bool, leaves);
    TempDataFolder folder;
    QTemporaryDir elsewhere;
    auto dm = startedModule();
    const QList<QVariantList> records{{12, 1, 3, 4}, {50, 7, 5, 1}};
    QString file = arquivos::Movimento::kNome;
    if (import) {
        file = elsewhere.filePath(QStringLiteral("movimento.cds"));
        writeMovement(file, records);
        dm->TableImp->setFileName(file);
        dm->TableImp->open();
    } else {
        kvr::BatchScope batch(dm->TableVal);
        for (const QVariantList &r : records) {
            dm->TableVal->append();
            for (int f = 0; f < r.size(); ++f)
                dm->TableVal->setFieldValue(f, r[f]);
            dm->TableVal->post();
        }
        batch.finish();
    }
    if (savedMeanwhile)
        dm->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {12, 9, 9, 9});
    QStringList steps;
    setPassoDeGravacao([&steps](const char *step) { steps << QString::fromLatin1(step); });
    auto noSteps = qScopeGuard([] { setPassoDeGravacao({}); });

    const std::vector<RegistroASalvar> registros{{RegistroASalvar::Destino(destino), 12, 1, 3, 4}, {}};
    const MovimentoSalvo salvo = import ? dm->importaMovimento(registros) : dm->salvaMovimento(registros);

    QVERIFY(salvo.naoGravado.vazia());
    QCOMPARE(savedRow(dm.get(), 12), saved);   // the saved list is fetched again
    QVERIFY(savedRow(dm.get(), 50).isEmpty());
    const QList<int> left = leaves ? QList<int>{50} : QList<int>{12, 50};
    QCOMPARE(cardsIn(file), left);
    QStringList expectedSteps{"antes do commit", "depois do commit"};
    if (leaves || !import)   // an import file nothing left is not written
        expectedSteps << "arquivo gravado";
    QCOMPARE(steps, expectedSteps);
    QVERIFY(!dm->DBRegLoc->inTransaction());
}

// Records that are not the movement's own, one each, save nothing.
void TestDataModule::movementChangedMeanwhileSavesNothing()
{
    TempDataFolder folder;
    auto dm = startedModule();
    dm->TableVal->append();
    for (int f = 0; f < 4; ++f)
        dm->TableVal->setFieldValue(f, 12 + f);
    dm->TableVal->post();
    const std::vector<RegistroASalvar> two{{RegistroASalvar::Grava, 12, 1, 1, 1}, {RegistroASalvar::Grava, 13, 1, 1, 2}};
    QVERIFY_THROWS_EXCEPTION(kvr::Error, dm->salvaMovimento(two));
    QCOMPARE(dm->QueryVal->recordCount(), 0);
    QCOMPARE(dm->TableVal->recordCount(), 1);
}

void TestDataModule::statementInItsTransaction_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("refused");
    for (const char *op : {"removal", "title picture", "reset"}) {
        QTest::addRow("%s", op) << QString::fromLatin1(op) << false;
        QTest::addRow("%s, refused by the database", op) << QString::fromLatin1(op) << true;
    }
}

// The removal of a saved card, the title picture and the reset's drop: each done and
// its query fetched again, or refused with nothing changed and no transaction left.
void TestDataModule::statementInItsTransaction()
{
    QFETCH(QString, operation);
    QFETCH(bool, refused);
    TempDataFolder folder;
    auto dm = startedModule();
    dm->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {12, 1, 3, 4});
    dm->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {13, 9, 3, 5});
    dm->QueryVal->close();
    dm->QueryVal->open();
    if (refused)
        sqlite3_set_authorizer(
            dm->DBRegLoc->handle(),
            [](void *, int action, const char *, const char *, const char *, const char *) {
                return action == SQLITE_DELETE || action == SQLITE_UPDATE || action == SQLITE_DROP_TABLE ? SQLITE_DENY
                                                                                                       : SQLITE_OK;
            },
            nullptr);

    QString caught;
    QStringList failures;
    try {
        if (operation == QLatin1String("removal"))
            dm->removeValidada(12);
        else if (operation == QLatin1String("title picture"))
            dm->gravaTitulo(QStringLiteral("Nenhum"));
        else
            failures = dm->zeraTudo();
    } catch (const kvr::Error &e) {
        caught = e.message();
    }
    sqlite3_set_authorizer(dm->DBRegLoc->handle(), nullptr, nullptr);
    QVERIFY(!dm->DBRegLoc->inTransaction());

    const bool reset = operation == QLatin1String("reset");
    QCOMPARE(!caught.isEmpty(), refused && !reset);
    QCOMPARE(failures.contains(QStringLiteral("Nenhum arquivo foi apagado.")), refused && reset);
    QList<QVariant> cards;
    for (dm->QueryVal->first(); !dm->QueryVal->eof(); dm->QueryVal->next())
        cards.append(dm->QueryVal->fieldValue(banco::Validadas::kNumero));
    const bool gone12 = !refused && operation == QLatin1String("removal");
    const QList<QVariant> expected = !refused && reset ? QList<QVariant>()
                                     : gone12          ? QList<QVariant>{13}
                                                       : QList<QVariant>{12, 13};
    QCOMPARE(cards, expected);
    const bool newTitle = !refused && operation == QLatin1String("title picture");
    QCOMPARE(dm->QueryMST->fieldValue(banco::Master::kApresenta).toString(),
             QString::fromLatin1(newTitle ? "Nenhum" : kDefaultApresenta));
}

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
