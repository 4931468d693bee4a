#include "core/UnitDM.h"

#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "core/UnitProc.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "platform/FailureText.h"
#include "platform/RegularFile.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include <unistd.h>

using kvr::ClientDataSet;
using kvr::FieldType;

TDM *DM = nullptr;

namespace {

PassoDeGravacao g_passo;


// The records of a movement to save are its own, one each.
void confereRegistros(const ClientDataSet *movimento, const std::vector<RegistroASalvar> &registros)
{
    if (int(registros.size()) != movimento->recordCount())
        throw kvr::Error(QStringLiteral("O movimento mudou durante a gravação; nada foi gravado. Tente de novo."));
}

ClientDataSet *newTable(const char *name, const QString &fileName, const QString &index, QObject *parent)
{
    auto *table = new ClientDataSet(QString::fromLatin1(name), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setFileName(fileName);
    table->setIndexFieldNames(index);
    table->setWriteThrough(true);
    return table;
}

// Builds the table's missing data file from its fields (and the records that fill()
// adds), then opens it.
template <typename Fill>
void abreOuCria(ClientDataSet *table, const QList<kvr::FieldDef> &fields, Fill fill)
{
    if (!kvr::DataFolder::exists(table->fileName())) {
        arquivos::defineCampos(table, fields);
        table->createDataSet();
        try {
            fill(table);      // written through, as the table is
            table->close();   // writes the new file
            passoDeGravacao(QByteArray("recriado " + table->fileName().toUtf8()).constData());
        } catch (const kvr::DataSetWriteError &) {
            // Not built (a link to nothing at its name, a full disk): the new table
            // stays in memory in its place, as no change of anyone's. It is never
            // written for itself, over whatever appears at the name later; only
            // what the operator enters in it is.
            table->standInForFile();
            throw;
        }
    }
    table->open();
}

void abreOuCria(ClientDataSet *table, const QList<kvr::FieldDef> &fields)
{
    abreOuCria(table, fields, [](ClientDataSet *) {});
}

// The columns of VALIDADAS as QueryVal holds them; a row of integers sorts by batch,
// entry and card, as its ORDER BY does.
enum ColunaValidada { kNumero, kDigito, kLote, kLan, kColunasValidadas };

bool validadaAntes(const QVariantList &a, const QVariantList &b)
{
    for (const int c : {kLote, kLan, kNumero}) {
        const qint64 x = a[c].toLongLong(), y = b[c].toLongLong();
        if (x != y)
            return x < y;
    }
    return false;
}

// Whether the rows can be ordered as the database orders them: a value stored as
// anything but an integer (an outside edit) sorts by other rules.
bool soInteiros(const kvr::Query *q)
{
    using banco::Validadas;
    if (q->fieldNames().size() != kColunasValidadas || q->fieldIndex(Validadas::kNumero) != kNumero
        || q->fieldIndex(Validadas::kDigito) != kDigito || q->fieldIndex(Validadas::kLote) != kLote
        || q->fieldIndex(Validadas::kLan) != kLan)
        return false;
    const int n = q->recordCount();
    for (int row = 0; row < n; ++row)
        for (const int c : {kNumero, kLote, kLan}) {
            const int tipo = q->valueAt(row, c).metaType().id();
            if (tipo != QMetaType::Int && tipo != QMetaType::LongLong)
                return false;
        }
    return true;
}

// What a save's refused write keeps in the movement, as a box names it.
QString retiradaGuardada()
{
    return QStringLiteral("a retirada das cartelas salvas do movimento");
}

} // namespace

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));

    using namespace arquivos;
    TableDados = newTable("TableDados", Dados::kNome, QString(), this);
    TablePre = newTable("TablePre", Premios::kNome, Premios::kIndice, this);
    TableSort = newTable("TableSort", Sorteio::kNome, Sorteio::kIndice, this);
    TableVal = newTable("TableVal", Movimento::kNome, Movimento::kIndice, this);
    TableRod = newTable("TableRod", RodaSorte::kNome, RodaSorte::kIndice, this);
    TableGanha = newTable("TableGanha", Ganha::nome(1), Ganha::kIndice, this);
    TableOrd = newTable("TableOrd", Ordem::kNome, Ordem::kIndice, this);
    TableImp = newTable("TableImp", QString(), Movimento::kIndice, this);
    m_ganhadores = std::make_unique<ArquivosDeGanhadores>(TableGanha);

    DBRegLoc = new kvr::Connection(QStringLiteral("DBRegLoc"), this);
    DBRegLoc->setObjectName(QStringLiteral("DBRegLoc"));
    DBRegLoc->setDatabase(banco::nome());
    DBRegLoc->setKey(kvr::databaseKey());

    QueryVal = new kvr::Query(DBRegLoc, QStringLiteral("QueryVal"), this);
    QueryVal->setObjectName(QStringLiteral("QueryVal"));
    // By batch and entry; the card number decides between equal ones, as the table's
    // own order (the card is its row id) always did, so rows merged in stand where a
    // fetch puts them.
    QueryVal->setSql(QStringLiteral("SELECT * FROM VALIDADAS ORDER BY LOTE,LAN,NUMERO;"));
    QueryMST = new kvr::Query(DBRegLoc, QStringLiteral("QueryMST"), this);
    QueryMST->setObjectName(QStringLiteral("QueryMST"));
    QueryMST->setSql(QStringLiteral("SELECT * FROM MASTER;"));
    SQLExeRL = new kvr::Query(DBRegLoc, QStringLiteral("SQLExeRL"), this);
    SQLExeRL->setObjectName(QStringLiteral("SQLExeRL"));

    DataPre = new kvr::DataSource(QStringLiteral("DataPre"), TablePre, this);
    DataVal = new kvr::DataSource(QStringLiteral("DataVal"), QueryVal, this);
    DataTableVal = new kvr::DataSource(QStringLiteral("DataTableVal"), TableVal, this);
    DataImp = new kvr::DataSource(QStringLiteral("DataImp"), TableImp, this);
    DataGanha = new kvr::DataSource(QStringLiteral("DataGanha"), TableGanha, this);
    DataRod = new kvr::DataSource(QStringLiteral("DataRod"), TableRod, this);

    TablePre->setAfterScrollHandler([this](kvr::ClientDataSet *dataSet) { TablePreAfterScroll(dataSet); });
    // A save's removal kept in the movement: written with the movement's next write;
    // what is typed after it is told with it.
    connect(TableVal, &ClientDataSet::written, this, [this] { m_retiradaGuardada = false; });
    for (auto sinal : {&ClientDataSet::rowInserted, &ClientDataSet::rowRemoved, &ClientDataSet::rowUpdated})
        connect(TableVal, sinal, this, [this] { m_movimentoMudouDepois = true; });
}

