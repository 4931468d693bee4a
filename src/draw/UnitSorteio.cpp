#include "draw/UnitSorteio.h"

#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "core/GravacaoAdiada.h"
#include "core/NumeroInteiro.h"
#include "core/UnitDM.h"
#include "core/UnitProc.h"
#include "draw/UnitRelGiro.h"
#include "draw/logic/Ganhadores.h"
#include "platform/widgets/Dialogs.h"
#include "platform/PictureLoader.h"
#include "platform/Random.h"
#include "platform/widgets/Sound.h"
#include "ui/Colours.h"
#include "ui/Guarded.h"
#include "ui/Widgets.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using kvr::ClientDataSet;

TFormSorteio *FormSorteio = nullptr;

const QColor TFormSorteio::kPrata = ui::kSilver;
const QColor TFormSorteio::kAmarelo = ui::kYellow;

namespace {

const QString kAguardando = QStringLiteral("Aguardando");
const QString kIniciado = QStringLiteral("Sorteio iniciado");
const QString &kEncerrado = arquivos::Sorteio::kEncerrado;
const QString kHabilitado = QStringLiteral("Sorteio habilitado");
const QString kSelecione = QStringLiteral("Dê um clique duplo num prêmio para selecionar");
const QString kCaptionGiro = QStringLiteral("Giro da sorte");

QString habilitar(int premio)
{
    return QStringLiteral("Habilitar o sorteio do %1o. prêmio: ").arg(premio);
}

// The prize picture by prize number.
QString figuraDoPremio(int premio)
{
    static const char *const nomes[] = {"PrimeiroPremio.jpg", "SegundoPremio.jpg", "TerceiroPremio.jpg",
                                        "QuartoPremio.jpg",   "QuintoPremio.jpg",  "SextoPremio.jpg",
                                        "SetimoPremio.jpg",   "OitavoPremio.jpg",  "NonoPremio.jpg"};
    if (premio >= 1 && premio <= 9)
        return QString::fromLatin1(nomes[premio - 1]);
    if (premio == 10)
        return QStringLiteral("DécimoPremio.jpg");
    return QStringLiteral("sfdghdfgh.jpg");
}

void mostraFigura(QLabel *onde, const QImage &imagem)
{
    if (imagem.isNull())
        onde->clear();
    else
        onde->setPixmap(QPixmap::fromImage(imagem));
}

// The saved validations could not be read: the draw has no card to check.
kvr::MessageRequest semValidadas(const QString &motivo)
{
    return {QStringLiteral("As cartelas validadas, salvas no banco de dados %1, não puderam ser lidas: nenhuma "
                           "cartela pode ser conferida. Nenhum prêmio pode ser selecionado e o giro da sorte não "
                           "pode ser feito; nada foi gravado.\n\nMotivo: %2\n\nFeche o sistema, resolva o motivo "
                           "acima e abra o sistema novamente.")
                .arg(banco::nome(), motivo),
            QStringLiteral("Cartelas validadas"), kvr::MsgIcon::Error};
}

using arquivos::Ganha;

} // namespace

TFormSorteio::TFormSorteio(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormSorteio"));
    setWindowTitle(QStringLiteral("Sorteio"));
    setModal(true);
    criaComponentes();
}

TFormSorteio::~TFormSorteio()
{
    encerraAutomatico();
}

void TFormSorteio::FormCreate()
{
    // The card series table is complete before any later window exists.
    CarregaTodasCartelas();
    colocaDecoracao();
}

bool TFormSorteio::tabelaAberta(ClientDataSet *tabela)
{
    if (tabela->active())
        return true;
    try {
        tabela->open();
        return true;
    } catch (const kvr::Error &e) {
        // Held closed by a start that stopped at a data file (or by a reset not
        // finished): the start's own text names the file that stopped it, with its one
        // remedy, as every window says it; this table's file is not at fault.
        if (tabela->isHeldClosed()) {
            kvr::showError(this, e.message());
            return false;
        }
        kvr::showInfo(this,
                      QStringLiteral("O arquivo de dados \"%1\" não pôde ser aberto; nada foi feito.\n\n%2")
                          .arg(arquivos::naPasta(tabela->fileName()), e.message()),
                      QStringLiteral("Arquivo de dados"));
        return false;
    }
}

