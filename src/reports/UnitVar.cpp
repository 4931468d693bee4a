#include "reports/UnitVar.h"

#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "core/FaixaCartelas.h"
#include "core/GravacaoAdiada.h"
#include "core/UnitProc.h"
#include "platform/ClientDataSet.h"
#include "platform/DamagedFile.h"
#include "platform/DataFolder.h"
#include "platform/widgets/Dialogs.h"
#include "platform/PictureLoader.h"
#include "platform/widgets/ReportPreview.h"
#include "reports/UnitRelCar.h"
#include "ui/Colours.h"
#include "ui/Guarded.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <array>

TFormVar *FormVar = nullptr;

namespace {

using arquivos::Cartelas;
const QString kTituloImagem = QStringLiteral("Imagem inválida");
const QString kTextoImagem = QStringLiteral("O arquivo de imagem não é compatível com o sistema.");

// The caption colour of a push button.
void corDaLegenda(QPushButton *botao, const QColor &cor)
{
    QPalette p = botao->palette();
    p.setColor(QPalette::ButtonText, cor);
    botao->setPalette(p);
}

// The card background: a JPEG or PNG picture (by its content), read through the one
// picture loader; a null image for anything else.
QImage carregaFundo(const QString &nome)
{
    QByteArray formato;
    const QImage imagem = kvr::loadPicture(nome, nullptr, &formato);
    return (formato == "jpeg" || formato == "png") ? imagem : QImage();
}

} // namespace

ShapeCor::ShapeCor(QWidget *parent)
    : QWidget(parent)
{
}

void ShapeCor::setCor(const QColor &cor)
{
    m_cor = cor;
    update();
}

void ShapeCor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_cor.isValid())
        p.fillRect(rect(), m_cor);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

QColor CorDoLabel(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

TFormVar::TFormVar(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormVar"));
    setWindowTitle(QStringLiteral("Posicionamento dos quadros da cartela na folha A4"));
    setModal(true);
    criaLayout();
    criaTabelas();

    connect(ButtonRecol, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonRecolClick));
    connect(ButtonSimples, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonSimplesClick));
    connect(ButtonDupla, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonDuplaClick));
    connect(ButtonTripla, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonTriplaClick));
    onFocusExit(EditNP, [this] { EditNPExit(); });
    connect(ButtonCorDezena, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonCorDezenaClick));
    connect(ButtonCorFundo, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonCorFundoClick));
    connect(RBTrans, &QRadioButton::clicked, this, guarded(this, &TFormVar::RBTransClick));
    connect(RBDefCor, &QRadioButton::clicked, this, guarded(this, &TFormVar::RBDefCorClick));
    connect(ButtonFundo, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonFundoClick));
    connect(ButtonFilesFundo, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonFilesFundoClick));
    connect(ButtonLimpaFundo, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonLimpaFundoClick));
    connect(ButtonSaiFundo, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonSaiFundoClick));
    connect(RB1A4, &QRadioButton::clicked, this, guarded(this, &TFormVar::RB1A4Click));
    connect(RB2A4, &QRadioButton::clicked, this, guarded(this, &TFormVar::RB1A4Click));
    connect(ButtonEmite, &QPushButton::clicked, this, guarded(this, &TFormVar::ButtonEmiteClick));
}

TFormVar::~TFormVar()
{
    // The datasets close (and write) with their owner.
}

void TFormVar::criaTabelas()
{
    TableVar = new kvr::ClientDataSet(QStringLiteral("TableVar"), this);
    TableVar->setFileName(arquivos::Variantes::kNome);
    TableCart = new kvr::ClientDataSet(QStringLiteral("TableCart"), this);
    TableCart->setFileName(Cartelas::kNome);
    TableCart->setIndexFieldNames(Cartelas::kIndice);
}