QString TDM::movimentoNaoGravado() const
{
    if (!m_retiradaGuardada)
        return arquivos::conteudo(arquivos::Movimento::kNome);
    const QString retirada = retiradaGuardada();
    return m_movimentoMudouDepois ? retirada + QStringLiteral(" e o que foi digitado nele depois") : retirada;
}

TDM::~TDM()
{
    // The queries go before their connection. The client datasets are closed (and so
    // written) as the module's children are destroyed; the winners not yet written
    // get the same last try. What fails then goes to the log.
    m_ganhadores->ultimaTentativa();
    delete SQLExeRL;
    delete QueryMST;
    delete QueryVal;
    delete DBRegLoc;
}

void TDM::DataModuleCreate(QObject *)
{
    m_avisoDoInicio.clear();
    m_marcaPorApagar = false;
    inicia(true);
}

void TDM::inicia(bool noInicio)
{
    // Why the saved validations stay unread is kept for the windows that need them.
    m_falhaInicio.clear();
    if (m_paradaNoInicio) {
        // What the last start could not open is tried again now.
        for (ClientDataSet *tabela : {TableDados, TablePre, TableSort, TableVal, TableRod})
            tabela->releaseHold();
        QueryVal->releaseHold();
        QueryMST->releaseHold();
        m_paradaNoInicio = false;
    }
    kvr::DataSetFile::removeStaleTemporaries(kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca));
    ClientDataSet *emAbertura = nullptr;
    try {
        if (!cuidaDaMarca(noInicio))
            abreArquivos(&emAbertura);
        iniciaBancoLocal();
    } catch (const kvr::Error &e) {
        if (emAbertura) {
            paraNoInicio(e, emAbertura);
            throw kvr::Error(m_falhaInicio, e.causes());
        }
        m_falhaInicio = e.message();
        throw;
    }
}

