#include "reports/UnitRel.h"

#include "core/ChamadasPremio.h"
#include "core/GravacaoAdiada.h"
#include "core/UnitDM.h"
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSource.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ReportPreview.h"
#include "reports/UnitRelSor.h"
#include "reports/logic/RelatorioSorteio.h"
#include "ui/Guarded.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

TFormRel *FormRel = nullptr;

namespace {

using arquivos::Ganha;
using arquivos::TodosG;

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The winners of a prize as its file holds them; a file that cannot be read throws
// (naming it) and is left as it is.
QList<relatorio::Ganhador> leGanhadores(int premio)
{
    QList<relatorio::Ganhador> ganhadores;
    const QString arquivo = Ganha::nome(premio);
    if (!kvr::DataFolder::exists(arquivo))
        return ganhadores;
    kvr::ClientDataSet tabela;
    tabela.setFileName(arquivo);
    tabela.open();
    // By name: a file from elsewhere may lack a field or hold them in another order.
    const QList<kvr::FieldDef> campos = Ganha::campos();
    const auto le = [&tabela](int r, const QString &campo) {
        return tabela.hasField(campo) ? texto(tabela.valueAt(r, campo)) : QString();
    };
    const int total = tabela.recordCount();
    for (int r = 0; r < total; ++r) {
        relatorio::Ganhador g;
        g.numero = texto(tabela.valueAt(r, campos[Ganha::Numero].name));
        for (int i = 0; i < 20; ++i)
            g.dezenas[i] = le(r, campos[Ganha::N1 + i].name);
        QString *const dados[6] = {&g.nome, &g.fone, &g.endereco, &g.bairro, &g.cidade, &g.vendedor};
        for (int i = 0; i < 6; ++i)
            *dados[i] = le(r, campos[TFormRel::kDetalhes[i]].name);
        ganhadores.append(g);
    }
    return ganhadores;   // nothing changed: closing writes nothing
}

} // namespace

TFormRel::TFormRel(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRel"));
    setWindowTitle(QStringLiteral("Relatório de sorteio"));
    setModal(true);

    TableSort = new kvr::ClientDataSet(QStringLiteral("TableSort"), this);
    TableSort->setFileName(arquivos::Sorteio::kNome);
    TableSort->setIndexFieldNames(arquivos::Sorteio::kIndice);
    TableGanha = new kvr::ClientDataSet(QStringLiteral("TableGanha"), this);
    TableGanha->setIndexFieldNames(Ganha::kIndice);
    TableGanha->setWriteThrough(true);   // every post reaches the file at once
    TableTodosG = new kvr::ClientDataSet(QStringLiteral("TableTodosG"), this);
    TableTodosG->setFileName(TodosG::kNome);
    TableTodosG->setIndexFieldNames(TodosG::kIndice);
    DataSort = new kvr::DataSource(QStringLiteral("DataSort"), TableSort, this);
    DataGanha = new kvr::DataSource(QStringLiteral("DataGanha"), TableGanha, this);

    criaLayout();

    TableSort->setAfterScrollHandler([this](kvr::ClientDataSet *) { TableSortAfterScroll(); });
    TableGanha->setAfterScrollHandler([this](kvr::ClientDataSet *) { TableGanhaAfterScroll(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { BitBtn1Click(); }); });
    connect(ButtonEmite, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { ButtonEmiteClick(); }); });
    semGanhador();
}

TFormRel::~TFormRel()
{
    TableSort->setAfterScrollHandler({});
    TableGanha->setAfterScrollHandler({});
}

void TFormRel::FormActivate()
{
    fechaGanha();
    TableSort->close();
    semGanhador();
    if (!kvr::DataFolder::exists(arquivos::Sorteio::kNome))
        return;   // no prize drawn yet: nothing to show
    try {
        TableSort->open();
    } catch (const kvr::Error &e) {
        kvr::showInfo(this, e.message(), QStringLiteral("Relatório de sorteio"));
        return;
    }
    if (!TableSort->isEmpty())
        TableSort->first();
}

void TFormRel::gravaGanhador()
{
    const auto estado = TableGanha->state();
    if (estado == kvr::ClientDataSet::State::Edit || estado == kvr::ClientDataSet::State::Insert) {
        if (TableGanha->modified())
            TableGanha->post();
        else
            TableGanha->cancel();
    }
    if (TableGanha->hasUnwrittenChanges())
        TableGanha->saveToFile();
}