// Opens the settings, building them with the defaults when the file is missing. A
// file that cannot be read is kept under another name and replaced by the defaults;
// one that is not a regular file, or cannot be set aside or built, is left alone:
// the defaults then only stand in for it (see FormClose).
void TFormVar::abreVariantes()
{
    bool recusado = false;
    if (kvr::DataFolder::exists(arquivos::Variantes::kNome)) {
        try {
            TableVar->open();
        } catch (const kvr::NotRegularFileError &e) {
            // Not a file of its own (a link, a pipe): left as it is, and the defaults
            // are not written over it.
            recusado = true;
            kvr::showInfo(this,
                          QStringLiteral("%1\nO arquivo ficou como estava e as posições voltaram ao padrão.")
                              .arg(e.message()),
                          QStringLiteral("Configuração da cartela"));
        } catch (const kvr::Error &e) {
            QString destino;
            try {
                destino = QStringLiteral("O arquivo foi guardado como %1")
                              .arg(QFileInfo(kvr::setAsideDamaged(kvr::DataFolder::resolve(arquivos::Variantes::kNome))).fileName());
            } catch (const kvr::Error &guarda) {
                // Never written over: the defaults stay in memory.
                recusado = true;
                destino = guarda.message() + QStringLiteral("\nO arquivo ficou como estava");
            }
            kvr::showInfo(this,
                          QStringLiteral("%1\n%2 e as posições voltaram ao padrão.").arg(e.message(), destino),
                          QStringLiteral("Configuração da cartela"));
        }
    }
    if (!TableVar->active()) {
        TableVar->clearFieldDefs();
        for (const kvr::FieldDef &def : variantes::Campos())
            TableVar->addFieldDef(def.name, def.type, def.size);
        TableVar->createDataSet();
    }
    if (TableVar->isEmpty()) {
        TableVar->append();
        for (const auto &[nome, valor] : variantes::ValoresDe(variantes::Variantes{}))
            if (TableVar->hasField(nome))
                TableVar->setFieldValue(nome, valor);
        TableVar->post();
        if (!recusado) {
            try {
                TableVar->close();
                TableVar->open();
            } catch (const kvr::DataSetWriteError &e) {
                // Not built (a link to nothing at its name, a full disk): the
                // defaults stay in memory, as for a refused file.
                recusado = true;
                kvr::showInfo(this,
                              QStringLiteral("%1\nAs posições ficaram no padrão.").arg(e.message()),
                              QStringLiteral("Configuração da cartela"));
            }
        }
    }
    // The defaults in place of a refused file are no change of the operator's: the
    // exit does not ask about them, and they are never written over the file.
    if (recusado)
        TableVar->standInForFile();
    TableVar->first();
}

void TFormVar::FormCreate()
{
    abreVariantes();
    carregaVariantes();
}

void TFormVar::carregaVariantes()
{
    QHash<QString, QVariant> valores;
    for (const QString &campo : TableVar->fieldNames())
        valores.insert(campo, TableVar->fieldValue(campo));
    const variantes::Variantes v = variantes::LeVariantes(valores);

    for (int j = 0; j < 4; ++j)
        BQuadro[j]->move(v.quadros[j].left, v.quadros[j].top);
    EditNP->setText(QString::number(v.numPremios));
    EditNPExit();
    EditImagemFundo->setText(v.imagemFundo);
    CheckSN->setChecked(v.somenteVariaveis);
    CheckSC->setChecked(v.suprimeCanhoto);
    for (int j = 0; j < 4; ++j)
        EditP[j]->setText(v.legendas[j]);
    const QColor fundo = variantes::ParaCor(v.corFundo);
    ShapeCor_->setCor(fundo);
    QPalette p = LabelCor->palette();
    p.setColor(QPalette::Window, fundo.isValid() ? fundo : QColor(Qt::transparent));
    p.setColor(QPalette::WindowText, variantes::ParaCor(v.corDezena));
    LabelCor->setPalette(p);
    chances(v.chances);
    (v.cartelasPorFolha == 1 ? RB1A4 : RB2A4)->setChecked(true);
    RB1A4Click();
}

void TFormVar::FormActivate()
{
    if (!TableVar->active())
        TableVar->open();
}

void TFormVar::closeEvent(QCloseEvent *event)
{
    runGuarded(this, [this] { FormClose(); });
    Form::closeEvent(event);
}