void TDM::paraNoInicio(const kvr::Error &falha, ClientDataSet *tabela)
{
    const QString caminho = kvr::DataFolder::resolve(tabela->fileName());
    // Why, as the failure tells it (a write), or else as the file shows it now: not a
    // regular file, not readable, or read and refused for its contents.
    kvr::FailureKind tipo = kvr::FailureKind::Other;
    QString tecnico;
    if (!falha.causes().isEmpty()) {
        tipo = falha.causes().first().kind;
        tecnico = falha.causes().first().technical;
    } else {
        const kvr::OpenedForReading aberto = kvr::openForReading(caminho, kvr::Links::Refuse);
        if (aberto.fd >= 0) {
            ::close(aberto.fd);
            tipo = kvr::FailureKind::Damaged;
            tecnico = falha.message();
        } else if (aberto.kind == kvr::FileKind::Missing || aberto.kind == kvr::FileKind::Unknown) {
            tipo = kvr::failureKindOfErrno(aberto.error);
            tecnico = QString::fromLocal8Bit(std::strerror(aberto.error));
        } else {
            tipo = kvr::refusedKind(aberto.kind);
        }
    }

    QStringList fechados;
    for (ClientDataSet *t : {TableDados, TablePre, TableSort, TableVal, TableRod})
        if (!t->active())
            fechados << arquivos::conteudo(t->fileName());
    fechados << QStringLiteral("o banco de dados %1 (as cartelas salvas e os dados da instalação)").arg(banco::nome());
    const QString lista = QStringList(fechados.mid(0, fechados.size() - 1)).join(QStringLiteral(", "))
                          + QStringLiteral(" e ") + fechados.last();

    QString texto =
        QStringLiteral("O programa não terminou de iniciar: o arquivo de dados \"%1\" (%2) não pôde ser %3: %4.\n"
                       "Por isso ficam fechados até o programa ser iniciado de novo: %5.\n\n"
                       "%6; depois saia do programa e inicie-o de novo.")
            .arg(caminho, arquivos::conteudo(tabela->fileName()),
                 tabela->standsInForFile() ? QStringLiteral("criado") : QStringLiteral("aberto"),
                 kvr::failureCause(tipo), lista, kvr::failureRemedy(tipo));
    if (!tecnico.trimmed().isEmpty())
        texto += QStringLiteral("\n\nDetalhe técnico: ") + tecnico.trimmed();
    m_falhaInicio = texto;

    // What was not opened stays so, saying the same when used: a file refused at start
    // is never written afterwards (a table that stands in for a file it could not
    // build stays open, as that says).
    for (ClientDataSet *t : {TableDados, TablePre, TableSort, TableVal, TableRod})
        if (!t->active())
            t->holdClosed(m_falhaInicio);
    QueryVal->holdClosed(m_falhaInicio);
    QueryMST->holdClosed(m_falhaInicio);
    m_paradaNoInicio = true;
}

QString TDM::falhaValidadas() const
{
    if (QueryVal->active())
        return {};
    if (m_falhaInicio.isEmpty())
        return QStringLiteral("A consulta das cartelas validadas foi fechada por uma falha anterior.");
    return m_falhaInicio;
}