bool TFormSorteio::validadasLidas()
{
    QString motivo = m_falhaValidadas;
    if (motivo.isEmpty())
        motivo = DM->falhaValidadas();
    if (motivo.isEmpty())
        return true;
    contaSemValidadas(motivo);
    return false;
}

void TFormSorteio::contaSemValidadas(const QString &motivo)
{
    // A start stopped at a data file tells it with its own text and remedy, as every
    // window does; a database that could not be read, in the draw's words.
    if (DM->inicioParado())
        kvr::showError(this, motivo);
    else
        kvr::showMessage(this, semValidadas(motivo));
}

// ---------------------------------------------------------------------------
// Activation, clearing, closing

void TFormSorteio::FormActivate()
{
    const bool voltandoDaPrevia = m_voltandoDaPrevia;

    // A list that cannot be read is no list: the draw then refuses what needs it.
    m_lista = {};
    m_falhaValidadas = DM->falhaValidadas();
    if (m_falhaValidadas.isEmpty()) {
        try {
            const kvr::Query *q = DM->QueryVal;
            m_lista = sorteio::ListaValidadas::monta(kvr::readRows(q, [q](int r) {
                return sorteio::Validacao{q->valueAt(r, banco::Validadas::kNumero).toLongLong(),
                                          q->valueAt(r, banco::Validadas::kLote).toLongLong(),
                                          q->valueAt(r, banco::Validadas::kLan).toLongLong()};
            }));
        } catch (const kvr::Error &e) {
            m_falhaValidadas = e.message();
        }
    }

    QString chances;
    if (DM->TableDados->active())
        chances = DM->TableDados->fieldValue(campo::kChances).toString();
    setWindowTitle(QStringLiteral("Sorteio - ") + chances);

    QString titulo;
    try {
        if (DM->QueryMST->active() && DM->QueryMST->recordCount() > 0)
            titulo = DM->QueryMST->fieldValue(banco::Master::kApresenta).toString();
    } catch (const kvr::Error &) {
    }
    EditImagemTitulo->setText(titulo);
    mostraFigura(ImagemTitulo, titulo == QLatin1String("Nenhum") ? QImage() : kvr::loadPicture(titulo));

    // Back from the lucky-spin preview the draw goes on: its start line stays.
    if (!voltandoDaPrevia)
        PanelInicio->clear();

    PanelApresenta->move(370, 100);
    PanelConf->move(290, PanelConf->y());
    PanelRod->move(120, 120);
    PanelGanha->move(230, 120);

    if (!voltandoDaPrevia && !m_falhaValidadas.isEmpty())
        contaSemValidadas(m_falhaValidadas);
    if (!voltandoDaPrevia && m_lista.foraDeJogo() > 0)
        kvr::showInfo(this,
                      QStringLiteral("%1 cartela(s) validada(s) com número fora da faixa de 1 a 99999 não "
                                     "participa(m) do sorteio nem do giro da sorte. Nada foi excluído.")
                          .arg(m_lista.foraDeJogo()),
                      QStringLiteral("Cartelas validadas"));
}

void TFormSorteio::LimpaSorteio(QObject *)
{
    encerraAutomatico();
    m_estado.limpa();
    for (int n = 1; n <= 60; ++n)
        setBackground(P[n], kPrata);
    PanelConf->hide();
    for (QWidget *w : {static_cast<QWidget *>(PanelCC), static_cast<QWidget *>(PanelCG),
                       static_cast<QWidget *>(PanelCan), static_cast<QWidget *>(PanelPedras),
                       static_cast<QWidget *>(EditNumSort)})
        w->setEnabled(false);
    for (QLabel *l : {PanelTC, PanelF3, PanelF2, PanelF1, PanelGanhou, PanelChances, PanelSituacao, LabelUltima})
        l->clear();
    for (QLabel *l : LabelAF)
        l->clear();
    ImagePremio->clear();
    TocaSomFalta1 = true;
    TocaSomFim = true;
    PanelSel->setText(kSelecione);
    // The winners shown go; they stay held, and those the disk refused stay kept
    // for a later write.
    DM->ganhadores().fecha();
}