void TFormVar::FormClose()
{
    if (!TableVar->active())
        return;
    variantes::Variantes v;
    for (int j = 0; j < 4; ++j) {
        v.quadros[j] = {BQuadro[j]->y(), BQuadro[j]->x()};
        v.legendas[j] = EditP[j]->text();
    }
    v.somenteVariaveis = CheckSN->isChecked();
    v.suprimeCanhoto = CheckSC->isChecked();
    v.chances = m_chancesPorQuadro;
    v.numPremios = m_numPremios;
    v.cartelasPorFolha = RB1A4->isChecked() ? 1 : 2;
    // The colours and the picture were posted when chosen. The rest is posted when
    // the window shows something else than the record holds: settings closed as they
    // were opened are no change.
    const QStringList naHora{QStringLiteral("CorDezena"), QStringLiteral("CorFundo"), QStringLiteral("CFundo")};
    QList<QPair<QString, QVariant>> mudados;
    for (const auto &[nome, valor] : variantes::ValoresDe(v))
        if (!naHora.contains(nome) && TableVar->hasField(nome)
            && TableVar->fieldValue(nome).toString() != valor.toString())
            mudados.append({nome, valor});
    const bool mudou = !mudados.isEmpty() || m_postadoAoEscolher;
    m_postadoAoEscolher = false;
    // Defaults that stand in for a refused file stay in memory for the next opening
    // of the window: never written, and the file is not read again.
    if (!mudou && TableVar->standsInForFile() && !TableVar->hasUnwrittenChanges())
        return;
    AtoDoOperador ato;
    if (!mudados.isEmpty()) {
        TableVar->edit();
        for (const auto &[nome, valor] : std::as_const(mudados))
            TableVar->setFieldValue(nome, valor);
        TableVar->post();
    }
    // Closing writes the file when something changed (or it is missing), what an
    // earlier closing could not write included. Refused, the settings stay in the open
    // table, tried again at every closing and at the exit, and one box says so.
    ato.grava(arquivos::conteudo(arquivos::Variantes::kNome), [this] { TableVar->close(); });
    if (const QString texto = ato.encerra(); !texto.isEmpty())
        kvr::showError(this, texto);
}

void TFormVar::postaCampo(const QString &campo, const QVariant &valor)
{
    if (!TableVar->active())
        TableVar->open();
    TableVar->edit();
    TableVar->setFieldValue(campo, valor);
    TableVar->post();   // in memory: the closing writes it
    m_postadoAoEscolher = true;
}

void TFormVar::EditNPExit()
{
    aplicaNumPremios(variantes::LeNumPremios(EditNP->text()));
}

void TFormVar::aplicaNumPremios(int n)
{
    m_numPremios = n;
    EditNP->setText(QString::number(n));
    for (int j = 1; j < 4; ++j) {
        const bool visivel = n > j;
        BQuadro[j]->setVisible(visivel);
        LP[j]->setVisible(visivel);
        EditP[j]->setVisible(visivel);
    }
}

void TFormVar::chances(int n)
{
    m_chancesPorQuadro = n;
    for (QPushButton *b : BQuadro)
        b->resize(80, 60 * n);
    QPushButton *const botoes[3] = {ButtonSimples, ButtonDupla, ButtonTripla};
    for (int i = 0; i < 3; ++i)
        corDaLegenda(botoes[i], i + 1 == n ? ui::kRed : QColor(Qt::black));
}

bool TFormVar::eventFilter(QObject *watched, QEvent *event)
{
    auto *quadro = qobject_cast<QPushButton *>(watched);
    const bool ehQuadro = quadro && std::find(std::begin(BQuadro), std::end(BQuadro), quadro) != std::end(BQuadro);
    if (!ehQuadro)
        return Form::eventFilter(watched, event);

    auto arrasta = [&](const QPoint &pos) {
        quadro->move(quadro->pos() + pos - m_mouseDownSpot);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_quadroArrastado = quadro;
        quadro->raise();
        quadro->grabMouse();
        m_capturing = true;
        m_mouseDownSpot = me->position().toPoint();
        return true;
    }
    case QEvent::MouseMove:
        m_quadroArrastado = quadro;
        if (m_capturing)
            arrasta(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        m_quadroArrastado = quadro;
        if (m_capturing) {
            quadro->releaseMouse();
            m_capturing = false;
            arrasta(static_cast<QMouseEvent *>(event)->position().toPoint());
        }
        return true;
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return Form::eventFilter(watched, event);
    }
}

void TFormVar::ButtonRecolClick()
{
    const int lefts[4] = {21, 111, 201, 291};
    for (int j = 0; j < 4; ++j)
        BQuadro[j]->move(lefts[j], 11);
}