void TDM::abreArquivos(ClientDataSet **emAbertura)
{
    // What writes cut short by a crash or a power cut left in the folder goes first
    // (the tables clean their own again when they open; this reaches the files no
    // table opens now: other prizes' winners, the emitted cards, the report's data).
    kvr::DataSetFile::removeStaleTemporariesIn(kvr::DataFolder::dir());

    using namespace arquivos;
    const auto em = [emAbertura](ClientDataSet *tabela) {
        if (emAbertura)
            *emAbertura = tabela;
        return tabela;
    };
    abreOuCria(em(TableDados), Dados::campos(), [](ClientDataSet *t) {
        t->insert();
        t->setFieldValue(campo::kData, QDate::currentDate());
        t->setFieldValue(campo::kChances, kChances.first());
        t->post();
    });
    abreOuCria(em(TablePre), Premios::campos());
    abreOuCria(em(TableSort), Sorteio::campos());
    abreOuCria(em(TableVal), Movimento::campos());
    abreOuCria(em(TableRod), RodaSorte::campos());
    em(nullptr);
}

void TDM::executa(const QString &sql, const QVariantList &params)
{
    SQLExeRL->clearSql();
    SQLExeRL->addSql(sql);
    SQLExeRL->setParams(params);
    SQLExeRL->execSql();
}

void TDM::iniciaBancoLocal()
{
    DBRegLoc->connect();   // does nothing when connected

    // A table is created only when the database lacks it; any other failure of an
    // opening reaches the caller and nothing is written.
    if (!QueryVal->active()) {
        if (!DBRegLoc->tableExists(QStringLiteral("VALIDADAS")))
            executa(QString::fromLatin1(kCreateValidadas));
        QueryVal->open();
    }

    if (!QueryMST->active()) {
        // The installation table always has its row: one found without it (a start cut
        // off in an older version, an outside edit) gets the default row back, as every
        // reader of the table expects one. Table and row go in one transaction.
        const auto semLinha = [this] {
            kvr::Query count(DBRegLoc);
            count.setSql(QStringLiteral("SELECT count(*) AS N FROM MASTER;"));
            count.open();
            return count.fieldValue(QStringLiteral("N")).toLongLong() == 0;
        };
        const auto semTabela = [this] { return !DBRegLoc->tableExists(QStringLiteral("MASTER")); };
        if (semTabela() || semLinha()) {
            kvr::Transaction transacao(DBRegLoc);
            // Asked again under the write lock: another start may have done it meanwhile.
            if (semTabela())
                executa(QString::fromLatin1(kCreateMaster));
            if (semLinha())
                executa(QStringLiteral("INSERT INTO MASTER (CLIENTE,CAPRESENTA) VALUES(?,?);"),
                        {QString::fromUtf8(kDefaultCliente), QString::fromLatin1(kDefaultApresenta)});
            transacao.commit();
        }
        QueryMST->open();
    }
}

void TDM::TablePreAfterScroll(kvr::DataSet *)
{
    if (TablePre->eof())
        return;
    // Each value is read on its own: one that fails goes as null, the other still goes.
    const auto value = [this](const QString &field) {
        try {
            return TablePre->fieldValue(field);
        } catch (const std::exception &) {
            return QVariant();
        }
    };
    emit prizeShown(value(campo::kPremio), value(campo::kNomePremio));
}