void TFormSorteio::mostra(AtoDoOperador &ato)
{
    const bool falhou = ato.falhou();
    const QString texto = ato.encerra();
    if (texto.isEmpty())
        return;
    if (falhou)
        kvr::showError(this, texto);
    else
        kvr::showInfo(this, texto, QStringLiteral("Arquivo de ganhadores"));
}

void TFormSorteio::closeEvent(QCloseEvent *event)
{
    FormClose();
    Form::closeEvent(event);
}

void TFormSorteio::FormClose()
{
    // The automatic draw belongs to the open window.
    encerraAutomatico();
}

// ---------------------------------------------------------------------------
// Prize selection

bool TFormSorteio::posicionaPremio()
{
    if (!tabelaAberta(DM->TableSort))
        return false;
    ClientDataSet *t = DM->TableSort;
    if (t->recordCount() > 0 && t->fieldValue(campo::kPremio).toInt() == PremioAtual
        && t->state() == ClientDataSet::State::Browse)
        return true;
    if (t->locate(campo::kPremio, {PremioAtual}))
        return true;
    throw kvr::Error(QStringLiteral("O registro do %1o. prêmio não está no arquivo \"%2\".")
                         .arg(PremioAtual)
                         .arg(arquivos::naPasta(arquivos::Sorteio::kNome)));
}

void TFormSorteio::GridPremiosDblClick()
{
    // Refused before anything is cleared or written: a winners file rebuilt from no
    // list would lose its winners.
    if (!validadasLidas())
        return;
    // A write the disk refuses on the way is kept and told once, at the end: the
    // selection goes on to the end all the same.
    AtoDoOperador ato(QuandoSeGrava::NoSorteio);
    ato.corre([this, &ato] { selecionaPremio(ato); });
    mostra(ato);
}

