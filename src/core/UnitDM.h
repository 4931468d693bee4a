#pragma once
// The data module: the shared datasets of the draw, their data sources, and the
// local database with its queries. Created first at start-up, destroyed last.
#include "platform/ClientDataSet.h"
#include "platform/DataSource.h"
#include "platform/Database.h"

#include <QObject>

#include <optional>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Makes sure the five data files exist (building a missing one), opens them, then
    // connects the local database and opens its two queries, creating a missing table.
    // Runs at start-up and again after the full reset. Throws kvr::Error; the
    // steps after a failure are not done.
    void DataModuleCreate(QObject *sender);
    // Hands the current prize to whoever shows it (prizeShown), unless the prizes
    // are at their end or empty. A field that cannot be read goes as a null value.
    void TablePreAfterScroll(kvr::DataSet *dataSet);

    // Why the saved validations (QueryVal) cannot be read, for the operator; empty while
    // they can. The failure that stopped the last start before the query opened (the
    // database, or a data file opened before it), else that the query is closed.
    QString FalhaValidadas() const;

    // Closes and reopens the draw settings, the prizes and the prize states: closing
    // writes what the draw changed, so a report reads the files as they stand. Throws
    // kvr::Error; the steps after a failure are not done.
    void ReabreParaRelatorio();
    // The end of a run: closes (and so writes) the windows' tables given, then the
    // validation movement, the draw settings, the prizes, the winners, the prize
    // states, the lucky spins, the call order and the import set, then disconnects
    // the local database. Every table is tried; when any cannot be written it stays
    // open with its data, the tables closed are open again, the database stays
    // connected, and one kvr::DataSetWriteError names every file that failed.
    void FechaParaSair(const QList<kvr::ClientDataSet *> &dasJanelas = {});

    // The range validation: saves cards primeira to ultima, ascending, each with its
    // check digit and batch and entry 0, in one transaction, up to the first card the
    // database holds already. Returns that card (the cards before it are saved), or
    // nothing when the whole range went in. Either way QueryVal is brought up to date
    // (the new rows merged into it when it held the whole table, else fetched again).
    // Any other refusal throws kvr::Error: nothing is saved, QueryVal stays.
    std::optional<int> validaFaixa(int primeira, int ultima);

    // Client datasets.
    kvr::ClientDataSet *TableDados = nullptr;   // draw settings, one record
    kvr::ClientDataSet *TablePre = nullptr;     // prizes
    kvr::ClientDataSet *TableSort = nullptr;    // prize states
    kvr::ClientDataSet *TableVal = nullptr;     // validation movement
    kvr::ClientDataSet *TableRod = nullptr;     // lucky-spin results
    kvr::ClientDataSet *TableGanha = nullptr;   // winners of one prize
    kvr::ClientDataSet *TableOrd = nullptr;     // call order of one prize
    kvr::ClientDataSet *TableImp = nullptr;     // external movement being imported

    // Local database.
    kvr::Connection *DBRegLoc = nullptr;
    kvr::Query *QueryVal = nullptr;   // saved validations by batch and entry
    kvr::Query *QueryMST = nullptr;   // the installation row
    kvr::Query *SQLExeRL = nullptr;   // runner of statements

    // Data sources the windows bind to.
    kvr::DataSource *DataPre = nullptr;
    kvr::DataSource *DataVal = nullptr;
    kvr::DataSource *DataTableVal = nullptr;
    kvr::DataSource *DataImp = nullptr;
    kvr::DataSource *DataGanha = nullptr;
    kvr::DataSource *DataRod = nullptr;

signals:
    // The current prize, for the set-up window's two edits; null where the record
    // holds no value.
    void prizeShown(const QVariant &premio, const QVariant &nomePremio);

private:
    void abreArquivos();
    void iniciaBancoLocal();
    void executa(const QString &sql, const QVariantList &params = {});

    QString m_falhaInicio;   // the failure of the last start; empty when it went through
};

extern TDM *DM;

// Statements and defaults of the local database.
inline constexpr const char *kCreateValidadas =
    "CREATE TABLE IF NOT EXISTS VALIDADAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, "
    "PRIMARY KEY(NUMERO));";
inline constexpr const char *kInsertValidadas = "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);";
inline constexpr const char *kCreateMaster =
    "CREATE TABLE IF NOT EXISTS MASTER (CLIENTE CHAR(60), CAPRESENTA CHAR(80));";
inline constexpr const char *kDefaultCliente = "Entidade Promotora do Bingo";
inline constexpr const char *kDefaultApresenta = "ImagemSorteio.jpg";