QString TDM::reabreParaRelatorio()
{
    // A reset not finished keeps the tables closed: the old files are not read back.
    if (!m_zeraPorTerminar.isEmpty())
        throw kvr::Error(QStringLiteral("O relatório não foi aberto. ") + m_zeraPorTerminar);
    // Nor is a file of the report a stopped start did not open (it may be one that
    // was refused); the files the report does not read do not hold it up.
    if (m_paradaNoInicio)
        for (ClientDataSet *table : {TableDados, TablePre, TableSort})
            if (!table->active() || table->standsInForFile())
                throw kvr::Error(QStringLiteral("O relatório não foi aberto. ") + m_falhaInicio);
    // The report reads the winners files: winners not in their files yet are written
    // first (a damaged or foreign file at their name set aside).
    QStringList avisos;
    RecusasDeGravacao recusas = m_ganhadores->gravaPendentes(avisos);
    for (ClientDataSet *table : {TableDados, TablePre, TableSort}) {
        // A table standing in for a file that could not be built has nothing on disk
        // to read back: it stays as it is, unless it holds a change to write.
        if (table->standsInForFile() && !table->hasUnwrittenChanges())
            continue;
        try {
            table->close();
        } catch (const kvr::DataSetWriteError &e) {
            recusas.anota(arquivos::conteudo(table->fileName()), e);   // open, with its data
            continue;
        }
        table->open();
    }
    const QString aviso = avisos.join(QStringLiteral("\n\n"));
    if (recusas.vazia())
        return kvr::technicalDetailsLast(aviso);
    throw kvr::Error(recusas.texto(QStringLiteral("O relatório não foi aberto: o que segue ainda não pôde ser "
                                                  "gravado, e o relatório sairia sem isso."),
                                   QStringLiteral("Tudo continua guardado no sistema."),
                                   QStringLiteral("; depois escolha \"Relatório\" de novo"), QString(), aviso));
}

QString TDM::clienteDoRelatorio() const
{
    using banco::Master;
    const auto texto = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    if (QueryMST->active())
        return QueryMST->recordCount() > 0 ? texto(QueryMST->fieldValue(Master::kCliente)) : QString();
    try {
        // A connection of its own, read-only: a file that is not there is not made,
        // a missing table not created, and DBRegLoc stays as the start left it.
        kvr::Connection leitura;
        leitura.setDatabase(banco::nome());
        leitura.setKey(kvr::databaseKey());
        leitura.setReadOnly(true);
        leitura.connect();
        kvr::Query linha(&leitura);
        linha.setSql(QueryMST->sql());   // the row a start fetches
        linha.open();
        if (linha.recordCount() == 0)
            throw kvr::Error(QStringLiteral("O banco de dados %1 não tem os dados da instalação.").arg(banco::nome()));
        return texto(linha.fieldValue(Master::kCliente));
    } catch (const kvr::Error &e) {
        // Why the installation row is closed says what to do: the start's text, with its
        // one remedy (the database's own refusal is told by the next start).
        throw kvr::Error(QStringLiteral("O relatório não foi emitido: o nome da entidade promotora, que sai no "
                                        "cabeçalho do relatório, não pôde ser lido do banco de dados %1.\n\n%2")
                             .arg(banco::nome(), m_falhaInicio.isEmpty() ? e.message() : m_falhaInicio));
    }
}

