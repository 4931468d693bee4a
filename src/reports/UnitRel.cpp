#include "reports/UnitRel.h"

#include "core/ChamadasPremio.h"
#include "core/FalhaDeGravacao.h"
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

TFormRel *FormRel = nullptr;

namespace {

const QString kArquivoSorteio = QStringLiteral("c:sorteio.cds");
const QString kArquivoTodosG = QStringLiteral("c:TodosG.cds");
const char *const kCamposGanhador[6] = {"Nome", "Fone", "Endereco", "Bairro", "Cidade", "Vendedor"};

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The winners of a prize as its file holds them; a file that cannot be read throws
// (naming it) and is left as it is.
QList<relatorio::Ganhador> leGanhadores(int premio)
{
    QList<relatorio::Ganhador> ganhadores;
    const QString arquivo = ArquivoGanhadores(premio);
    if (!kvr::DataFolder::exists(arquivo))
        return ganhadores;
    kvr::ClientDataSet tabela;
    tabela.setFileName(arquivo);
    tabela.open();
    const int total = tabela.recordCount();
    for (int r = 0; r < total; ++r) {
        relatorio::Ganhador g;
        g.numero = texto(tabela.valueAt(r, QStringLiteral("Numero")));
        for (int i = 0; i < 20; ++i)
            g.dezenas[i] = tabela.hasField(QStringLiteral("N%1").arg(i + 1))
                               ? texto(tabela.valueAt(r, QStringLiteral("N%1").arg(i + 1))) : QString();
        QString *const dados[6] = {&g.nome, &g.fone, &g.endereco, &g.bairro, &g.cidade, &g.vendedor};
        for (int i = 0; i < 6; ++i) {
            const QString campo = QLatin1String(kCamposGanhador[i]);
            *dados[i] = tabela.hasField(campo) ? texto(tabela.valueAt(r, campo)) : QString();
        }
        ganhadores.append(g);
    }
    return ganhadores;   // nothing changed: closing writes nothing
}

} // namespace

QString ArquivoGanhadores(int premio)
{
    return QStringLiteral("c:ganha%1.cds").arg(premio);
}

TFormRel::TFormRel(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormRel"));
    setWindowTitle(QStringLiteral("Relatório de sorteio"));
    setModal(true);

    TableSort = new kvr::ClientDataSet(QStringLiteral("TableSort"), this);
    TableSort->setFileName(kArquivoSorteio);
    TableSort->setIndexFieldNames(QStringLiteral("Premio"));
    TableGanha = new kvr::ClientDataSet(QStringLiteral("TableGanha"), this);
    TableGanha->setIndexFieldNames(QStringLiteral("Numero"));
    TableGanha->setWriteThrough(true);   // every post reaches the file at once
    TableTodosG = new kvr::ClientDataSet(QStringLiteral("TableTodosG"), this);
    TableTodosG->setFileName(kArquivoTodosG);
    TableTodosG->setIndexFieldNames(QStringLiteral("Premio;Ordem"));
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
    if (!kvr::DataFolder::exists(kArquivoSorteio))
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
    const int n = TableSort->fieldValue(QStringLiteral("Premio")).toInt();
    LabelG->setText(QStringLiteral("Ganhadores do %1o. prêmio").arg(n));
    fechaGanha();
    semGanhador();
    const QString arquivo = ArquivoGanhadores(n);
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
    LabelPremio->setText(QStringLiteral("Ganhador do %1o. prêmio").arg(TableSort->fieldValue(QStringLiteral("Premio")).toInt()));
    LabelCartela->setText(QStringLiteral("Cartela ") + texto(TableGanha->fieldValue(QStringLiteral("Numero"))));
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
        if (!FechaSemGravar(e.message()))
            return false;
        TableGanha->closeWithoutWriting();
    }
    TableSort->closeWithoutWriting();   // only read here: nothing of it is written
    return true;
}

bool TFormRel::FechaSemGravar(const QString &motivo)
{
    const QString texto = QStringLiteral("Os dados do ganhador não foram gravados.\n%1\n\n"
                                         "%2; depois feche a janela de novo.\n\n"
                                         "Fechar mesmo assim? Os dados digitados do ganhador serão perdidos.")
                              .arg(motivo, ComoVoltarAGravar());
    return kvr::showMessage(this, {texto, QStringLiteral("Relatório de sorteio"), kvr::MsgIcon::Error,
                                   kvr::MsgButtons::YesNo, kvr::MsgResult::No}) == kvr::MsgResult::Yes;
}

