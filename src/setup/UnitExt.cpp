#include "setup/UnitExt.h"

#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "core/GravacaoAdiada.h"
#include "core/NumeroInteiro.h"
#include "core/UnitDM.h"
#include "core/UnitProc.h"
#include "platform/FailureText.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Dialogs.h"
#include "setup/PainelBarra.h"
#include "ui/Guarded.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <limits>

TFormExt *FormExt = nullptr;

namespace {

const QString kCaption = QStringLiteral("Cadastro da extração");

QString premioTexto(const QVariant &premio)
{
    return premio.isNull() ? QString() : QString::number(premio.toInt());
}

// The size of the description field in the prize file as it is open (60 in the files
// the program builds).
int tamanhoDescricao()
{
    for (const kvr::FieldDef &def : DM->TablePre->fieldDefs())
        if (def.name.compare(campo::kNomePremio, Qt::CaseInsensitive) == 0 && def.size > 0)
            return def.size;
    return 32767;
}

} // namespace

TFormExt::TFormExt(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormExt"));
    setWindowTitle(kCaption);
    setModal(true);
    criaControles();
    liga();
}

void TFormExt::liga()
{
    // The data module exists before this window.
    if (DM) {
        kvr::bindGrid(GridPremios, DM->DataPre->dataSet(),
                      {{campo::kPremio, QStringLiteral("Prêmio"), 80, Qt::AlignCenter},
                       {campo::kNomePremio, QStringLiteral("Descrição"), 329}});
        connect(DM, &TDM::prizeShown, this, &TFormExt::MostraPremio);
    }

    onFocusExit(EditData, [this] { EditDataExit(); });
    onFocusExit(ComboChances, [this] { ComboChancesExit(); });

    connect(PanelNP, &ClickableLabel::clicked, this, guarded(this, &TFormExt::PanelNPClick));
    connect(PanelHint, &ClickableLabel::clicked, this, guarded(this, &TFormExt::PanelNPClick));
    connect(PanelGP, &ClickableLabel::clicked, this, guarded(this, &TFormExt::PanelGPClick));
    connect(PanelEP, &ClickableLabel::clicked, this, guarded(this, &TFormExt::PanelEPClick));
    for (ClickableLabel *label : {static_cast<ClickableLabel *>(PanelZT), Label1, Label2, Label3, Label4, Label5, Label6})
        connect(label, &ClickableLabel::clicked, this, guarded(this, &TFormExt::PanelZTClick));
    connect(EditZera, &QLineEdit::textChanged, this, [this] { EditZeraChange(); });
    connect(ButtonZeraConfirma, &QPushButton::clicked, this, guarded(this, &TFormExt::ButtonZeraConfirmaClick));
    connect(ButtonZeraDesiste, &QPushButton::clicked, this, guarded(this, &TFormExt::ButtonZeraDesisteClick));
    kvr::setUpperCasing(EditZera);

    // Status-line hints as the focus moves from one control to another; a focus that
    // comes back from a message box leaves the result written before it.
    onFocusMove(this, [this](QWidget *now) {
        if (now == EditData || EditData->isAncestorOf(now))
            mostraHint(QStringLiteral("Entre com a data do sorteio"));
        else if (now == ComboChances || ComboChances->isAncestorOf(now))
            mostraHint(QStringLiteral("Entre com o número de chances: Única, Dupla Chance ou Tripla Chance"));
        else if (now == EditNomePremio)
            mostraHint(QStringLiteral("Entre com a descrição(nome) do prêmio"));
        else if (now == PanelNP)
            mostraHint(QStringLiteral("Inserir um novo prêmio para sorteio"));
        else if (now == PanelGP)
            mostraHint(QStringLiteral("Salvar os dados editados do prêmio"));
        else if (now == PanelEP)
            mostraHint(QStringLiteral("Excluir o prêmio marcado na tabela dos prêmios"));
        else if (now == GridPremios || GridPremios->isAncestorOf(now) || PanelZera->isAncestorOf(now)
                 || !Panel1->isAncestorOf(now))
            mostraHint(QString());
    });
}

void TFormExt::FormCreate()
{
    ComboChances->clear();
    ComboChances->addItems(kChances);
}

void TFormExt::FormActivate()
{
    limitaDescricao();
    carregaDados();
}

void TFormExt::carregaDados()
{
    EditData->setDate(DM->TableDados->fieldValue(campo::kData).toDate());
    ComboChances->setEditText(DM->TableDados->fieldValue(campo::kChances).toString());
}