RecusasDeGravacao TDM::fechaParaSair(const QList<ClientDataSet *> &dasJanelas, QStringList *avisos)
{
    // Every table that can hold changes is written here, where a failure can still be
    // told: the windows' own, then the data module's, those the exit has always
    // closed first and then those that used to wait for the end of the run. Each is
    // tried, so the question names every file at stake. A table that cannot be
    // written stays open with its data and those closed are opened again: a run that
    // goes on finds every table as it was.
    QList<ClientDataSet *> tables = dasJanelas;
    tables << TableVal << TableDados << TablePre << TableSort << TableRod;
    QList<ClientDataSet *> closed;
    RecusasDeGravacao recusas;
    QList<ClientDataSet *> standIns;
    for (ClientDataSet *table : std::as_const(tables)) {
        if (!table || !table->active())
            continue;
        if (table->standsInForFile() && !table->hasUnwrittenChanges()) {
            // In place of a file refused at start, with nothing of anyone's to write:
            // not written, not asked about, and kept as it is while the run goes on.
            standIns.append(table);
            continue;
        }
        const QString oQue = table == TableVal ? movimentoNaoGravado() : arquivos::conteudo(table->fileName());
        try {
            table->close();
            closed.append(table);
        } catch (const kvr::Error &e) {
            recusas.anota(oQue, e);
        } catch (const std::exception &e) {
            recusas.anota(oQue, kvr::Error(kvr::unexpectedFailureText(e)));
        }
    }
    // The winners table closes by the same rule: its winners not yet written, or its
    // file gone since the check, are written now (or kept, and asked about).
    QStringList afastados;
    recusas.anota(m_ganhadores->gravaPendentes(afastados));
    if (avisos)
        *avisos << afastados;
    // The call order is made again from the prize states whenever it is needed: what a
    // full disk kept of it is given up, not asked about.
    try {
        TableOrd->close();
    } catch (const std::exception &) {
        TableOrd->closeWithoutWriting();
    }
    if (!recusas.vazia()) {
        for (ClientDataSet *done : std::as_const(closed)) {
            try {
                done->open();   // just written: it opens as it was closed
            } catch (const std::exception &) {
                // The write failures are the ones the operator must hear of.
            }
        }
        return recusas;
    }
    m_ganhadores->fecha();   // all written: the table closes
    // The import set is another installation's file, which the run only reads (the
    // leftovers of an import are written by importaMovimento): it is never written
    // back, so a medium taken out since it was chosen does not hold up the exit.
    TableImp->closeWithoutWriting();
    for (ClientDataSet *table : std::as_const(standIns))
        table->closeWithoutWriting();
    DBRegLoc->disconnect();
    return {};
}

std::optional<int> TDM::validaFaixa(int primeira, int ultima)
{
    std::optional<int> parada;
    std::vector<QVariantList> novas;
    novas.reserve(size_t(std::max(0, ultima - primeira + 1)));
    bool inteira = false;   // QueryVal holds the whole table as it stood before the run
    {
        kvr::Transaction transacao(DBRegLoc);
        if (QueryVal->active()) {
            kvr::Query conta(DBRegLoc);
            conta.setSql(QStringLiteral("SELECT count(*) AS N FROM VALIDADAS;"));
            conta.open();
            inteira = conta.fieldValue(QStringLiteral("N")).toLongLong() == QueryVal->recordCount();
        }
        kvr::Statement insere(DBRegLoc, QString::fromLatin1(kInsertValidadas));
        for (int n = primeira; n <= ultima; ++n) {
            QVariantList linha{n, digitoDaCartela(n), 0, 0};
            try {
                insere.exec(linha);
            } catch (const kvr::PrimaryKeyError &) {
                // Saved since the list was last fetched: the run stops at this card.
                parada = n;
                break;
            }
            novas.push_back(std::move(linha));
        }
        transacao.commit();
    }

    if (!parada && inteira && soInteiros(QueryVal)) {
        QueryVal->mergeRows(std::move(novas), validadaAntes);
    } else {
        QueryVal->close();
        QueryVal->open();
    }
    return parada;
}

void setPassoDeGravacao(PassoDeGravacao p)
{
    g_passo = std::move(p);
}

void passoDeGravacao(const char *nome)
{
    if (g_passo)
        g_passo(nome);
}

void TDM::refazConsulta(kvr::Query *consulta)
{
    consulta->close();
    consulta->open();
}