void TFormSorteio::selecionaPremio(AtoDoOperador &ato)
{
    LimpaSorteio(this);
    NumChances = 0;
    if (!tabelaAberta(DM->TableDados)
        || !tabelaAberta(DM->TablePre)
        || !tabelaAberta(DM->TableSort))
        return;
    const QString chances = DM->TableDados->fieldValue(campo::kChances).toString();
    NumChances = numeroDeChances(chances);
    if (NumChances == 0) {
        kvr::showInfo(this,
                      QStringLiteral("O número de chances deve ser igual a Única,Dupla chance ou Tripla chance. "
                                     "Corriga dos dados da extração. "),
                      QStringLiteral("Número de chances"));
        return;
    }
    PanelChances->setText(QStringLiteral(" 60x20 - ") + chances);

    const QVariant premio = DM->TablePre->fieldValue(campo::kPremio);
    if (premio.isNull()) {
        // An empty prize list: nothing to select; the window stays cleared.
        kvr::showInfo(this,
                      QStringLiteral("Não há prêmio para selecionar: cadastre os prêmios em \"Cadastro da "
                                     "extração\"."),
                      QStringLiteral("Prêmios"));
        return;
    }
    PremioAtual = premio.toInt();
    NomePremioAtual = DM->TablePre->fieldValue(campo::kNomePremio).toString();
    // One line: a long name is set smaller, then cut with the whole name in the tool-tip.
    mostraNumaLinha(LabelPremio, QStringLiteral("  %1o. prêmio: %2").arg(PremioAtual).arg(NomePremioAtual));
    PanelSel->setText(habilitar(PremioAtual));
    // A missing or broken picture leaves its place empty; the selection goes on.
    mostraFigura(ImagePremio, kvr::loadPicture(figuraDoPremio(PremioAtual)));
    PanelInicio->clear();

    ClientDataSet *t = DM->TableSort;
    auto leChamadas = [t] { return chamadasEmOrdem(leRegistroChamadas(*t, t->currentRow())); };
    bool existe = t->locate(campo::kPremio, {PremioAtual});
    if (existe) {
        if (kvr::askYesNo(this,
                          QStringLiteral("O %1o. prêmio ja existe. Reinicia este prêmio do zero?").arg(PremioAtual),
                          QStringLiteral("Pesquisa do prêmio"))) {
            ato.grava(QStringLiteral("o reinício do %1o. prêmio").arg(PremioAtual), [t] { t->deleteRecord(); });
            existe = false;
        } else {
            // Nothing of the prize states is posted: what the disk refused of them
            // before gets its chance here.
            ato.regrava(t, arquivos::conteudo(arquivos::Sorteio::kNome));
            // The start line is the time of the first call.
            const std::vector<Chamada> chamadas = leChamadas();
            PanelInicio->setText(QStringLiteral("Inicio do sorteio: ") + (chamadas.empty() ? QString() : chamadas.front().hora));
        }
    }
    if (!existe) {
        t->insert();
        t->setFieldValue(campo::kPremio, PremioAtual);
        t->setFieldValue(campo::kNomePremio, NomePremioAtual);
        t->setFieldValue(campo::kSituacao, kAguardando);
        for (int n = 1; n <= 60; ++n)
            t->setFieldValue(campo::d(n), QStringLiteral("N"));
        ato.grava(QStringLiteral("o %1o. prêmio, selecionado").arg(PremioAtual), [t] { t->post(); });
        posicionaPremio();
    }
    PanelSituacao->setText(t->fieldValue(campo::kSituacao).toString());

    const std::vector<Chamada> chamadas = leChamadas();
    std::vector<int> ordem;
    for (const Chamada &c : chamadas)
        ordem.push_back(c.numero);
    m_estado.restaura(ordem);
    for (int n = 1; n <= 60; ++n)
        setBackground(P[n], m_estado.chamado(n) ? kAmarelo : kPrata);
    PanelTC->setText(QString::number(m_estado.quantidade()));

    // The call order file, rebuilt for this prize (written only when it differs); made
    // again at every selection, it is given up when the disk refuses it: no box of its
    // own, a line in the selection's box when that tells something else.
    try {
        gravaOrdemDasChamadas(DM->TableOrd, chamadas);
        DM->TableOrd->close();
    } catch (const kvr::DataSetWriteError &e) {
        DM->TableOrd->closeWithoutWriting();
        ato.refeito(arquivos::conteudo(arquivos::Ordem::kNome), e);
    }
    mostraFila();
    // The winners the disk refused before get their chance: in the check, or here.
    if (m_estado.quantidade() > 0)
        ato.corre([this] { ConfereCartelas(); });
    else
        DM->ganhadores().gravaPendentes(ato);

    PanelPedras->setEnabled(false);
    EditNumSort->setEnabled(false);
    PanelCC->setEnabled(true);
    PanelCG->setEnabled(true);
    PanelCan->setEnabled(true);
    PanelSel->setText(habilitar(PremioAtual));
}

void TFormSorteio::PanelSelClick()
{
    AtoDoOperador ato(QuandoSeGrava::NoSorteio);
    ato.corre([this, &ato] {
        PedraPorNumero = false;
        EditNumSort->clear();
        EditNumSort->setEnabled(false);
        PanelPedras->setEnabled(false);
        if (!PanelSel->text().startsWith(QLatin1String("Habilitar"))) {
            encerraAutomatico();
            return;
        }
        PanelPedras->setEnabled(true);
        EditNumSort->setEnabled(true);
        PanelSel->setText(kHabilitado);
        if (!posicionaPremio())
            return;
        gravaSituacao(kIniciado, ato);
        PanelSituacao->setText(kIniciado);
        EditNumSort->setFocus();
    });
    mostra(ato);
}

void TFormSorteio::gravaSituacao(const QString &situacao, AtoDoOperador &ato)
{
    ClientDataSet *t = DM->TableSort;
    t->edit();
    t->setFieldValue(campo::kSituacao, situacao);
    // Kept when its file refuses it: the state counts, and is written later.
    ato.grava(QStringLiteral("a situação do prêmio, \"%1\"").arg(situacao), [t] { t->post(); });
}

// ---------------------------------------------------------------------------
// Balls

void TFormSorteio::mostraFila()
{
    LabelUltima->setText(m_estado.textoFila(0));
    for (int i = 0; i < 6; ++i)
        LabelAF[i]->setText(m_estado.textoFila(i + 1));
}