bool TFormRel::postaGanhador()
{
    try {
        gravaGanhador();
        return true;
    } catch (const kvr::Error &e) {
        // Posted but not written: the data stay in the table and on screen, and the
        // next "Salva" (or closing the file) writes them.
        kvr::showInfo(this, QStringLiteral("Os dados do ganhador não foram salvos: %1").arg(e.message()),
                      QStringLiteral("Salva"));
        return false;
    }
}

// Closes the winners file shown, posting what was typed first. When that post fails
// the file stays open and the typed data stay on screen.
void TFormRel::fechaGanha()
{
    if (!TableGanha->active())
        return;
    if (!postaGanhador())
        throw kvr::Error(QStringLiteral("Os dados digitados continuam na tela; tente salvar de novo."));
    TableGanha->close();
}

void TFormRel::semGanhador()
{
    LabelPremio->setText(QStringLiteral("Ganhador do"));
    LabelCartela->setText(QStringLiteral("Cartela "));
    for (QLineEdit *e : DBEdit)
        e->setReadOnly(true);
}

void TFormRel::TableSortAfterScroll()
{
    if (TableSort->isEmpty())
        return;
    const int n = TableSort->fieldValue(campo::kPremio).toInt();
    LabelG->setText(QStringLiteral("Ganhadores do %1o. prêmio").arg(n));
    fechaGanha();
    semGanhador();
    const QString arquivo = Ganha::nome(n);
    if (!kvr::DataFolder::exists(arquivo))
        return;
    TableGanha->setFileName(arquivo);
    try {
        TableGanha->open();
    } catch (const kvr::Error &e) {
        kvr::showInfo(this, e.message(), QStringLiteral("Relatório de sorteio"));
    }
}

void TFormRel::TableGanhaAfterScroll()
{
    if (!TableGanha->active() || TableGanha->isEmpty()) {
        semGanhador();
        return;
    }
    if (TableGanha->state() != kvr::ClientDataSet::State::Edit)
        TableGanha->edit();
    LabelPremio->setText(QStringLiteral("Ganhador do %1o. prêmio").arg(TableSort->fieldValue(campo::kPremio).toInt()));
    LabelCartela->setText(QStringLiteral("Cartela ") + texto(TableGanha->fieldValue(campo::kNumero)));
    for (QLineEdit *e : DBEdit)
        e->setReadOnly(false);
}

void TFormRel::BitBtn1Click()
{
    if (postaGanhador() && TableGanha->active() && !TableGanha->isEmpty())
        TableGanha->edit();
}

