#pragma once
// The data module: the shared datasets of the draw, their data sources, and the
// local database with its queries. Created first at start-up, destroyed last.
#include "core/ArquivoDeGanhadores.h"
#include "core/GravacaoAdiada.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSource.h"
#include "platform/Database.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One record of a validation movement (typed or imported) as its save treats it:
// its values go into the saved validations and it leaves the movement (Grava), it
// leaves as saved already just so (Sai), or it stays (Fica).
struct RegistroASalvar {
    enum Destino { Grava, Sai, Fica };
    Destino destino = Fica;
    int numero = 0;
    int digito = 0;
    int lote = 0;
    int lan = 0;
};

// What saving a movement (typed or imported) did: how many of its records left it
// (their cards are in the saved validations), and the write of its file that was
// refused (empty when the file was written, or had nothing to write).
struct MovimentoSalvo {
    int saidas = 0;
    RecusasDeGravacao naoGravado;
};

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Makes sure the five data files exist (building a missing one), opens them, then
    // connects the local database and opens its two queries, creating a missing table.
    // Runs at start-up and again after the full reset. A full reset a crash cut short
    // (its mark, arquivos::ZeraTudo, is in the folder) is finished first, as zeraTudo
    // finishes one; when that fails every table stays closed, the mark stays for the
    // next start, and the kvr::Error says what failed and what to do. A data file that
    // cannot be built or read stops it there: the kvr::Error says that the start
    // stopped, at which file and why, what stays closed, what to do and to start the
    // program again; the tables not opened and the two queries stay closed until the
    // next start, each saying the same when used (a table that stands in for a file it
    // could not build stays open, as standInForFile says). Throws kvr::Error; the steps
    // after a failure are not done.
    void DataModuleCreate(QObject *sender);
    // What the operator is told of the reset's mark by the last DataModuleCreate: that
    // it finished a full reset a crash or a failure had cut short, or found one a start
    // had finished and not told yet; or that something at the mark's name is not the
    // mark (left as it is, nothing wiped). Empty otherwise.
    QString zeraTerminadoNoInicio() const;
    // Once what zeraTerminadoNoInicio() gave has been shown: the mark of a finished
    // reset, kept until then so that a crash before it has the next start tell it
    // again, goes. Returns why it could not (the next start tells it again), else empty.
    QString zeraAvisado();
    // Hands the current prize to whoever shows it (prizeShown), unless the prizes
    // are at their end or empty. A field that cannot be read goes as a null value.
    void TablePreAfterScroll(kvr::DataSet *dataSet);

    // Why the saved validations (QueryVal) cannot be read, for the operator; empty while
    // they can. The failure that stopped the last start before the query opened (the
    // database, or a data file opened before it), else that the query is closed.
    QString falhaValidadas() const;
    // True after a start that stopped at a data file: what it did not open stays
    // closed, each saying so with the start's own text, until the program starts again.
    bool inicioParado() const { return m_paradaNoInicio; }

    // Before the report (refused while a reset is not finished, or after a start that
    // stopped at a data file the report reads, the draw settings, the prizes or the
    // prize states: the tables stay closed and the old files are not read back; the
    // kvr::Error says why, as the start did): writes the winners not in their files
    // yet (or whose file is gone), then closes and reopens the draw settings, the
    // prizes and the prize states: closing writes what the draw changed, so the report
    // reads the files as they stand (a table standing in for a file refused at start,
    // without a change, stays as it is). Every file is tried. When any cannot be
    // written, throws one kvr::Error that says the report was not opened and names each
    // file with what it keeps (kept still) and the remedy; a failure to open a table
    // reaches the caller as it is. Returns what the operator is told besides (a winners
    // file set aside), empty when nothing.
    QString reabreParaRelatorio();
    // The organisation's name (the installation row's CLIENTE) for the draw report's
    // headings; a null value reads as empty. After a normal start it is the row the
    // start fetched (QueryMST). When the installation row is closed (a start that
    // stopped at a data file holds it closed, or the database did not open at start)
    // it is read from the database as it stands now, opened only for reading: nothing
    // is created or written, and QueryMST stays as it is. When it cannot be read there
    // either, throws kvr::Error: the report is not emitted, and the text says so and
    // why, with the start's own text and its one remedy.
    QString clienteDoRelatorio() const;

    // The end of a run: closes (and so writes) the windows' tables given, then the
    // validation movement, the draw settings, the prizes, the prize states and the lucky
    // spins, writes the winners not yet written or whose file is gone (the winners table's
    // close; a missing empty file loses nothing and is not asked about), closes the call
    // order (made again from the prize states whenever it is needed: a refused write of it
    // loses nothing and is not asked about) and the import set without writing (the run
    // only reads it), then disconnects the local database. A table that stands in for a
    // file refused at start (standInForFile) is written only for a change entered in it.
    // Every file is tried. Returns the files that could not be written, each with what it
    // holds; then the tables that could not be written stay open with their data (winners
    // stay kept), those closed are open again and the database stays connected. Empty when
    // the run may end.
    // The winners files set aside on the way go into `avisos` (when given).
    RecusasDeGravacao fechaParaSair(const QList<kvr::ClientDataSet *> &dasJanelas = {}, QStringList *avisos = nullptr);

    // The winners files of the prizes and the one newest copy of each prize's winners,
    // which the draw (on TableGanha) and the report window show and hand their changes
    // to: read, written, what stands at a file's name set aside, and a copy a write
    // refused kept until written.
    ArquivosDeGanhadores &ganhadores() { return *m_ganhadores; }

    // The range validation: saves cards primeira to ultima, ascending, each with its
    // check digit and batch and entry 0, in one transaction, up to the first card the
    // database holds already. Returns that card (the cards before it are saved), or
    // nothing when the whole range went in. Either way QueryVal is brought up to date
    // (the new rows merged into it when it held the whole table, else fetched again).
    // Any other refusal throws kvr::Error: nothing is saved, QueryVal stays.
    std::optional<int> validaFaixa(int primeira, int ultima);

    // Saving the validation movement: `registros` holds one entry per record of the
    // movement (TableVal), in its order. Those to save go into the saved validations in
    // one transaction; a card the database holds already stays in the movement. Any
    // other refusal of the database throws kvr::Error and changes nothing. Then the
    // records saved, and those that leave as saved before, leave the movement, whose
    // file is written once, with whatever it kept unwritten before (a save that takes
    // nothing out still writes that); QueryVal is fetched again. When the file refuses
    // the write, the cards are saved all the same and their removal stays kept in the
    // movement, written at its next change or at the exit: `naoGravado` says so.
    MovimentoSalvo salvaMovimento(const std::vector<RegistroASalvar> &registros);
    // The same for the import set (TableImp, open on another installation's movement
    // file): the file then keeps only the records that stay, written once. It is not
    // written when nothing left it. progresso(n) runs as the n-th record is done.
    // When the file cannot be written back, `naoGravado` names it: nothing of it is
    // kept (the file is another installation's), the file keeps every record, and
    // importing it again does not repeat the cards.
    MovimentoSalvo importaMovimento(const std::vector<RegistroASalvar> &registros,
                                    const std::function<void(int feitos)> &progresso = {});
    // Removes the saved validation of the card, in a transaction; QueryVal is fetched
    // again. Throws kvr::Error when the database refuses: nothing changes.
    void removeValidada(int numero);
    // Stores the draw window's title picture (a file name, or "Nenhum") in the
    // installation row, in a transaction; QueryMST is fetched again. Throws kvr::Error
    // when the database refuses: nothing changes.
    void gravaTitulo(const QString &nome);
    // The full reset, all or nothing across a crash: writes its mark to the disk first
    // (when it cannot, or anything but the mark stands at its name, a file, a folder,
    // a link or a pipe, nothing is done),
    // then drops the saved validations (when the database refuses, no file is touched
    // and the mark goes), then closes and deletes
    // the movement, the prize states, the prizes, the lucky spins, the draw settings
    // and the winners files of prizes 1 to 20 (with any winners kept for them), builds
    // them again empty (today's date, "Única") with an empty table of saved
    // validations, and removes the mark last.
    // The installation row, the call order, the report's data, the card sheet
    // settings, the emitted cards and the winners of later prizes stay. When a step
    // after the drop fails, every step is still tried, the tables stay closed and the
    // mark stays, noting the failure: the next start, or the next reset, finishes it
    // (and the start says that the last attempt failed). Returns what failed,
    // one line each; *nadaApagado (when given) tells whether the reset stopped before
    // it deleted anything.
    QStringList zeraTudo(bool *nadaApagado = nullptr);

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
    // Builds the missing data files and opens them, in their order; *emAbertura (when
    // given) names the table being built or opened while it is, null once all are open.
    void abreArquivos(kvr::ClientDataSet **emAbertura = nullptr);
    // DataModuleCreate's work, which the reset runs too; noInicio: run by a start, which
    // tells what it found of the reset's mark.
    void inicia(bool noInicio);
    // What the reset's mark asks of a start (UnitDMZera.cpp): a reset under way is
    // finished (true; a kvr::Error when it cannot, the tables held closed); otherwise
    // what a start tells of the mark is noted, and the files open as usual (false).
    bool cuidaDaMarca(bool noInicio);
    void dropValidadas();
    // The reset from the drop on, as a start finishes it (the reset began at
    // `comeco`, as its mark says); what failed, one line each (then the tables are
    // closed and the mark stays, noting the failure).
    QStringList terminaZera(const QString &comeco, bool noInicio);
    // A start stopped at the table's data file by `falha`: the operator's text of it
    // (m_falhaInicio), and the tables not open and the queries held closed with it.
    void paraNoInicio(const kvr::Error &falha, kvr::ClientDataSet *tabela);
    void iniciaBancoLocal();
    void executa(const QString &sql, const QVariantList &params = {});
    void refazConsulta(kvr::Query *consulta);
    // The database part of a save: what salvaMovimento says; per record, whether it
    // leaves the movement.
    std::vector<bool> gravaValidadas(const std::vector<RegistroASalvar> &registros,
                                     const std::function<void(int)> &progresso);

    // What of the operator's the movement's file does not hold yet, as the exit names it.
    QString movimentoNaoGravado() const;

    QString m_falhaInicio;   // the failure of the last start; empty when it went through
    // A save's removal of the cards saved is kept in the movement, not yet in its file;
    // and the movement changed since.
    bool m_retiradaGuardada = false;
    bool m_movimentoMudouDepois = false;
    bool m_paradaNoInicio = false;  // the last start stopped at a data file: tables and queries held
    QString m_avisoDoInicio;        // what the last start tells of the reset's mark
    bool m_marcaPorApagar = false;  // the mark of a finished reset waits for that to be told
    QString m_zeraPorTerminar;      // why the tables stay closed: a reset not finished
    std::unique_ptr<ArquivosDeGanhadores> m_ganhadores;
};