void TFormSorteio::EditNumSortKeyPress()
{
    runGuarded(this, [this] {
        const std::optional<int> lido = lerInteiro(EditNumSort->text());
        if (!lido)
            return;
        PedraDigitada = *lido;
        if (PedraDigitada == 99) {
            if (m_automatico)
                return;   // one automatic draw at a time
            if (kvr::askYesNo(this, QStringLiteral("Executa o sorteio automátio até que uma cartela bata?"),
                              QStringLiteral("Sorteio automático"))) {
                EditNumSort->clear();
                SorteioAutomatico();
                return;
            }
        }
        if (PedraDigitada >= 1 && PedraDigitada <= 60) {
            EditNumSort->clear();
            PedraPorNumero = true;
            P1Click(nullptr);
        }
    });
}

void TFormSorteio::gravaChamada(int n, const QString &hora, const QString &oQue, AtoDoOperador &ato)
{
    if (!posicionaPremio())
        return;
    ClientDataSet *t = DM->TableSort;
    t->edit();
    t->setFieldValue(campo::d(n), hora.trimmed().isEmpty() ? QStringLiteral("N") : QStringLiteral("S"));
    t->setFieldValue(campo::h(n), hora);
    t->setFieldValue(campo::kPedras, m_estado.pedras());
    // Kept when its file refuses it: the ball counts, and is written later.
    ato.grava(oQue, [t] { t->post(); });
}

void TFormSorteio::P1Click(QObject *sender)
{
    AtoDoOperador ato(QuandoSeGrava::NoSorteio);
    ato.corre([this, sender, &ato] {
        if (m_estado.quantidade() >= 60) {
            PedraPorNumero = false;   // a refused entry leaves nothing for the next click
            return;
        }
        QObject *painel = sender;
        if (PedraPorNumero) {
            PedraPorNumero = false;
            painel = (PedraDigitada >= 1 && PedraDigitada <= 60) ? P[PedraDigitada] : nullptr;
        }
        if (!painel)
            return;
        const int n = painel->objectName().mid(1).toInt();
        if (n < 1 || n > 60 || m_estado.chamado(n))
            return;
        m_estado.chama(n);
        setBackground(P[n], kAmarelo);
        const QString hora = sorteio::textoHora(sorteio::horaAtual());
        // A ball that is shown is always recorded and checked; a failure to record it
        // is told after the check, in the ball's one box.
        ato.corre([&] { gravaChamada(n, hora, QStringLiteral("a pedra %1").arg(textoDezena(n)), ato); });
        if (PanelInicio->text().isEmpty())
            PanelInicio->setText(QStringLiteral("Inicio do sorteio ") + hora);
        mostraFila();
        PanelTC->setText(QString::number(m_estado.quantidade()));
        EditNumSort->clear();
        if (EditNumSort->isEnabled())
            EditNumSort->setFocus();
        ConfereCartelas();
    });
    mostra(ato);
}

void TFormSorteio::PanelCanClick()
{
    AtoDoOperador ato(QuandoSeGrava::NoSorteio);
    ato.corre([this, &ato] {
        if (LabelUltima->text().trimmed().isEmpty())
            return;
        if (!kvr::askYesNo(this, QStringLiteral("Deseja mesmo desmarcar a última dezena sorteada?."),
                           QStringLiteral("Desmarcar dezena sorteada.")))
            return;
        const int n = m_estado.cancelaUltimo();
        if (n == 0)
            return;
        setBackground(P[n], kPrata);
        ato.corre([&] {
            gravaChamada(n, QString(10, QLatin1Char(' ')),
                         QStringLiteral("o cancelamento da pedra %1").arg(textoDezena(n)), ato);
        });
        mostraFila();
        PanelTC->setText(QString::number(m_estado.quantidade()));
        ConfereCartelas();
    });
    mostra(ato);
}

bool TFormSorteio::sorteioContinua(quint64 geracao) const
{
    return geracao == m_geracao && isVisible() && PanelPedras->isEnabled();
}