// Rebuilds "c:TodosG.cds" from the prize states and the winners files: prizes
// ascending, winners by card within each. A file that cannot be read stops it and
// leaves the old one in place.
void TFormRel::montaTodosG()
{
    QList<relatorio::GanhadoresDoPremio> premios;
    const int total = TableSort->active() ? TableSort->recordCount() : 0;
    for (int r = 0; r < total; ++r) {
        const int n = TableSort->valueAt(r, QStringLiteral("Premio")).toInt();
        premios.append({n, leGanhadores(n)});
    }
    const QList<relatorio::LinhaTodosG> linhas = relatorio::MontaTodosG(premios);

    TableTodosG->close();
    TableTodosG->clearFieldDefs();
    TableTodosG->addFieldDef(QStringLiteral("Premio"), kvr::FieldType::Integer);
    TableTodosG->addFieldDef(QStringLiteral("Ordem"), kvr::FieldType::Integer);
    TableTodosG->addFieldDef(QStringLiteral("Numero"), kvr::FieldType::String, 10);
    TableTodosG->addFieldDef(QStringLiteral("Pedras"), kvr::FieldType::String, 60);
    TableTodosG->addFieldDef(QStringLiteral("Nome"), kvr::FieldType::String, 60);
    TableTodosG->addFieldDef(QStringLiteral("Endereco"), kvr::FieldType::String, 40);
    TableTodosG->addFieldDef(QStringLiteral("Bairro"), kvr::FieldType::String, 30);
    TableTodosG->addFieldDef(QStringLiteral("Cidade"), kvr::FieldType::String, 30);
    TableTodosG->addFieldDef(QStringLiteral("Fone"), kvr::FieldType::String, 60);
    TableTodosG->addFieldDef(QStringLiteral("Vendedor"), kvr::FieldType::String, 30);
    TableTodosG->createDataSet();
    TableTodosG->setWriteThrough(true);
    {
        kvr::BatchScope lote(TableTodosG);
        for (const relatorio::LinhaTodosG &l : linhas) {
            TableTodosG->append();
            TableTodosG->setFieldValue(QStringLiteral("Premio"), l.premio);
            TableTodosG->setFieldValue(QStringLiteral("Ordem"), l.ordem);
            TableTodosG->setFieldValue(QStringLiteral("Numero"), l.numero);
            TableTodosG->setFieldValue(QStringLiteral("Pedras"), l.pedras);
            TableTodosG->setFieldValue(QStringLiteral("Nome"), l.nome);
            TableTodosG->setFieldValue(QStringLiteral("Endereco"), l.endereco);
            TableTodosG->setFieldValue(QStringLiteral("Bairro"), l.bairro);
            TableTodosG->setFieldValue(QStringLiteral("Cidade"), l.cidade);
            TableTodosG->setFieldValue(QStringLiteral("Fone"), l.fone);
            TableTodosG->setFieldValue(QStringLiteral("Vendedor"), l.vendedor);
            TableTodosG->post();
        }
        lote.finish();
    }
    TableTodosG->close();
}

void TFormRel::ButtonEmiteClick()
{
    if (kvr::previewOpen())
        return;
    postaGanhador();
    if (!TableSort->active() && kvr::DataFolder::exists(kArquivoSorteio)) {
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
    for (int r = 0; r < total; ++r) {
        relatorio::LinhaTodosG l;
        l.premio = TableTodosG->valueAt(r, QStringLiteral("Premio")).toInt();
        l.ordem = TableTodosG->valueAt(r, QStringLiteral("Ordem")).toInt();
        l.numero = texto(TableTodosG->valueAt(r, QStringLiteral("Numero")));
        l.pedras = texto(TableTodosG->valueAt(r, QStringLiteral("Pedras")));
        l.nome = texto(TableTodosG->valueAt(r, QStringLiteral("Nome")));
        l.endereco = texto(TableTodosG->valueAt(r, QStringLiteral("Endereco")));
        l.bairro = texto(TableTodosG->valueAt(r, QStringLiteral("Bairro")));
        l.cidade = texto(TableTodosG->valueAt(r, QStringLiteral("Cidade")));
        l.fone = texto(TableTodosG->valueAt(r, QStringLiteral("Fone")));
        l.vendedor = texto(TableTodosG->valueAt(r, QStringLiteral("Vendedor")));
        dados.linhas.append(l);
    }
    TableTodosG->close();

    const int premios = TableSort->active() ? TableSort->recordCount() : 0;
    for (int r = 0; r < premios; ++r) {
        const std::vector<Chamada> chamadas = chamadasEmOrdem(leRegistroChamadas(*TableSort, r));
        dados.grupos.insert(TableSort->valueAt(r, QStringLiteral("Premio")).toInt(),
                            {texto(TableSort->valueAt(r, QStringLiteral("NomePremio"))), int(chamadas.size()),
                             relatorio::LinhasDeChamadas(chamadas)});
    }
    if (DM && DM->TableDados && DM->TableDados->active()) {
        dados.data = DM->TableDados->fieldValue(QStringLiteral("Data")).toDate();
        dados.chances = texto(DM->TableDados->fieldValue(QStringLiteral("Chances")));
    }
    if (DM && DM->QueryMST && DM->QueryMST->active() && DM->QueryMST->recordCount() > 0)
        dados.cliente = texto(DM->QueryMST->fieldValue(QStringLiteral("Cliente")));
    dados.emissao = QDate::currentDate();

    FormRelSor->preparaRelatorio(std::move(dados));
    kvr::preview(this, *FormRelSor->relatorio(), QStringLiteral("Relatório do sorteio"));
    activate();
}