void TFormRel::closeEvent(QCloseEvent *event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

bool TFormRel::FormClose()
{
    try {
        gravaGanhador();
        TableGanha->close();
    } catch (const kvr::Error &e) {
        RecusasDeGravacao recusa;
        recusa.anota(QStringLiteral("os dados digitados do ganhador"), e);
        if (!fechaSemGravar(recusa))
            return false;
        TableGanha->closeWithoutWriting();
    }
    TableSort->closeWithoutWriting();   // only read here: nothing of it is written
    return true;
}

bool TFormRel::fechaSemGravar(const RecusasDeGravacao &recusa)
{
    const QString texto = recusa.texto(QStringLiteral("Os dados do ganhador não foram gravados:"), QString(),
                                       QStringLiteral("; depois feche a janela de novo"),
                                       QStringLiteral("Fechar mesmo assim? Os dados digitados do ganhador serão perdidos."));
    return kvr::showMessage(this, {texto, QStringLiteral("Relatório de sorteio"), kvr::MsgIcon::Error,
                                   kvr::MsgButtons::YesNo, kvr::MsgResult::No}) == kvr::MsgResult::Yes;
}

// Rebuilds the report's data from the prize states and the winners files: prizes
// ascending, winners by card within each. A file that cannot be read stops it and
// leaves the old one in place.
void TFormRel::montaTodosG()
{
    QList<relatorio::GanhadoresDoPremio> premios;
    const int total = TableSort->active() ? TableSort->recordCount() : 0;
    for (int r = 0; r < total; ++r) {
        const int n = TableSort->valueAt(r, campo::kPremio).toInt();
        premios.append({n, leGanhadores(n)});
    }
    const QList<relatorio::LinhaTodosG> linhas = relatorio::MontaTodosG(premios);

    TableTodosG->close();
    arquivos::defineCampos(TableTodosG, TodosG::campos());
    TableTodosG->createDataSet();
    TableTodosG->setWriteThrough(true);
    // Rebuilt from the draw's files at every emission: a table that could not be
    // written is dropped, never kept for the exit to write over whatever is at its
    // name by then.
    auto semArquivo = qScopeGuard([this] { TableTodosG->closeWithoutWriting(); });
    {
        kvr::BatchScope lote(TableTodosG);
        for (const relatorio::LinhaTodosG &l : linhas) {
            TableTodosG->append();
            TableTodosG->setFieldValue(TodosG::Premio, l.premio);
            TableTodosG->setFieldValue(TodosG::Ordem, l.ordem);
            TableTodosG->setFieldValue(TodosG::Numero, l.numero);
            TableTodosG->setFieldValue(TodosG::Pedras, l.pedras);
            TableTodosG->setFieldValue(TodosG::Nome, l.nome);
            TableTodosG->setFieldValue(TodosG::Endereco, l.endereco);
            TableTodosG->setFieldValue(TodosG::Bairro, l.bairro);
            TableTodosG->setFieldValue(TodosG::Cidade, l.cidade);
            TableTodosG->setFieldValue(TodosG::Fone, l.fone);
            TableTodosG->setFieldValue(TodosG::Vendedor, l.vendedor);
            TableTodosG->post();
        }
        lote.finish();
    }
    semArquivo.dismiss();
    TableTodosG->close();
}

void TFormRel::ButtonEmiteClick()
{
    if (kvr::previewOpen())
        return;
    postaGanhador();
    if (!TableSort->active() && kvr::DataFolder::exists(arquivos::Sorteio::kNome)) {
        try {
            TableSort->open();
        } catch (const kvr::Error &e) {
            kvr::showInfo(this, e.message(), QStringLiteral("Relatório de sorteio"));
            return;
        }
    }
    try {
        montaTodosG();
    } catch (const kvr::Error &e) {
        kvr::showInfo(this, e.message(), QStringLiteral("Relatório de sorteio"));
        return;
    }

    DadosRelatorioSorteio dados;
    TableTodosG->open();
    const int total = TableTodosG->recordCount();
    for (int r = 0; r < total; ++r) {   // just written: its fields are in their places
        relatorio::LinhaTodosG l;
        l.premio = TableTodosG->valueAt(r, TodosG::Premio).toInt();
        l.ordem = TableTodosG->valueAt(r, TodosG::Ordem).toInt();
        l.numero = texto(TableTodosG->valueAt(r, TodosG::Numero));
        l.pedras = texto(TableTodosG->valueAt(r, TodosG::Pedras));
        l.nome = texto(TableTodosG->valueAt(r, TodosG::Nome));
        l.endereco = texto(TableTodosG->valueAt(r, TodosG::Endereco));
        l.bairro = texto(TableTodosG->valueAt(r, TodosG::Bairro));
        l.cidade = texto(TableTodosG->valueAt(r, TodosG::Cidade));
        l.fone = texto(TableTodosG->valueAt(r, TodosG::Fone));
        l.vendedor = texto(TableTodosG->valueAt(r, TodosG::Vendedor));
        dados.linhas.append(l);
    }
    TableTodosG->close();

    const int premios = TableSort->active() ? TableSort->recordCount() : 0;
    for (int r = 0; r < premios; ++r) {
        const std::vector<Chamada> chamadas = chamadasEmOrdem(leRegistroChamadas(*TableSort, r));
        dados.grupos.insert(TableSort->valueAt(r, campo::kPremio).toInt(),
                            {texto(TableSort->valueAt(r, campo::kNomePremio)), int(chamadas.size()),
                             relatorio::LinhasDeChamadas(chamadas)});
    }
    if (DM && DM->TableDados && DM->TableDados->active()) {
        dados.data = DM->TableDados->fieldValue(campo::kData).toDate();
        dados.chances = texto(DM->TableDados->fieldValue(campo::kChances));
    }
    if (DM && DM->QueryMST && DM->QueryMST->active() && DM->QueryMST->recordCount() > 0)
        dados.cliente = texto(DM->QueryMST->fieldValue(banco::Master::kCliente));
    dados.emissao = QDate::currentDate();

    FormRelSor->preparaRelatorio(std::move(dados));
    kvr::preview(this, *FormRelSor->relatorio(), QStringLiteral("Relatório do sorteio"));
    activate();
}