void TFormSorteio::SorteioAutomatico()
{
    if (m_automatico)
        return;
    m_automatico = true;
    auto fim = qScopeGuard([this] { m_automatico = false; });
    const quint64 geracao = m_geracao;
    while (m_estado.quantidade() < 60 && PanelGanhou->text().isEmpty()) {
        if (ConferindoCartelas) {
            Aguarda(sorteio::pausas().conferindo);
        } else {
            PedraDigitada = sorteio::proximoAutomatico(m_estado.mascara());
            PedraPorNumero = true;
            P1Click(nullptr);
            Aguarda(sorteio::pausas().entreBolas);
        }
        if (!sorteioContinua(geracao))
            break;
    }
}

// ---------------------------------------------------------------------------
// Winner check

void TFormSorteio::ConfereCartelas()
{
    ConferindoCartelas = true;
    auto fim = qScopeGuard([this] { ConferindoCartelas = false; });
    // Part of the act of the ball, the cancel or the selection that runs it, which
    // tells what this check could not write.
    AtoDoOperador ato(QuandoSeGrava::NoSorteio);

    PanelGanha->hide();
    // Won before this check: its winners had details to lose.
    const bool ganho = PanelSituacao->text() == kEncerrado;
    const sorteio::ResultadoConferencia r =
        sorteio::confere(m_lista, m_estado.mascara(), m_estado.quantidade(), NumChances);

    // The winners, written once (or kept, and shown all the same); the grid and the
    // edits show them.
    ato.corre([&] {
        DM->ganhadores().reescreve(
            PremioAtual, int(r.ganhadores.size()),
            [&](const sorteio::DetalhesGuardados &detalhes, const ganhadores::Guarda &guarda) {
                return sorteio::registrosGanhadores(m_lista, r.ganhadores, NumChances, detalhes, guarda);
            },
            ato, ganho);
    });

    PanelF3->setText(r.faltam3 > 0 ? QString::number(r.faltam3) : QString());
    PanelF2->setText(r.faltam2 > 0 ? QString::number(r.faltam2) : QString());
    if (r.falta1 > 0) {
        if (TocaSomFalta1) {
            kvr::playSound(QStringLiteral("sompedra.wav"));
            TocaSomFalta1 = false;
        }
        PanelF1->setText(QString::number(r.falta1));
    } else {
        PanelF1->clear();
    }
    const int ganhadores = int(r.ganhadores.size());
    if (ganhadores > 0) {
        if (TocaSomFim) {
            kvr::playSound(QStringLiteral("fimjogo.wav"));
            TocaSomFim = false;
        }
        PanelGanhou->setText(QString::number(ganhadores));
    } else {
        PanelGanhou->clear();
    }

    if (ganhadores > 0) {
        ato.corre([this, &ato] {
            // A prize closed already is not written again.
            if (!posicionaPremio() || DM->TableSort->fieldValue(campo::kSituacao).toString() == kEncerrado)
                return;
            gravaSituacao(kEncerrado, ato);
        });
        PanelSituacao->setText(kEncerrado);
        // A winner ends the automatic draw, also when the prize is enabled again
        // during the pause after the winning ball.
        encerraAutomatico();
        PanelGanha->show();
        PanelGanha->raise();
        PanelPedras->setEnabled(false);
        EditNumSort->setEnabled(false);
        PanelSel->setText(habilitar(PremioAtual));
    }

    fim.dismiss();
    ConferindoCartelas = false;
    mostra(ato);
}

void TFormSorteio::PanelCGClick()
{
    try {
        if (DM->TableGanha->active() && DM->TableGanha->recordCount() > 0) {
            PanelGanha->show();
            PanelGanha->raise();
        }
    } catch (const std::exception &) {
    }
}

void TFormSorteio::SaiGanhaClick()
{
    PanelGanha->hide();
}

// ---------------------------------------------------------------------------
// Card check

void TFormSorteio::PanelCCClick()
{
    EditConf->clear();
    LabelVal->clear();
    for (int c = 0; c < 3; ++c) {
        const bool emJogo = c < NumChances;
        for (int k = 1; k <= 20; ++k) {
            NumConf[c][k]->clear();
            setBackground(NumConf[c][k], kPrata);
        }
        GroupConf[c]->setVisible(emJogo || c == 0);
    }
    PanelConf->show();
    PanelConf->raise();
    EditConf->setFocus();
}