void TFormVar::ButtonCorDezenaClick()
{
    const QColor atual = CorDoLabel(LabelCor);
    const QColor cor = kvr::dialogs().chooseColor(this, {QStringLiteral("Cor das dezenas"), atual}).value_or(atual);
    const QColor escolhida = cor.isValid() ? cor : atual;
    setTextColour(LabelCor, escolhida);
    postaCampo(QStringLiteral("CorDezena"), int(variantes::CodigoDe(escolhida)));
}

void TFormVar::ButtonCorFundoClick()
{
    RBTrans->setAutoExclusive(false);
    RBDefCor->setAutoExclusive(false);
    RBTrans->setChecked(false);
    RBDefCor->setChecked(false);
    RBTrans->setAutoExclusive(true);
    RBDefCor->setAutoExclusive(true);
    PanelTans->show();
    PanelTans->raise();
}

namespace {

void pintaFundo(ShapeCor *shape, QLabel *label, const QColor &cor)
{
    shape->setCor(cor);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, cor.isValid() ? cor : QColor(Qt::transparent));
    label->setPalette(p);
}

} // namespace

void TFormVar::RBTransClick()
{
    pintaFundo(ShapeCor_, LabelCor, QColor());
    postaCampo(QStringLiteral("CorFundo"), int(variantes::kSemCor));
    PanelTans->hide();
}

void TFormVar::RBDefCorClick()
{
    const QColor atual = ShapeCor_->cor();
    const std::optional<QColor> escolhida = kvr::dialogs().chooseColor(this, {QStringLiteral("Cor de fundo"), atual});
    const QColor cor = (escolhida && escolhida->isValid()) ? *escolhida : atual;
    pintaFundo(ShapeCor_, LabelCor, cor);
    postaCampo(QStringLiteral("CorFundo"), int(variantes::CodigoDe(cor)));
    PanelTans->hide();
}

void TFormVar::ButtonFundoClick()
{
    PanelFundo->show();
    PanelFundo->raise();
}

void TFormVar::ButtonSaiFundoClick()
{
    PanelFundo->hide();
}

void TFormVar::ButtonFilesFundoClick()
{
    kvr::FileRequest pedido;
    pedido.caption = QStringLiteral("Imagem de fundo da cartela");
    pedido.directory = kvr::DataFolder::dir();
    pedido.filter = QStringLiteral("Arquivos JPEG (*.jpg *.jpeg *.JPG *.JPEG *.Jpg *.Jpeg)");
    const QString nome = kvr::dialogs().openFileName(this, pedido);
    if (nome.isEmpty())
        return;   // cancelled: nothing changes
    const QImage imagem = carregaFundo(nome);
    if (imagem.isNull()) {
        kvr::showInfo(this, kTextoImagem, kTituloImagem);
        return;   // the last good picture and its name stay
    }
    EditImagemFundo->setText(nome);
    ImageFundo->setPixmap(QPixmap::fromImage(imagem.scaled(ImageFundo->size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation)));
    postaCampo(QStringLiteral("CFundo"), nome);
}

void TFormVar::ButtonLimpaFundoClick()
{
    EditImagemFundo->setText(variantes::kNenhum);
    ImageFundo->clear();
    postaCampo(QStringLiteral("CFundo"), variantes::kNenhum);
}

void TFormVar::RB1A4Click()
{
    const bool uma = RB1A4->isChecked();
    PanelFolha->resize(PanelFolha->width(), uma ? 590 : 295);
    m_cartelasPorFolha = uma ? 1 : 2;
}

folha::ConfigFolha TFormVar::configFolha() const
{
    folha::ConfigFolha c;
    for (int j = 0; j < 4; ++j)
        c.quadros[j] = {!BQuadro[j]->isHidden(), BQuadro[j]->x(), BQuadro[j]->y(), EditP[j]->text()};
    c.chances = m_chancesPorQuadro;
    c.cartelasPorFolha = m_cartelasPorFolha;
    c.corDezena = CorDoLabel(LabelCor);
    c.corFundo = ShapeCor_->cor();
    c.suprimeCanhoto = CheckSC->isChecked();
    c.somenteVariaveis = CheckSN->isChecked();
    return c;
}

