#include "reports/UnitRel.h"

#include "core/ChamadasPremio.h"
#include "core/GravacaoAdiada.h"
#include "core/UnitDM.h"
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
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
#include <QScopedValueRollback>

#include <optional>

TFormRel *FormRel = nullptr;

namespace {

using arquivos::Ganha;
using arquivos::TodosG;

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// What the operator is told of a prize won whose winners file is gone, with nothing
// of it in the program: its winners cannot be shown nor printed.
QString semArquivoDeGanhadores(int premio)
{
    return QStringLiteral("O %1o. prêmio foi encerrado com ganhador, mas o arquivo de ganhadores dele, \"%2\", não "
                          "existe mais: os ganhadores não podem ser mostrados nem impressos.\n\nEm \"Sorteio\", "
                          "selecione o %1o. prêmio e responda \"Não\" à pergunta de reiniciá-lo: os ganhadores são "
                          "refeitos a partir das pedras chamadas (os dados digitados deles terão de ser digitados de "
                          "novo). Ou restaure uma cópia de segurança do arquivo.")
        .arg(premio)
        .arg(kvr::DataFolder::resolve(Ganha::nome(premio)));
}

// The winners of a prize as the winners unit holds them (or its file, read; what it
// sets aside is told in the act); a file that cannot be read throws (naming it) and is
// left as it is; so does a prize won whose file is gone.
QList<relatorio::Ganhador> leGanhadores(int premio, bool encerrado, AtoDoOperador &ato)
{
    QList<relatorio::Ganhador> ganhadores;
    const std::optional<kvr::DataSetTable> tabela = DM->ganhadores().ganhadoresDe(premio, ato);
    if (!tabela) {
        if (encerrado)
            throw kvr::Error(semArquivoDeGanhadores(premio));
        return ganhadores;
    }
    for (const kvr::DataSetRecord &r : tabela->records) {   // in the winners file's own fields
        relatorio::Ganhador g;
        g.numero = texto(r[Ganha::Numero]);
        for (int i = 0; i < 20; ++i)
            g.dezenas[i] = texto(r[size_t(Ganha::N1 + i)]);
        QString *const dados[6] = {&g.nome, &g.fone, &g.endereco, &g.bairro, &g.cidade, &g.vendedor};
        for (int i = 0; i < 6; ++i)
            *dados[i] = texto(r[size_t(TFormRel::kDetalhes[i])]);
        ganhadores.append(g);
    }
    return ganhadores;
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
    // No file and no write-through: the winners unit writes what is typed.
    TableGanha = new kvr::ClientDataSet(QStringLiteral("TableGanha"), this);
    TableGanha->setIndexFieldNames(Ganha::kIndice);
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
    // Only read here: nothing of them is written when the window goes.
    TableSort->closeWithoutWriting();
    TableGanha->closeWithoutWriting();
}

void TFormRel::mostra(AtoDoOperador &ato)
{
    const bool falhou = ato.falhou();
    const QString texto = ato.encerra();
    if (texto.isEmpty())
        return;
    if (falhou)
        kvr::showError(this, texto);
    else
        kvr::showInfo(this, texto, QStringLiteral("Relatório de sorteio"));
}

void TFormRel::FormActivate()
{
    // Shown by "Relatório", or back from the report's preview: both have just given
    // the winners kept their chance, so only what is typed here is written now.
    const QScopedValueRollback<bool> ativando(m_ativando, true);
    AtoDoOperador ato;
    ato.corre([this, &ato] {
        fechaGanha(ato);
        TableSort->closeWithoutWriting();   // only read here
        semGanhador();
        if (!kvr::DataFolder::exists(arquivos::Sorteio::kNome))
            return;   // no prize drawn yet: nothing to show
        TableSort->open();
        if (!TableSort->isEmpty())
            TableSort->first();
    });
    mostra(ato);
}

void TFormRel::assentaEdicao()
{
    const auto estado = TableGanha->state();
    if (estado == kvr::ClientDataSet::State::Edit || estado == kvr::ClientDataSet::State::Insert) {
        if (TableGanha->modified())
            TableGanha->post();
        else
            TableGanha->cancel();
    }
}

void TFormRel::gravaGanhadores(AtoDoOperador &ato)
{
    if (m_premio > 0 && TableGanha->active() && TableGanha->hasUnwrittenChanges()) {
        // What was typed since the winners unit last had the table: the newest copy.
        DM->ganhadores().gravaDoRelatorio(m_premio, TableGanha->storedTable(), ato);
        // Written, or kept by the unit until a later chance: either way the table has
        // no change of its own to give it until something else is typed.
        TableGanha->markSaved();
    } else if (!m_ativando) {
        // Nothing typed here: what the disk refused before gets its chance.
        DM->ganhadores().gravaPendentes(ato);
    }
}

// The winners shown are posted and written (or kept by the winners unit), and the
// table closed without writing: it has no file of its own.
void TFormRel::fechaGanha(AtoDoOperador &ato)
{
    if (TableGanha->active())
        assentaEdicao();
    gravaGanhadores(ato);
    TableGanha->closeWithoutWriting();
    m_premio = 0;
}

void TFormRel::carregaGanhadores(int premio, bool encerrado, AtoDoOperador &ato)
{
    const QScopedValueRollback<bool> abrindo(m_abrindo, true);
    std::optional<kvr::DataSetTable> ganhadores;
    if (!ato.corre([&ganhadores, premio, &ato] { ganhadores = DM->ganhadores().ganhadoresDe(premio, ato); }))
        return;   // a file that cannot be read: named in the act's box
    if (!ganhadores) {
        if (encerrado)
            ato.falha(semArquivoDeGanhadores(premio));
        return;
    }
    arquivos::defineCampos(TableGanha, ganhadores->fields);
    TableGanha->createDataSet();
    m_premio = premio;
    {
        TableGanha->setAfterScrollHandler({});
        auto handler = qScopeGuard([this] {
            TableGanha->setAfterScrollHandler([this](kvr::ClientDataSet *) { TableGanhaAfterScroll(); });
        });
        kvr::BatchScope lote(TableGanha);
        for (const kvr::DataSetRecord &r : ganhadores->records) {
            TableGanha->append();
            for (int c = 0; c < int(r.size()); ++c)
                if (!r[size_t(c)].isNull())
                    TableGanha->setFieldValue(c, r[size_t(c)]);
            TableGanha->post();
        }
        lote.finish();
    }
    TableGanha->markSaved();   // the unit has them: no change of the table's own
    if (!TableGanha->isEmpty())
        TableGanha->first();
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
    const bool encerrado = TableSort->fieldValue(campo::kSituacao).toString() == arquivos::Sorteio::kEncerrado;
    LabelG->setText(QStringLiteral("Ganhadores do %1o. prêmio").arg(n));
    AtoDoOperador ato;
    // The prize left: what was typed for it is written, or kept (and shown again
    // when it is chosen again).
    ato.corre([this, &ato] { fechaGanha(ato); });
    semGanhador();
    ato.corre([this, n, encerrado, &ato] { carregaGanhadores(n, encerrado, ato); });
    mostra(ato);
}

void TFormRel::TableGanhaAfterScroll()
{
    if (!TableGanha->active() || TableGanha->isEmpty()) {
        semGanhador();
        return;
    }
    if (!m_abrindo && TableGanha->hasUnwrittenChanges()) {
        // Another winner chosen: the one left was posted, and reaches its file now.
        AtoDoOperador ato;
        ato.corre([this, &ato] { gravaGanhadores(ato); });
        mostra(ato);
    }
    if (TableGanha->state() != kvr::ClientDataSet::State::Edit)
        TableGanha->edit();
    LabelPremio->setText(QStringLiteral("Ganhador do %1o. prêmio").arg(TableSort->fieldValue(campo::kPremio).toInt()));
    LabelCartela->setText(QStringLiteral("Cartela ") + texto(TableGanha->fieldValue(campo::kNumero)));
    for (QLineEdit *e : DBEdit)
        e->setReadOnly(false);
}

void TFormRel::salvaGanhador(AtoDoOperador &ato)
{
    ato.corre([this, &ato] {
        if (TableGanha->active())
            assentaEdicao();
        gravaGanhadores(ato);
    });
    // Saved or kept, the data stay on screen, ready for more typing.
    if (TableGanha->active() && !TableGanha->isEmpty() && TableGanha->state() != kvr::ClientDataSet::State::Edit)
        TableGanha->edit();
}

void TFormRel::BitBtn1Click()
{
    AtoDoOperador ato;
    salvaGanhador(ato);
    mostra(ato);
}

void TFormRel::closeEvent(QCloseEvent *event)
{
    FormClose();
    Form::closeEvent(event);
}

void TFormRel::FormClose()
{
    AtoDoOperador ato;
    ato.corre([this, &ato] { fechaGanha(ato); });
    TableGanha->closeWithoutWriting();
    m_premio = 0;
    TableSort->closeWithoutWriting();   // only read here: nothing of it is written
    mostra(ato);
}

// Rebuilds the report's data from the prize states and the winners files: prizes
// ascending, winners by card within each. A file that cannot be read stops it and
// leaves the old one in place.
void TFormRel::montaTodosG(AtoDoOperador &ato)
{
    QList<relatorio::GanhadoresDoPremio> premios;
    const int total = TableSort->active() ? TableSort->recordCount() : 0;
    for (int r = 0; r < total; ++r) {
        const int n = TableSort->valueAt(r, campo::kPremio).toInt();
        const bool encerrado = TableSort->valueAt(r, campo::kSituacao).toString() == arquivos::Sorteio::kEncerrado;
        premios.append({n, leGanhadores(n, encerrado, ato)});
    }
    const QList<relatorio::LinhaTodosG> linhas = relatorio::MontaTodosG(premios);

    TableTodosG->closeWithoutWriting();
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
    AtoDoOperador ato;
    // The winner being edited is part of the report: posted and written first (or
    // kept, and then taken from where it is kept).
    salvaGanhador(ato);
    bool montado = false;
    ato.corre([this, &ato, &montado] {
        if (!TableSort->active() && kvr::DataFolder::exists(arquivos::Sorteio::kNome))
            TableSort->open();
        try {
            montaTodosG(ato);
            montado = true;
        } catch (const kvr::DataSetWriteError &e) {
            // Made again at every emission: nothing of it is kept, and the report
            // is not emitted without it.
            ato.naoGravado(arquivos::conteudo(TodosG::kNome), e);
        }
    });
    if (!montado) {
        ato.aviso(QStringLiteral("O relatório não foi emitido. Resolva o que segue e emita o relatório de novo."));
        mostra(ato);
        return;
    }
    // The organisation's name heads the report: one that cannot be read (after a
    // stopped start) stops it, told in the act's one box.
    QString cliente;
    if (!ato.corre([&cliente] { cliente = DM->clienteDoRelatorio(); })) {
        mostra(ato);
        return;
    }
    mostra(ato);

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
    TableTodosG->closeWithoutWriting();   // only read back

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
    dados.cliente = cliente;
    dados.emissao = QDate::currentDate();

    FormRelSor->preparaRelatorio(std::move(dados));
    kvr::preview(this, *FormRelSor->relatorio(), QStringLiteral("Relatório do sorteio"));
    activate();
}