void TFormSorteio::EditConfKeyPress()
{
    runGuarded(this, [this] {
        const std::optional<int> lido = lerInteiro(EditConf->text());
        if (!lido)
            return;
        const int n = *lido;
        const DezenasCartela *serie = Cartela(n);
        const bool existe = cartelaExiste(n) && serie && serie->Preenchida();
        for (int c = 0; c < 3; ++c) {
            if (c > 0 && c >= NumChances)
                continue;
            for (int k = 1; k <= 20; ++k) {
                const int d = existe ? serie->Dezena(20 * c + k) : 0;
                NumConf[c][k]->setText(existe ? textoDezena(d) : QString());
                setBackground(NumConf[c][k], existe && m_estado.chamado(d) ? kAmarelo : kPrata);
            }
        }
        if (!existe) {
            LabelVal->setText(kMsgCartelaInexistente);
            return;
        }
        if (!validadasLidas()) {
            LabelVal->clear();
            return;
        }
        kvr::Query *q = DM->QueryVal;
        if (q->locate(banco::Validadas::kNumero, n))
            LabelVal->setText(QStringLiteral("Validada no Lote:%1, Ordem:%2")
                                  .arg(q->fieldValue(banco::Validadas::kLote).toLongLong())
                                  .arg(q->fieldValue(banco::Validadas::kLan).toLongLong()));
        else
            LabelVal->setText(QStringLiteral("Cartela não validada"));
    });
}

void TFormSorteio::ButtonSaiConfClick()
{
    PanelConf->hide();
}

// ---------------------------------------------------------------------------
// Lucky spin

void TFormSorteio::PanelRSClick()
{
    if (m_girando)
        return;   // one spin at a time
    runGuarded(this, [this] {
        if (!tabelaAberta(DM->TableRod))
            return;
        if (!PanelRod->isVisible()) {
            PanelRod->show();
            PanelRod->raise();
            return;
        }
        if (!validadasLidas())
            return;
        ClientDataSet *t = DM->TableRod;
        std::vector<QString> saidos;
        const int registros = t->recordCount();
        saidos.reserve(registros);
        for (int i = 0; i < registros; ++i)
            saidos.push_back(t->valueAt(i, campo::kNumero).toString());
        if (m_lista.quantidade() == 0) {
            kvr::showInfo(this, QStringLiteral("Não há cartela validada para o giro da sorte."), kCaptionGiro);
            return;
        }
        const std::vector<int> elegiveis = sorteio::elegiveisGiro(m_lista, saidos);
        if (elegiveis.empty()) {
            kvr::showInfo(this, QStringLiteral("Todas as cartelas validadas já saíram no giro da sorte."), kCaptionGiro);
            return;
        }
        const int e = elegiveis[kvr::randomBelow(int(elegiveis.size()))];
        const sorteio::RegistroGiro sorteado = sorteio::registroGiro(m_lista, e, std::nullopt);
        for (int p = 1; p <= 5; ++p)
            DigitoGiro[p] = sorteado.digitos[size_t(p - 1)];
        DigitoGiro[0] = sorteado.digito;

        m_girando = true;
        {
            auto fim = qScopeGuard([this] { m_girando = false; });
            MostraGiro();
        }

        // Numbered after the last spin on file once the counter has stopped.
        std::optional<int> ultimo;
        if (t->recordCount() > 0) {
            t->last();
            ultimo = t->fieldValue(campo::kPremioRod).toInt();
        }
        const sorteio::RegistroGiro giro = sorteio::registroGiro(m_lista, e, ultimo);
        t->insert();
        t->setFieldValue(campo::kPremioRod, giro.premioRod);
        t->setFieldValue(campo::kNumero, giro.numero);
        for (int p = 1; p <= 5; ++p)
            t->setFieldValue(campo::s(p), giro.digitos[size_t(p - 1)]);
        t->setFieldValue(campo::kSDig, giro.digito);
        t->setFieldValue(campo::kLote, giro.lote);
        t->setFieldValue(campo::kLan, giro.lan);
        // Kept when its file refuses it: the spin counts, and is written later. (The act
        // begins after the turning, during which the operator may call a ball.)
        AtoDoOperador ato;
        ato.grava(QStringLiteral("o %1o. giro da sorte").arg(giro.premioRod), [t] { t->post(); });
        ButtonNo->setText(QString::number(giro.premioRod) + QChar(0x00B0));
        mostra(ato);
    });
}