void TFormExt::mostraHint(const QString &texto)
{
    // One line: the longest hint is set smaller rather than broken in two.
    mostraNumaLinha(PanelHint, texto);
}

// The description takes no more than its field holds, so nothing typed is cut when
// it is stored; a stored description is shown whole all the same.
void TFormExt::limitaDescricao(const QString &mostrada)
{
    EditNomePremio->setMaxLength(std::max(tamanhoDescricao(), int(mostrada.size())));
}

void TFormExt::MostraPremio(const QVariant &premio, const QVariant &nomePremio)
{
    const QString descricao = nomePremio.isNull() ? QString() : nomePremio.toString();
    EditNP->setText(premioTexto(premio));
    limitaDescricao(descricao);
    EditNomePremio->setText(descricao);
}

void TFormExt::mostraPremioAtual()
{
    kvr::ClientDataSet *pre = DM->TablePre;
    if (pre->isEmpty())
        MostraPremio({}, {});
    else
        MostraPremio(pre->fieldValue(campo::kPremio), pre->fieldValue(campo::kNomePremio));
}

void TFormExt::mostra(AtoDoOperador &ato)
{
    const QString texto = ato.encerra();
    if (!texto.isEmpty())
        kvr::showError(this, texto);
}

void TFormExt::EditDataExit()
{
    // A date left as it is stored is no change: nothing to write, nothing to tell.
    const QDate data = EditData->date();
    if (DM->TableDados->fieldValue(campo::kData).toDate() != data)
        gravaDados(CampoDosDados::Data, data);
}

void TFormExt::ComboChancesExit()
{
    const QString chances = AparaBrancos(ComboChances->currentText());
    if (numeroDeChances(chances) == 0) {
        kvr::showInfo(this,
                      QStringLiteral("O número de chances deve ser igual a Única, Dupla chance ou Tripla chance. "),
                      QStringLiteral("Número de chances"));
        return;
    }
    if (DM->TableDados->fieldValue(campo::kChances).toString() != chances)
        gravaDados(CampoDosDados::Chances, chances);
}

void TFormExt::gravaDados(CampoDosDados qual, const QVariant &valor)
{
    kvr::ClientDataSet *dados = DM->TableDados;
    // A change whose file cannot be written now still counts: it stays in the table
    // and on screen, and the file is written at the next change or at the exit. The
    // box names what the file keeps unwritten: this change and any before it. Left
    // during another act (a click whose handler moves the focus), the act tells it.
    if (!dados->hasUnwrittenChanges())
        m_dataNaoGravada = m_chancesNaoGravadas = false;
    (qual == CampoDosDados::Data ? m_dataNaoGravada : m_chancesNaoGravadas) = true;
    const QString oQue = m_dataNaoGravada && m_chancesNaoGravadas ? QStringLiteral("a data e as chances do sorteio")
                         : m_dataNaoGravada                       ? QStringLiteral("a data do sorteio")
                                                                  : QStringLiteral("as chances do sorteio");
    AtoDoOperador ato;
    dados->edit();
    dados->setFieldValue(qual == CampoDosDados::Data ? campo::kData : campo::kChances, valor);
    ato.grava(oQue, [dados] { dados->post(); });
    mostra(ato);
}

void TFormExt::PanelNPClick()
{
    kvr::ClientDataSet *pre = DM->TablePre;
    pre->last();
    const std::optional<int> ultimo =
        pre->isEmpty() ? std::optional<int>(0) : lerInteiro(pre->fieldValue(campo::kPremio).toString());
    const int maior = ultimo.value_or(0);
    if (maior == std::numeric_limits<int>::max()) {
        kvr::showInfo(this, QStringLiteral("Não há número livre para um novo prêmio: o último já é %1.").arg(maior),
                      QStringLiteral("Novo prêmio"));
        return;
    }
    AtoDoOperador ato;
    pre->insert();
    pre->setFieldValue(campo::kPremio, maior + 1);
    pre->setFieldValue(campo::kNomePremio, QString());
    // A prize whose file cannot be written now still counts: it is in the table and
    // the edits; the file is written at the next change or at the exit.
    ato.grava(QStringLiteral("o novo prêmio %1").arg(maior + 1), [pre] { pre->post(); });
    MostraPremio(maior + 1, QString());
    EditNomePremio->setFocus();   // the date or the chances left now join this act
    mostraHint(QStringLiteral("Editando prêmio"));
    mostra(ato);
}