std::vector<bool> TDM::gravaValidadas(const std::vector<RegistroASalvar> &registros,
                                      const std::function<void(int)> &progresso)
{
    std::vector<bool> sai(registros.size(), false);
    kvr::Transaction transacao(DBRegLoc);
    kvr::Statement insere(DBRegLoc, QString::fromLatin1(kInsertValidadas));
    for (size_t i = 0; i < registros.size(); ++i) {
        if (progresso)
            progresso(int(i) + 1);
        const RegistroASalvar &r = registros[i];
        if (r.destino == RegistroASalvar::Sai) {
            sai[i] = true;
        } else if (r.destino == RegistroASalvar::Grava) {
            try {
                insere.exec({r.numero, r.digito, r.lote, r.lan});
                sai[i] = true;
            } catch (const kvr::PrimaryKeyError &) {
                // Saved since the list was last fetched: the record stays, as a card
                // saved before does.
            }
        }
    }
    passoDeGravacao("antes do commit");
    transacao.commit();
    passoDeGravacao("depois do commit");
    return sai;
}

MovimentoSalvo TDM::salvaMovimento(const std::vector<RegistroASalvar> &registros)
{
    confereRegistros(TableVal, registros);
    const std::vector<bool> sai = gravaValidadas(registros, {});

    // Saved: now the records leave the movement, and its file is written once, with
    // what an earlier save could not write of it.
    MovimentoSalvo salvo;
    salvo.saidas = int(std::count(sai.cbegin(), sai.cend(), true));
    try {
        kvr::BatchScope lote(TableVal);
        for (int row = int(registros.size()) - 1; row >= 0; --row) {
            if (!sai[size_t(row)])
                continue;
            TableVal->moveToRow(row);
            TableVal->deleteRecord();
        }
        lote.finish();
        if (TableVal->hasUnwrittenChanges())
            TableVal->saveToFile();
        passoDeGravacao("arquivo gravado");
    } catch (const kvr::DataSetWriteError &e) {
        // Kept in the movement, written at its next change or at the exit.
        salvo.naoGravado.anota(retiradaGuardada(), e);
        m_retiradaGuardada = true;
        m_movimentoMudouDepois = false;
    } catch (...) {
        refazConsulta(QueryVal);   // the cards are saved: the list shows them
        throw;
    }
    refazConsulta(QueryVal);
    return salvo;
}

MovimentoSalvo TDM::importaMovimento(const std::vector<RegistroASalvar> &registros,
                                     const std::function<void(int)> &progresso)
{
    confereRegistros(TableImp, registros);
    const std::vector<bool> sai = gravaValidadas(registros, progresso);

    // Saved: the file keeps only what did not go, written once.
    MovimentoSalvo salvo;
    salvo.saidas = int(std::count(sai.cbegin(), sai.cend(), true));
    if (salvo.saidas > 0) {
        ClientDataSet sobras;
        try {
            sobras.setFileName(TableImp->fileName());
            const QList<kvr::FieldDef> campos = TableImp->fieldDefs();
            arquivos::defineCampos(&sobras, campos);
            sobras.createDataSet();
            for (int row = 0; row < int(registros.size()); ++row) {
                if (sai[size_t(row)])
                    continue;
                sobras.append();
                for (int c = 0; c < int(campos.size()); ++c)
                    sobras.setFieldValue(c, TableImp->valueAt(row, c));
                sobras.post();
            }
            sobras.close();
            passoDeGravacao("arquivo gravado");
            TableImp->closeWithoutWriting();   // read again as it now stands
            TableImp->open();
        } catch (const kvr::Error &e) {
            // Given up once: the file keeps every record (said to the operator).
            sobras.closeWithoutWriting();
            salvo.naoGravado.anota(QString(), e);
        }
    }
    refazConsulta(QueryVal);
    return salvo;
}

void TDM::removeValidada(int numero)
{
    kvr::Transaction transacao(DBRegLoc);
    executa(QStringLiteral("DELETE FROM VALIDADAS WHERE NUMERO=?;"), {numero});
    transacao.commit();
    refazConsulta(QueryVal);
}

void TDM::gravaTitulo(const QString &nome)
{
    kvr::Transaction transacao(DBRegLoc);
    executa(QStringLiteral("UPDATE MASTER SET CAPRESENTA = ?;"), {nome});
    transacao.commit();
    refazConsulta(QueryMST);
}