void TFormSorteio::MostraGiro()
{
    for (int i = 1; i <= 7; ++i)
        LabelS[i]->clear();
    ButtonNo->setText(QString());
    for (int p = 5; p >= 1; --p)
        GiraDigito(p);
    LabelS[6]->setText(QStringLiteral("-"));
    LabelS[7]->setText(DigitoGiro[0]);
}

// Stops turning when the window is closed meanwhile: the card drawn is recorded all
// the same.
void TFormSorteio::GiraDigito(int posicao)
{
    for (int i = 0; i < 10 && isVisible(); ++i) {
        Aguarda(sorteio::pausas().passoGiro);
        LabelS[posicao]->setText(QString::number(kvr::randomBelow(10)));
    }
    LabelS[posicao]->setText(DigitoGiro[posicao]);
}

void TFormSorteio::BitBtn1Click()
{
    PanelRod->hide();
}

void TFormSorteio::BitBtn2Click()
{
    runGuarded(this, [this] {
        QString cliente;
        if (DM->QueryMST->active() && DM->QueryMST->recordCount() > 0)
            cliente = DM->QueryMST->fieldValue(banco::Master::kCliente).toString();   // null reads as empty
        QString data;
        if (DM->TableDados->active())
            data = DM->TableDados->fieldValue(campo::kData).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        FormRelGiro->Prepara(cliente, QStringLiteral("Relatório do sorteio do dia ") + data);
        m_voltandoDaPrevia = true;
        auto volta = qScopeGuard([this] {
            m_voltandoDaPrevia = false;
            // Back from the preview, the next ball goes into the ball entry, not
            // into "Imprime" (whose Enter would open the preview again).
            if (EditNumSort->isEnabled())
                EditNumSort->setFocus();
        });
        FormRelGiro->Visualiza(this);
        activate();
    });
}

// ---------------------------------------------------------------------------
// Title picture

void TFormSorteio::ImagemTituloClick()
{
    PanelApresenta->show();
    PanelApresenta->raise();
}

void TFormSorteio::ButtonFilesApresentaClick()
{
    const QString arquivo = kvr::dialogs().openFileName(this, {});
    // Back from the file dialog, chosen or not, the next ball goes into the ball
    // entry, not into "Selecionar arquivo de imagem" (whose Enter would open the
    // dialog again).
    const auto volta = qScopeGuard([this] {
        if (EditNumSort->isEnabled())
            EditNumSort->setFocus();
    });
    if (arquivo.isEmpty())
        return;   // cancelled: nothing changes
    const QImage imagem = kvr::loadPicture(arquivo);
    if (imagem.isNull()) {
        kvr::showInfo(this, QStringLiteral("O arquivo de imagem não é compatível com o sistema."),
                      QStringLiteral("Imagem inválida"));
        return;
    }
    const QString anteriorNome = EditImagemTitulo->text();
    const QPixmap anterior = ImagemTitulo->pixmap();
    EditImagemTitulo->setText(arquivo);
    mostraFigura(ImagemTitulo, imagem);
    if (!runGuarded(this, [&arquivo] { DM->gravaTitulo(arquivo); })) {
        EditImagemTitulo->setText(anteriorNome);
        ImagemTitulo->setPixmap(anterior);
    }
}

void TFormSorteio::ButtonLimpaApresentaClick()
{
    const QString anteriorNome = EditImagemTitulo->text();
    const QPixmap anterior = ImagemTitulo->pixmap();
    EditImagemTitulo->setText(QStringLiteral("Nenhum"));
    ImagemTitulo->clear();
    if (!runGuarded(this, [] { DM->gravaTitulo(QStringLiteral("Nenhum")); })) {
        EditImagemTitulo->setText(anteriorNome);
        ImagemTitulo->setPixmap(anterior);
    }
}

void TFormSorteio::ButtonSaiApresentaClick()
{
    PanelApresenta->hide();
}