void TFormExt::PanelGPClick()
{
    mostraHint(QString());
    const int numero = lerInteiroOu(EditNP->text(), 0);
    // The typed description is read before the prize is sought: finding it shows
    // its stored description in the edit.
    const QString descricao = AparaBrancos(EditNomePremio->text());
    kvr::ClientDataSet *pre = DM->TablePre;
    if (numero == 0 || !pre->locate(campo::kPremio, {numero})) {
        kvr::showInfo(this, QStringLiteral("Primeiro clique em Novo Prêmio para criar o número do prêmio. "),
                      QStringLiteral("Sem prêmio a salvar"));
        return;
    }
    if (descricao.isEmpty()) {
        EditNomePremio->setText(descricao);
        kvr::showInfo(this, QStringLiteral("A descrição do prêmio está em branco"),
                      QStringLiteral("Descrição do prêmio inválida"));
        return;
    }
    AtoDoOperador ato;
    pre->edit();
    pre->setFieldValue(campo::kNomePremio, descricao);
    // Kept when the file cannot be written now: the edits show the description kept,
    // and the status line does not say it was saved.
    const bool gravado = ato.grava(QStringLiteral("a descrição do prêmio %1").arg(numero), [pre] { pre->post(); });
    mostraPremioAtual();
    mostraHint(gravado ? QStringLiteral("Prêmio salvo") : QStringLiteral("Prêmio guardado, sem gravar no arquivo"));
    mostra(ato);
}

void TFormExt::PanelEPClick()
{
    const QString numeroTexto = AparaBrancos(EditNP->text());
    const QString descricao = AparaBrancos(EditNomePremio->text());
    const std::optional<int> numero = lerInteiro(numeroTexto);
    kvr::ClientDataSet *pre = DM->TablePre;
    if (!numero || pre->isEmpty() || !pre->locate(campo::kPremio, {*numero})) {
        kvr::showInfo(this, QStringLiteral("Nenhum prêmio a excluir: escolha o prêmio na tabela dos prêmios."),
                      QStringLiteral("Exclusão de prêmio."));
        return;
    }
    if (!kvr::askYesNo(this, QStringLiteral("Exclui mesmo o ") + numeroTexto + QStringLiteral("o. prêmio? ") + descricao,
                       QStringLiteral("Exclusão de prêmio.")))
        return;
    // The question may have let the table move: delete the prize that was asked about.
    if (!pre->locate(campo::kPremio, {*numero}))
        return;
    AtoDoOperador ato;
    const bool gravado = ato.grava(QStringLiteral("a exclusão do prêmio %1").arg(*numero), [pre] { pre->deleteRecord(); });
    mostraPremioAtual();
    mostraHint(gravado ? QStringLiteral("Prêmio deletdo") : QStringLiteral("Prêmio excluído, sem gravar no arquivo"));
    mostra(ato);
}

// ---- Full reset ----

void TFormExt::PanelZTClick()
{
    mostraHint(QString());
    if (!kvr::askYesNo(this, QStringLiteral("Zerar os dados significa apagar todos os arquivos. Confirma?"),
                       QStringLiteral("Zerar todos os dados do sistema.")))
        return;
    EditZera->clear();
    PanelZera->show();
}

void TFormExt::EditZeraChange()
{
    markConfirmationWord(EditZera, QStringLiteral("ZERA TUDO"));
}

void TFormExt::ButtonZeraDesisteClick()
{
    PanelZera->hide();
}

void TFormExt::ButtonZeraConfirmaClick()
{
    if (EditZera->text() != QLatin1String("ZERA TUDO")) {
        kvr::showInfo(this, QStringLiteral("Tem que digitar ZERA TUDO para confirmar. "),
                      QStringLiteral("Texto inválido"));
        return;
    }
    PanelZera->hide();
    bool nadaApagado = false;
    const QStringList falhas = DM->zeraTudo(&nadaApagado);

    // Reload what the rebuilt data module holds.
    runGuarded(this, [this] {
        if (DM->TableDados->active())
            carregaDados();
    });
    EditNP->clear();
    EditNomePremio->clear();

    // Each failure's technical text goes last, after every sentence.
    if (!falhas.isEmpty())
        kvr::showMessage(this, {kvr::technicalDetailsLast((nadaApagado ? QStringLiteral("Os dados não foram apagados:\n")
                                                                        : QStringLiteral("Os dados não foram todos "
                                                                                         "apagados:\n"))
                                                           + falhas.join(QLatin1Char('\n'))),
                                QStringLiteral("Zerar todos os dados do sistema."), kvr::MsgIcon::Warning,
                                kvr::MsgButtons::Ok, kvr::MsgResult::Ok});
}

