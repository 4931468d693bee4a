/*
 * Runs the card validation window. Cards typed one at a time go into the movement table (TableVal)
 * after setup::decideEntrada checks them. A save moves them into the saved validations (QueryVal)
 * through DM->salvaMovimento. The window can also validate a whole range of card numbers, find and
 * remove saved cards, and import another installation's movement file read through TableImp.
 * Before each save or import, every record is classed by setup::classifica against the saved
 * validations of the same numbers, and paraSalvar turns those classes into what the data module
 * does per record. Each file write runs inside an AtoDoOperador act, and a non-empty encerra()
 * text from the act is shown in one error box.
 */
#include "setup/UnitVal.h"

#include "core/ArquivosDeDados.h"
#include "core/GravacaoAdiada.h"
#include "core/NumeroInteiro.h"
#include "core/UnitDM.h"
#include "core/UnitProc.h"
#include "platform/DataFolder.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Sound.h"
#include "setup/PainelBarra.h"
#include "setup/logic/Classificacao.h"
#include "setup/logic/EntradaDigitada.h"
#include "setup/logic/PlanoFaixa.h"
#include "ui/Guarded.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <limits>
#include <vector>

TFormVal *FormVal = nullptr;

namespace {

using kvr::ClientDataSet;

// Shared opening of the two messages about a card with characters that are not digits; each
// message adds its own instruction.
const QString kSoAlgarismos = QStringLiteral("A cartela só pode ter algarismos: ");

// Reads a field value as an int. A null value, one that does not convert, or one outside int's
// range gives nullopt, so 3000000000 is refused rather than wrapped.
std::optional<int> inteiro(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

// The records of a movement (typed or imported), in index order.
std::vector<setup::RegistroMovimento> registros(ClientDataSet *tabela)
{
    // The field indexes are looked up once and each row is read by its index, so the list follows
    // the table's row order.
    const int numero = tabela->fieldIndex(campo::kNumero);
    const int digito = tabela->fieldIndex(campo::kDigito);
    const int lote = tabela->fieldIndex(campo::kLote);
    const int lan = tabela->fieldIndex(campo::kLan);
    const int n = tabela->recordCount();
    std::vector<setup::RegistroMovimento> lista;
    lista.reserve(n);
    // Every field goes through inteiro, so a missing or non-integer value stays an empty optional
    // in the record rather than becoming 0.
    for (int row = 0; row < n; ++row)
        lista.push_back({inteiro(tabela->valueAt(row, numero)), inteiro(tabela->valueAt(row, digito)),
                         inteiro(tabela->valueAt(row, lote)), inteiro(tabela->valueAt(row, lan))});
    return lista;
}

// The saved validations as last fetched, of the cards the records name.
QHash<int, setup::ValidacaoSalva> salvas(const std::vector<setup::RegistroMovimento> &regs)
{
    // Only the numbers the records name are kept, so the map holds at most one entry per card in
    // the movement, however many rows QueryVal has.
    QSet<int> procuradas;
    procuradas.reserve(int(regs.size()));
    for (const setup::RegistroMovimento &r : regs)
        if (r.numero)
            procuradas.insert(*r.numero);
    kvr::Query *q = DM->QueryVal;
    QHash<int, setup::ValidacaoSalva> mapa;
    const int n = q->recordCount();
    for (int row = 0; row < n; ++row) {
        // A saved row whose number cannot be read is skipped. A missing digit, batch or entry
        // becomes -1, 0 and 0. When a number occurs twice, the later row wins, because
        // QHash::insert replaces.
        const std::optional<int> numero = inteiro(q->valueAt(row, banco::Validadas::kNumero));
        if (numero && procuradas.contains(*numero))
            mapa.insert(*numero, {inteiro(q->valueAt(row, banco::Validadas::kDigito)).value_or(-1),
                                  inteiro(q->valueAt(row, banco::Validadas::kLote)).value_or(0),
                                  inteiro(q->valueAt(row, banco::Validadas::kLan)).value_or(0)});
    }
    return mapa;
}

// What the save does with each record, from its class.
std::vector<RegistroASalvar> paraSalvar(const std::vector<setup::RegistroMovimento> &regs,
                                        const std::vector<setup::Destino> &destinos)
{
    // There must be one class per record. Entries start value-initialised, so a record that is
    // neither JaGravada nor Gravar keeps RegistroASalvar's default.
    std::vector<RegistroASalvar> lista(regs.size());
    for (size_t i = 0; i < regs.size(); ++i) {
        if (destinos[i] == setup::Destino::JaGravada) {
            lista[i].destino = RegistroASalvar::Sai;
        } else if (destinos[i] == setup::Destino::Gravar) {
            const setup::RegistroMovimento &r = regs[i];
            // A Gravar record must have all four fields, since each optional is dereferenced
            // without a check.
            lista[i] = {RegistroASalvar::Grava, *r.numero, *r.digito, *r.lote, *r.lan};
        }
    }
    return lista;
}

// A progress bar that follows every step of a loop in which no event runs: its value
// changes at each step, the screen shows it at most every kIntervaloMs (a synchronous
// repaint costs more than a step) and once more at the end.
class BarraEspacada {
public:
    static constexpr qint64 kIntervaloMs = 50;

    // Painting is off for the bar's whole life, so setValue alone never repaints it. The clock
    // starts the first interval.
    explicit BarraEspacada(QProgressBar *barra) : m_barra(barra)
    {
        m_barra->setUpdatesEnabled(false);
        m_relogio.start();
    }
    // Turns painting back on and paints once, so the last value shows even when it came within
    // kIntervaloMs of the previous paint.
    ~BarraEspacada()
    {
        m_barra->setUpdatesEnabled(true);
        m_barra->repaint();
    }
    BarraEspacada(const BarraEspacada &) = delete;
    BarraEspacada &operator=(const BarraEspacada &) = delete;

    void mostra(int valor)
    {
        // An unchanged value costs nothing. With 2000 records, feitos*100/total changes only every
        // 20 steps.
        if (valor == m_barra->value())
            return;
        m_barra->setValue(valor);   // not painted while updates are off
        // A value set within kIntervaloMs of the last paint waits for a later step or for the
        // destructor.
        if (m_relogio.elapsed() < kIntervaloMs)
            return;
        m_relogio.restart();
        // repaint paints at once, without the event loop, which does not run during the loop.
        // Updates go off again right after.
        m_barra->setUpdatesEnabled(true);
        m_barra->repaint();
        m_barra->setUpdatesEnabled(false);
    }

private:
    QProgressBar *m_barra;
    QElapsedTimer m_relogio;
};

} // namespace

TFormVal::TFormVal(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormVal"));
    setWindowTitle(QStringLiteral("Validação de cartelas"));
    setModal(true);
    // liga connects to the controls and binds grids to them, so criaControles has to run first.
    criaControles();
    liga();
}

void TFormVal::liga()
{
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // Without a data module the three grids stay unbound; the connections below are made either
    // way.
    if (DM) {
        // The grids show the saved validations, the typed movement and the imported file, all in
        // the column order Lote, Lançamento, Cartela, Dígito.
        kvr::bindGrid(GridValidadas, DM->DataVal->dataSet(),
                      {{banco::Validadas::kLote, QStringLiteral(" Lote"), 80, direita},
                       {banco::Validadas::kLan, QStringLiteral("Lançamento"), 100, direita},
                       {banco::Validadas::kNumero, QStringLiteral("Cartela"), 100, direita},
                       {banco::Validadas::kDigito, QStringLiteral("Dígito"), 70, direita}});
        kvr::bindGrid(GridVal, DM->DataTableVal->dataSet(),
                      {{campo::kLote, QStringLiteral("Lote"), 80, direita},
                       {campo::kLan, QStringLiteral("Lançamento"), 100, direita},
                       {campo::kNumero, QStringLiteral("Cartela"), 100, direita},
                       {campo::kDigito, QStringLiteral("Dígito"), 70, direita}});
        // The imported file's grid calls the entry column Ordem, as the range messages do.
        kvr::bindGrid(DBGrid1, DM->DataImp->dataSet(),
                      {{campo::kLote, QStringLiteral("Lote"), 80, direita},
                       {campo::kLan, QStringLiteral("Ordem"), 80, direita},
                       {campo::kNumero, QStringLiteral("Cartela"), 100, direita},
                       {campo::kDigito, QStringLiteral("Dígito"), 70, direita}});
    }

    // Enter in these edits moves on as Tab does. EditVal is left out because its Enter runs
    // SaiEnterV.
    for (QLineEdit *e : {EditLoteAt, EditOrdem, EditLocCartela, EditDel, EditCI, EditCF, EditDelVal, EditDelLote,
                         EditNumLote, EditArquivo})
        enterAsTab(e);
    for (QLineEdit *e : {EditDel, EditNumLote, EditDelLote, EditDesc, EditLocCartela, EditDelVal})
        kvr::setUpperCasing(e);

    connect(EditVal, &QLineEdit::returnPressed, this, guarded(this, &TFormVal::SaiEnterV));
    // The three delete confirmations and the file name act when their edit loses focus, not
    // through a button.
    onFocusExit(EditDel, [this] { EditDelExit(); });
    onFocusExit(EditDelLote, [this] { EditDelLoteExit(); });
    onFocusExit(EditDelVal, [this] { EditDelValExit(); });
    onFocusExit(EditArquivo, [this] { EditArquivoExit(); });
    connect(EditDesc, &QLineEdit::textChanged, this, [this] { EditDescChange(); });

    // Every button goes through guarded the same way. ButtonZeraDesiste here closes the
    // movement-discard panel (PanelDelMov).
    const std::pair<QPushButton *, void (TFormVal::*)()> botoes[] = {
        {ButtonDelLote, &TFormVal::ButtonDelLoteClick},
        {ButtonDelMov, &TFormVal::ButtonDelMovClick},
        {ButtonDescConfirma, &TFormVal::ButtonDescConfirmaClick},
        {ButtonZeraDesiste, &TFormVal::ButtonZeraDesisteClick},
        {ButtonSalva, &TFormVal::ButtonSalvaClick},
        {BottonVF, &TFormVal::BottonVFClick},
        {ButtonFaixaConfirma, &TFormVal::ButtonFaixaConfirmaClick},
        {ButtonFaixaDesiste, &TFormVal::ButtonFaixaDesisteClick},
        {ButtonLoc, &TFormVal::ButtonLocClick},
        {ButtonLocaliza, &TFormVal::ButtonLocalizaClick},
        {ButtonLocSai, &TFormVal::ButtonLocSaiClick},
        {ButtonRem, &TFormVal::ButtonRemClick},
        {ButtonDigito, &TFormVal::ButtonDigitoClick},
        {ButtonImp, &TFormVal::ButtonImpClick},
        {ButtonSelImp, &TFormVal::ButtonSelImpClick},
        {ButtonSaiImp, &TFormVal::ButtonSaiImpClick},
    };
    for (const auto &[button, handler] : botoes)
        connect(button, &QPushButton::clicked, this, guarded(this, handler));
    // The count panel and PanelMV both just refresh the count of saved validations.
    connect(PanelCV, &ClickableLabel::clicked, this, guarded(this, &TFormVal::PanelCVClick));
    connect(PanelMV, &ClickableLabel::clicked, this, guarded(this, &TFormVal::PanelCVClick));
    connect(PanelImportar, &ClickableLabel::clicked, this, guarded(this, &TFormVal::PanelImportarClick));
}

void TFormVal::FormCreate()
{
    // Centres the window on the primary screen's full geometry, not its available area. For a
    // 1920-pixel-wide screen and an 800-pixel-wide window, x is 560. With no primary screen the
    // window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
}

void TFormVal::FormActivate()
{
    // Each activation clears the batch, entry and card edits, so entry starts with nothing typed
    // from before.
    mostraContagem();
    EditLoteAt->clear();
    EditOrdem->clear();
    EditVal->clear();
}

void TFormVal::mostraContagem(const QString &prefixo)
{
    // Example: with the prefix "Cartelas validadas: " and 120 rows in QueryVal, the panel reads
    // "Cartelas validadas: 120".
    PanelCV->setText(prefixo + QString::number(DM->QueryVal->recordCount()));
}

// ---- Typed movement ----

void TFormVal::SaiEnterV()
{
    ClientDataSet *val = DM->TableVal;
    using Acao = setup::DecisaoEntrada::Acao;
    // decideEntrada reads the three edits and uses the two lookups to find the card number, or the
    // batch and entry pair, already in the movement. Each locate moves TableVal's current row, and
    // the Repetida case then reads that row.
    const setup::DecisaoEntrada d = setup::decideEntrada(
        EditVal->text(), EditLoteAt->text(), EditOrdem->text(),
        [val](int numero) { return val->locate(campo::kNumero, {numero}); },
        [val](const setup::LoteLan &p) { return val->locate(QStringLiteral("Lote;Lan"), {p.lote, p.lan}); });
    // The current card and pair are kept even when the entry is refused. EditDelExit deletes that
    // card and works out the next entry from them.
    if (d.numeroAtual)
        NumeroAtual = *d.numeroAtual;
    if (d.atual) {
        LoteAtual = d.atual->lote;
        LanAtual = d.atual->lan;
    }
    switch (d.acao) {
    case Acao::Nada:
        return;
    case Acao::NaoNumerico:
        kvr::showInfo(this, kSoAlgarismos + QStringLiteral("digite o número seguido do dígito."),
                      QStringLiteral("Verificação do dígito"));
        return;
    case Acao::DigitoInvalido:
        kvr::showInfo(this, QStringLiteral("Digito da cartela inválido. "), QStringLiteral("Verificação do dígito"));
        return;
    case Acao::CartelaInexistente:
        kvr::showInfo(this, kMsgCartelaInexistente, QStringLiteral("Verificação da cartela"));
        return;
    case Acao::Repetida:
        // The located record is the movement's current row.
        LabelLote->setText(QString::number(val->fieldValue(campo::kLote).toInt()));
        LabelLan->setText(QString::number(val->fieldValue(campo::kLan).toInt()));
        // The focus goes to EditDel, so leaving it runs EditDelExit, which hides the panel and
        // deletes only on EXCLUI.
        PanelDel->show();
        PanelDel->raise();
        EditDel->clear();
        EditDel->setFocus();
        return;
    case Acao::ParRepetido:
        kvr::showInfo(this, QStringLiteral("Lote/Lançamento já está cadastrado no movimento. "),
                      QStringLiteral("Lote/Lançamento inválido"));
        return;
    case Acao::SemLoteSeguinte:
        kvr::showInfo(this,
                      QStringLiteral("O lote %1 é o maior possível e não tem lote seguinte: digite outro lote.")
                          .arg(std::numeric_limits<int>::max()),
                      QStringLiteral("Lote/Lançamento inválido"));
        return;
    case Acao::Aceita:
        break;
    }

    // The beep marks an accepted card before it is written.
    kvr::playSound(QStringLiteral("beep.wav"));
    AtoDoOperador ato;
    val->insert();
    val->setFieldValue(campo::kNumero, d.numero);
    val->setFieldValue(campo::kDigito, d.digito);
    val->setFieldValue(campo::kLote, d.registro.lote);
    val->setFieldValue(campo::kLan, d.registro.lan);
    // A card whose file cannot be written now still counts: it stays in the movement
    // and the entry goes on; the file is written at the next change or at the exit.
    const bool gravado = ato.grava(QStringLiteral("a cartela %1").arg(d.numero), [val] { val->post(); });
    EditVal->clear();
    // This is skipped when the post failed, and the card then stays in the table for a later
    // write. After reopening, locate puts the current row back on the card just entered.
    if (d.virada && gravado) {
        // A batch is complete: the movement file is written as it stands.
        val->close();
        val->open();
        val->locate(campo::kNumero, {d.numero});
    }
    // The batch and entry proposed for the next card go into the edits.
    EditLoteAt->setText(QString::number(d.proximo.lote));
    EditOrdem->setText(QString::number(d.proximo.lan));
    if (const QString naoGravado = ato.encerra(); !naoGravado.isEmpty())
        kvr::showError(this, naoGravado);
}

void TFormVal::EditDelExit()
{
    // The focus returns to card entry and the panel hides, whatever was typed; any text but EXCLUI
    // cancels.
    EditVal->setFocus();
    PanelDel->hide();
    if (AparaBrancos(EditDel->text()) != QLatin1String("EXCLUI"))
        return;
    ClientDataSet *val = DM->TableVal;
    // NumeroAtual is the card SaiEnterV found repeated. If it is gone by now, nothing is deleted.
    if (!val->locate(campo::kNumero, {NumeroAtual}))
        return;
    // The pair is read before deleteRecord, which moves the current row off the card.
    const setup::LoteLan removido{val->fieldValue(campo::kLote).toInt(),
                                  val->fieldValue(campo::kLan).toInt()};
    LanAtual = setup::lanAposExclusao(removido, {LoteAtual, LanAtual});
    EditOrdem->setText(QString::number(LanAtual));
    AtoDoOperador ato;
    ato.grava(QStringLiteral("a exclusão da cartela %1").arg(NumeroAtual), [val] { val->deleteRecord(); });
    mostra(ato);
}

void TFormVal::mostra(AtoDoOperador &ato)
{
    const QString texto = ato.encerra();
    if (!texto.isEmpty())
        kvr::showError(this, texto);
}

void TFormVal::ButtonDelLoteClick()
{
    PanelDelLote->show();
    PanelDelLote->raise();
    EditDelLote->clear();
    EditNumLote->clear();
    EditNumLote->setFocus();
}

void TFormVal::EditDelLoteExit()
{
    EditVal->setFocus();
    PanelDelLote->hide();
    if (AparaBrancos(EditDelLote->text()) != QLatin1String("EXCLUI"))
        return;
    const std::optional<int> lote = lerInteiro(EditNumLote->text());
    ClientDataSet *val = DM->TableVal;
    if (!lote || !val->locate(campo::kLote, {*lote}))
        return;
    AtoDoOperador ato;
    // The deletions run inside one BatchScope, and the act's write step is the scope's finish().
    kvr::BatchScope lote_(val);
    // The batch's records follow one another in index order.
    while (!val->isEmpty() && val->fieldValue(campo::kLote).toInt() == *lote
           && !val->fieldValue(campo::kLote).isNull())
        val->deleteRecord();
    // lote_ is captured by reference. The lambda runs inside grava, while the scope is still
    // alive.
    ato.grava(QStringLiteral("a exclusão do lote %1").arg(*lote), [&lote_] { lote_.finish(); });
    mostra(ato);
}

void TFormVal::ButtonDelMovClick()
{
    if (!kvr::askYesNo(this,
                       QStringLiteral("Descartar o movimento significa apagar todoo movimento digitado. Confirma?"),
                       QStringLiteral("Descartar o movimento.")))
        return;
    EditDesc->clear();
    // Called directly because clear() on an already empty edit emits no textChanged, and the
    // confirmation mark still has to be reset.
    EditDescChange();
    PanelDelMov->show();
    PanelDelMov->raise();
}

void TFormVal::EditDescChange()
{
    markConfirmationWord(EditDesc, QStringLiteral("DESCARTAR"));
}

void TFormVal::ButtonDescConfirmaClick()
{
    if (EditDesc->text() != QLatin1String("DESCARTAR")) {
        kvr::showInfo(this, QStringLiteral("Tem que digitar DESCARTAR para confirmar. "),
                      QStringLiteral("Texto inválido"));
        return;
    }
    ClientDataSet *val = DM->TableVal;
    AtoDoOperador ato;
    bool gravado = false;
    {
        // The scope ends at the closing brace, so the table is reopened only after the batch is
        // finished.
        kvr::BatchScope tudo(val);
        val->first();
        while (!val->isEmpty())
            val->deleteRecord();
        gravado = ato.grava(QStringLiteral("o descarte do movimento"), [&tudo] { tudo.finish(); });
    }
    // A refused write leaves the table open with its deletions pending for a later write. Only a
    // written discard is reopened from the file.
    if (gravado) {
        val->close();
        val->open();
    }
    PanelDelMov->hide();
    mostra(ato);
}

void TFormVal::ButtonZeraDesisteClick()
{
    PanelDelMov->hide();
}

// ---- Saved validations ----

void TFormVal::ButtonSalvaClick()
{
    // The movement is read into records, classed against the saved validations of the same
    // numbers, and handed to salvaMovimento. The class counts then make the text about refused
    // records.
    const std::vector<setup::RegistroMovimento> regs = registros(DM->TableVal);
    const std::vector<setup::Destino> destinos = setup::classifica(regs, salvas(regs));
    AtoDoOperador ato;
    const MovimentoSalvo salvo = DM->salvaMovimento(paraSalvar(regs, destinos));
    mostraContagem();
    const QString recusados = setup::mensagemRecusados(setup::conta(destinos), QStringLiteral("no movimento"));
    // With nothing left unwritten, the only box is the one about refused records, if there are
    // any.
    if (salvo.naoGravado.vazia()) {
        if (!recusados.isEmpty())
            kvr::showInfo(this, recusados, QStringLiteral("Salvar o movimento"));
        return;
    }
    // The cards are saved; their removal from the movement file is kept. One box says
    // both, and what stays in the movement.
    if (salvo.saidas > 0)
        ato.aviso(salvo.saidas == 1
                      ? QStringLiteral("A cartela foi salva nas validações e já vale para o sorteio.")
                      : QStringLiteral("As %1 cartelas foram salvas nas validações e já valem para o sorteio.")
                            .arg(salvo.saidas));
    if (!recusados.isEmpty())
        ato.aviso(recusados);
    // Whatever the act adds here ends up in the single box that mostra shows.
    ato.guardados(salvo.naoGravado);
    mostra(ato);
}

void TFormVal::BottonVFClick()
{
    PanelFaixa->show();
    PanelFaixa->raise();
    EditCI->clear();
    EditCF->clear();
    EditCI->setFocus();
}

void TFormVal::ButtonFaixaConfirmaClick()
{
    ClientDataSet *val = DM->TableVal;
    // Every card number in the movement and in the saved validations, so planejaFaixa can check
    // each card of the range against both sets.
    QSet<int> movimento;
    {
        const int numero = val->fieldIndex(campo::kNumero);
        const int n = val->recordCount();
        movimento.reserve(n);
        for (int row = 0; row < n; ++row)
            if (const std::optional<int> c = inteiro(val->valueAt(row, numero)))
                movimento.insert(*c);
    }
    QSet<int> salvasJa;
    {
        kvr::Query *q = DM->QueryVal;
        const int numero = q->fieldIndex(banco::Validadas::kNumero);
        const int n = q->recordCount();
        salvasJa.reserve(n);
        for (int row = 0; row < n; ++row)
            if (const std::optional<int> c = inteiro(q->valueAt(row, numero)))
                salvasJa.insert(*c);
    }
    setup::PlanoFaixa plano = setup::planejaFaixa(EditCI->text(), EditCF->text(), movimento, salvasJa);
    // A refused range shows its reason and leaves the panel open for correction.
    if (plano.recusa) {
        kvr::showInfo(this, plano.recusa->texto, plano.recusa->titulo);
        return;
    }

    // What was saved shows at once, also when the run stopped.
    plano = setup::concluiFaixa(plano, DM->validaFaixa(plano.primeira, plano.ateCartela));
    mostraContagem();
    switch (plano.parada) {
    // Only a run that did not stop closes the panel. In the two stop cases it stays open with the
    // stopping card's batch and entry in the message.
    case setup::PlanoFaixa::Parada::Nenhuma:
        PanelFaixa->hide();
        return;
    case setup::PlanoFaixa::Parada::NoMovimento:
        // locate puts the movement's current row on the card that stopped the run, so its batch
        // and entry can be read.
        val->locate(campo::kNumero, {plano.cartelaParada});
        kvr::showInfo(this,
                      QStringLiteral("Cartela já validada nesta operação. Lote=")
                          + QString::number(val->fieldValue(campo::kLote).toInt())
                          + QStringLiteral(". Ordem=") + QString::number(val->fieldValue(campo::kLan).toInt()),
                      QStringLiteral("Verificação da validação"));
        return;
    case setup::PlanoFaixa::Parada::Salva: {
        kvr::Query *q = DM->QueryVal;
        q->locate(banco::Validadas::kNumero, plano.cartelaParada);
        kvr::showInfo(this,
                      QStringLiteral("Cartela já validada e salva. Lote=")
                          + QString::number(q->fieldValue(banco::Validadas::kLote).toLongLong())
                          + QStringLiteral(". Ordem=") + QString::number(q->fieldValue(banco::Validadas::kLan).toLongLong()),
                      QStringLiteral("Verificação da validação"));
        return;
    }
    }
}

void TFormVal::ButtonFaixaDesisteClick()
{
    PanelFaixa->hide();
}

void TFormVal::ButtonLocClick()
{
    PanelLocaliza->show();
    PanelLocaliza->raise();
    EditLocCartela->setFocus();
}

void TFormVal::ButtonLocalizaClick()
{
    // Text that is not a number falls back to -1000 and goes to the same locate rather than
    // stopping here.
    const int numero = lerInteiroOu(EditLocCartela->text(), -1000);
    if (!DM->QueryVal->locate(banco::Validadas::kNumero, numero))
        kvr::showInfo(this, QStringLiteral("Número de cartela não encontrado. Cartela não validada. "),
                      QStringLiteral("Localização de cartela"));
}

void TFormVal::ButtonLocSaiClick()
{
    PanelLocaliza->hide();
}

void TFormVal::ButtonRemClick()
{
    kvr::Query *q = DM->QueryVal;
    // Nothing to remove without an open query, a row, and a current row.
    if (!q->active() || q->recordCount() == 0 || q->currentRow() < 0)
        return;
    const std::optional<int> numero = inteiro(q->fieldValue(banco::Validadas::kNumero));
    if (!numero)
        return;
    // m_temCartelaARemover arms a single removal. EditDelValExit clears it before removing, so a
    // second focus exit with EXCLUI still typed removes nothing.
    m_cartelaARemover = *numero;
    m_temCartelaARemover = true;
    LabelCartval->setText(QString::number(*numero) + QLatin1Char('-')
                          + q->fieldValue(banco::Validadas::kDigito).toString());
    LabelLoteVal->setText(q->fieldValue(banco::Validadas::kLote).toString());
    LabelLanVal->setText(q->fieldValue(banco::Validadas::kLan).toString());
    PanelDelVal->show();
    PanelDelVal->raise();
    EditDelVal->clear();
    EditDelVal->setFocus();
}

void TFormVal::EditDelValExit()
{
    // The panel hides whatever was typed; only EXCLUI with an armed card goes on.
    PanelDelVal->hide();
    if (AparaBrancos(EditDelVal->text()) != QLatin1String("EXCLUI") || !m_temCartelaARemover)
        return;
    // The card the panel showed, whatever row the grid shows now.
    m_temCartelaARemover = false;
    DM->removeValidada(m_cartelaARemover);
    mostraContagem();
}

void TFormVal::PanelCVClick()
{
    // Refreshes the count with the default prefix, replacing the longer caption an import leaves.
    mostraContagem();
}

void TFormVal::ButtonDigitoClick()
{
    const QString texto = AparaBrancos(EditVal->text());
    if (texto.isEmpty())
        return;
    // CalculaDigito is given the number without its digit, so any character but a digit is refused
    // first.
    if (!setup::soAlgarismos(texto)) {
        kvr::showInfo(this, kSoAlgarismos + QStringLiteral("digite o número da cartela sem o dígito."),
                      QStringLiteral("Cálculo do dígito da cartela"));
        return;
    }
    kvr::showInfo(this, QStringLiteral("O dígito da cartela ") + texto + QStringLiteral(" é ") + CalculaDigito(texto),
                  QStringLiteral("Cálculo do dígito da cartela"));
    EditVal->setFocus();
}

// ---- Import ----

void TFormVal::ButtonImpClick()
{
    PanelImp->show();
    PanelImp->raise();
    DM->TableImp->closeWithoutWriting();   // only read: never written back
    // With no file name, a click on PanelImportar before a file is chosen finds the set closed.
    DM->TableImp->setFileName(QString());
    EditArquivo->clear();
    PBImp->setValue(0);
}

void TFormVal::ButtonSelImpClick()
{
    const QString escolhido =
        kvr::dialogs().openFileName(this, {QStringLiteral("Selecionar arquivo"), QString(), QString()});
    // A cancelled dialog keeps the last file chosen, which goes back into the edit. Setting the
    // text causes no focus exit, so EditArquivoExit is called directly.
    if (!escolhido.isEmpty())
        m_ultimoArquivo = escolhido;
    EditArquivo->setText(m_ultimoArquivo);
    EditArquivoExit();
}

void TFormVal::EditArquivoExit()
{
    ClientDataSet *imp = DM->TableImp;
    // Each check starts from a closed import set, so a refused file leaves nothing open from the
    // previous one.
    imp->closeWithoutWriting();   // only read: never written back
    const QString nome = AparaBrancos(EditArquivo->text());
    if (nome.isEmpty()) {
        kvr::showInfo(this, QStringLiteral("Nenhum arquivo foi indicado: selecione o arquivo do movimento a importar."),
                      QStringLiteral("Importar validação externa"));
        return;
    }
    const QFileInfo escolhido(kvr::DataFolder::resolve(nome));
    const QFileInfo proprio(kvr::DataFolder::resolve(DM->TableVal->fileName()));
    // There are two tests. Either the absolute paths are equal ignoring case, or, for an existing
    // file, the canonical paths are equal, which follows symbolic links.
    const bool mesmo =
        escolhido.absoluteFilePath().compare(proprio.absoluteFilePath(), Qt::CaseInsensitive) == 0
        || (escolhido.exists() && escolhido.canonicalFilePath() == proprio.canonicalFilePath());
    if (mesmo) {
        kvr::showInfo(this,
                      QStringLiteral("Este é o movimento de validação deste computador e não pode ser importado. "
                                     "Use \"Salvar o movimento\"."),
                      QStringLiteral("Importar validação externa"));
        return;
    }

    imp->setFileName(escolhido.absoluteFilePath());
    // The file opens with no index. The movement index is set only after every required field is
    // known to be there.
    imp->setIndexFieldNames(QString());
    imp->open();   // the loader's message names a file it refuses
    // Each required field must be in the file as an integer, with its name compared ignoring case.
    // The first one missing closes the set and clears its file name.
    for (const kvr::FieldDef &exigido : arquivos::Movimento::campos()) {
        const QString &nomeCampo = exigido.name;
        const QList<kvr::FieldDef> defs = imp->fieldDefs();
        const bool inteiro = std::any_of(defs.cbegin(), defs.cend(), [&](const kvr::FieldDef &f) {
            return f.name.compare(nomeCampo, Qt::CaseInsensitive) == 0 && f.type == kvr::FieldType::Integer;
        });
        if (!inteiro) {
            imp->close();
            imp->setFileName(QString());
            kvr::showInfo(this,
                          QStringLiteral("O arquivo %1 não é um movimento de validação: falta o campo inteiro %2.")
                              .arg(escolhido.absoluteFilePath(), nomeCampo),
                          QStringLiteral("Importar validação externa"));
            return;
        }
    }
    imp->setIndexFieldNames(arquivos::Movimento::kIndice);
    imp->first();
    PBImp->setValue(0);
    // Example: a file of 250 records makes the caption "Gravar as 250 cartelas importadas".
    PanelImportar->setText(QStringLiteral("Gravar as ") + QString::number(imp->recordCount())
                           + QStringLiteral(" cartelas importadas"));
}

void TFormVal::PanelImportarClick()
{
    ClientDataSet *imp = DM->TableImp;
    const int total = imp->recordCount();   // a closed set refuses here
    const std::vector<setup::RegistroMovimento> regs = registros(imp);
    const std::vector<setup::Destino> destinos = setup::classifica(regs, salvas(regs));
    MovimentoSalvo salvo;
    {
        // The bar lives only through the import, so its destructor paints the last value before
        // any box opens.
        BarraEspacada barra(PBImp);
        salvo = DM->importaMovimento(paraSalvar(regs, destinos), [&barra, total](int feitos) {
            // The product is taken in 64 bits so that feitos*100 cannot overflow int. For example,
            // 37 of 250 records gives 14.
            barra.mostra(int(qint64(feitos) * 100 / total));
        });
    }
    // After an import the count carries a prefix, which a click on the count panel drops.
    mostraContagem(QStringLiteral("Cartelas validadas: "));
    const QString recusados = setup::mensagemRecusados(setup::conta(destinos), QStringLiteral("no arquivo"));
    if (salvo.naoGravado.vazia()) {
        if (!recusados.isEmpty())
            kvr::showInfo(this, recusados, QStringLiteral("Importar validação externa"));
        return;
    }
    // The file is another installation's: nothing of it is kept for a later write. It
    // stays as it was, and the next import of it leaves out the cards saved now.
    const QString salvas =
        salvo.saidas == 1
            ? QStringLiteral("A cartela importada foi salva nas validações e já vale para o sorteio, mas o arquivo "
                             "importado não pôde ser regravado sem ela:")
            : QStringLiteral("As %1 cartelas importadas foram salvas nas validações e já valem para o sorteio, mas o "
                             "arquivo importado não pôde ser regravado sem elas:")
                  .arg(salvo.saidas);
    // naoGravado.texto builds the error from what was saved, the note that the file is unchanged,
    // and the refused records.
    kvr::showError(this, salvo.naoGravado.texto(salvas,
                                                QStringLiteral("O arquivo continua com todas as cartelas que tinha; "
                                                               "importá-lo de novo não repete as que já foram salvas."),
                                                QString(), recusados));
}

void TFormVal::ButtonSaiImpClick()
{
    // The import set stays as it is; ButtonImpClick closes it the next time the panel opens.
    PanelImp->hide();
}