void TFormVar::ButtonEmiteClick()
{
    const FaixaCartelas faixa = LeFaixaCartelas(EditCI->text(), EditQT->text());
    if (faixa.kind == FaixaCartelas::Nothing) {
        kvr::showInfo(this, QStringLiteral("Defina uma cartela inicial e uma quantidade a emitir "),
                      QStringLiteral("Nada a emitir"));
        return;
    }
    if (faixa.kind == FaixaCartelas::Refused) {
        kvr::showInfo(this, faixa.message, QStringLiteral("Nada a emitir"));
        return;
    }
    if (kvr::previewOpen())
        return;

    // A file that cannot be written (a folder, a link or a pipe in its place, a full
    // disk) does not keep the sheets from the operator: the cards are in memory. He
    // hears of the file once, before the sheets show.
    const QString semArquivo = EmiteCartelas(TableCart, faixa.primeira, faixa.ultima(), this);
    if (!semArquivo.isEmpty())
        kvr::showMessage(this, {QStringLiteral("As cartelas foram emitidas e as folhas podem ser impressas, "
                                               "mas não foram gravadas no arquivo das cartelas emitidas.\n%1")
                                    .arg(semArquivo),
                                QStringLiteral("Cartelas"), kvr::MsgIcon::Warning});

    // The picture as the designer names it now; one that cannot be read leaves the
    // sheets without background.
    const QString nomeImagem = EditImagemFundo->text().trimmed();
    QImage fundo;
    QString aviso;
    if (!nomeImagem.isEmpty() && nomeImagem != variantes::kNenhum) {
        fundo = carregaFundo(nomeImagem);
        if (fundo.isNull())
            aviso = QStringLiteral("Imagem de fundo não carregada: %1").arg(nomeImagem);
    }
    FormCar->preparaFolha(configFolha(), fundo, TableCart);
    kvr::preview(this, *FormCar->relatorio(), QStringLiteral("Cartelas"), aviso);
    activate();
}

QString EmiteCartelas(kvr::ClientDataSet *tabela, int primeira, int ultima, QWidget *janela)
{
    // The last emission's cards are replaced whole: never written again on the way.
    tabela->closeWithoutWriting();
    arquivos::defineCampos(tabela, Cartelas::campos());
    tabela->createDataSet();
    tabela->setWriteThrough(true);

    const int total = ultima - primeira + 1;
    std::unique_ptr<QProgressDialog> progresso;
    if (janela && total >= 2000) {
        progresso = std::make_unique<QProgressDialog>(QStringLiteral("Preparando as cartelas..."), QString(), 0, total, janela);
        progresso->setWindowTitle(QStringLiteral("Cartelas"));
        progresso->setMinimumDuration(300);
        progresso->setWindowModality(Qt::WindowModal);
    }

    // The same few texts in every record: shared, not copied 99,999 times.
    QString dezenas[61];
    dezenas[0] = QStringLiteral("");   // an entry without its series: empty texts
    for (int d = 1; d <= 60; ++d)
        dezenas[d] = textoDezena(d);
    QString digitos[10];
    for (int d = 0; d <= 9; ++d)
        digitos[d] = QStringLiteral("-%1").arg(d);

    // A record at a time, from its texts: no value object per cell.
    QStringView vistas[61];
    for (int d = 0; d <= 60; ++d)
        vistas[d] = dezenas[d];
    // A failure while the cards are made closes the table.
    auto semArquivo = qScopeGuard([tabela] { tabela->closeWithoutWriting(); });
    kvr::BatchScope lote(tabela);
    tabela->reserve(total);
    std::array<QStringView, Cartelas::Campos> textos;
    for (int n = primeira; n <= ultima; ++n) {
        const QString numero = NumeroCincoDigitos(n);
        textos[Cartelas::Numero] = numero;
        textos[Cartelas::Digito] = digitos[digitoDaCartela(n)];
        const DezenasCartela *serie = Cartela(n);
        for (int k = 1; k <= 60; ++k)
            textos[size_t(Cartelas::N1 + k - 1)] = vistas[serie->Dezena(k)];
        tabela->appendTexts(textos);
        if (progresso && (n - primeira) % 1000 == 0)
            progresso->setValue(n - primeira);
    }
    try {
        lote.finish();
    } catch (const kvr::DataSetWriteError &e) {
        // The cards stay for the sheets, standing in for the file: never written, not
        // even at the exit, so nothing is kept to be written over whatever is at its
        // name by then. The next emission makes them again.
        semArquivo.dismiss();
        tabela->standInForFile();
        return e.message();
    }
    semArquivo.dismiss();
    return {};
}