extern TDM *DM;

// Steps of a save or an import that a crash test stops at: "antes do commit",
// "depois do commit" (saved, the movement or import file not yet written) and
// "arquivo gravado"; and of the full reset: "marca gravada", "validadas apagadas",
// "apagado " and "recriado " followed by each file's name, then "marca apagada" (or,
// at a start that finishes it, "marca terminada", and "marca apagada" once it is
// told). Empty in the program.
using PassoDeGravacao = std::function<void(const char *passo)>;
void setPassoDeGravacao(PassoDeGravacao passo);
// The data module's own steps tell the hook set, if any.
void passoDeGravacao(const char *passo);

// Statements and defaults of the local database.
inline constexpr const char *kCreateValidadas =
    "CREATE TABLE IF NOT EXISTS VALIDADAS (NUMERO INTEGER ,DIGITO INTEGER ,LOTE INTEGER ,LAN INTEGER, "
    "PRIMARY KEY(NUMERO));";
inline constexpr const char *kInsertValidadas = "INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);";
inline constexpr const char *kCreateMaster =
    "CREATE TABLE IF NOT EXISTS MASTER (CLIENTE CHAR(60), CAPRESENTA CHAR(80));";
inline constexpr const char *kDefaultCliente = "Entidade Promotora do Bingo";
inline constexpr const char *kDefaultApresenta = "ImagemSorteio.jpg";
