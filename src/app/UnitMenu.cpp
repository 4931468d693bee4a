/*
 * The main window of the program. The constructor builds everything at fixed positions: the
 * background picture, the five clickable entries, the bottom strip, and three popup panels (the
 * emission choice, the CSV export panel and the card advert inside it). FormCreate() then places
 * and stacks the popups. The entries open the other windows through their globals (FormExt,
 * FormVal, FormSorteio, FormRel, FormVar), so the start-up must have made those windows before any
 * click. Closing asks for confirmation, then writes the windows' datasets and the data module's
 * tables through DM->fechaParaSair(). It ends the run with QCoreApplication::exit() instead of
 * closing the window.
 */
#include "app/UnitMenu.h"

#include "app/KVR4471.h"
#include "core/CsvExport.h"
#include "core/GravacaoAdiada.h"
#include "core/UnitDM.h"
#include "draw/UnitSorteio.h"
#include "platform/DataFolder.h"
#include "platform/widgets/Dialogs.h"
#include "platform/FailureText.h"
#include "reports/UnitRel.h"
#include "reports/UnitVar.h"
#include "setup/UnitExt.h"
#include "setup/UnitVal.h"
#include "ui/Guarded.h"
#include "ui/Pictures.h"
#include "ui/FormBuilder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

// Set by the start-up's window table in KVR4471.cpp and reset to null on tear-down; the other
// eight windows are created as its children.
TFormMenu *FormMenu = nullptr;

const char *const TFormMenu::kTutorialUrl = "https://kvr4471.example/tutorial";
const char *const TFormMenu::kTesmarUrl = "https://cartelas-personalizadas.example/";

// Builds the widgets only; the popups stay at the origin until FormCreate() moves them, and the
// handlers below show and hide them.
TFormMenu::TFormMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMenu"));
    setWindowTitle(QString::fromLatin1(kvr::kApplicationTitle));
    setFont(ui::tahoma(11));
    setBackground(this, ui::kBtnFace);
    // The coordinates used below assume this size: the background is 1128 by 717 and the panels
    // are laid out within 1126 by 723.
    resize(1126, 752);

    // Qt paints later siblings above earlier ones, so building the entries before the panels keeps
    // the popups over the background and the entries.
    criaEntradas();
    criaPanelDiv();
    criaPanelTexto();
}

void TFormMenu::criaEntradas()
{
    Image1 = ui::label(this, QString(), {0, -2, 1128, 717}, "Image1");
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(Pictures::menuBackground()));

    // Each field holds a reference to the member pointer, so the loop fills the member itself;
    // click is a pointer to member handed straight to connect().
    struct Entry { ClickableLabel *&label; const char *name; QString text; int top; void (TFormMenu::*click)(); };
    const Entry entries[] = {
        {LabelCad, "LabelCad", QStringLiteral("Cadastro da extração"), 323, &TFormMenu::LabelCadClick},
        {LabelGes, "LabelGes", QStringLiteral("Validação de cartelas"), 397, &TFormMenu::LabelGesClick},
        {LabelSor, "LabelSor", QStringLiteral("Sorteio"), 471, &TFormMenu::LabelSorClick},
        {LabelRel, "LabelRel", QStringLiteral("Relatório"), 544, &TFormMenu::LabelRelClick},
        {LabelDiv, "LabelDiv", QStringLiteral("Emissão de cartelas"), 618, &TFormMenu::LabelDivClick},
    };
    // The tops 323, 397, 471, 544 and 618 step about 74 px apart, and each label is 59 px tall at
    // x 290, so the labels never overlap.
    for (const Entry &e : entries) {
        e.label = named(new ClickableLabel(e.text, this), e.name);
        e.label->setGeometry(290, e.top, 556, 59);
        e.label->setAlignment(Qt::AlignCenter);
        e.label->setFont(pixelFont(QStringLiteral("Arial Rounded MT Bold"), 37, true));
        setTextColour(e.label, ui::kTeal);
        // Lets the background picture show around the text.
        e.label->setAttribute(Qt::WA_TranslucentBackground);
        connect(e.label, &ClickableLabel::clicked, this, e.click);
    }

    // The bottom strip; resizeEvent() keeps it to the bottom edge, the full width.
    Panel1 = ui::raisedPanel(this, "Panel1", {0, height() - 31, width(), 31}, ui::kGradientActiveCaption);
    LabelSuporte = ui::label(Panel1, QStringLiteral("  Suporte técnico: suporte@kvr4471.example"), {4, 0, 560, 31},
                             ui::tahoma(13));
    LabelSuporte->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BitBtn1 = ui::button(Panel1, "BitBtn1", QStringLiteral("Vídeo tutorial"), {575, 4, 101, 23});
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMenu::BitBtn1Click);
}

void TFormMenu::criaPanelDiv()
{
    PanelDiv = ui::popup(this, "PanelDiv", {0, 0, 571, 424}, ui::kSilver);   // placed by FormCreate()

    Label1 = ui::label(PanelDiv, QStringLiteral("Emissao de cartelas"), QPoint(40, 57),
                       pixelFont(QStringLiteral("MS Sans Serif"), 19, true), "Label1");

    const QFont radioFont = pixelFont(QStringLiteral("MS Sans Serif"), 16, true);
    RBGera = named(new QRadioButton(QStringLiteral("Geração do arquivo CARTGRAF.CSV das cartelas "), PanelDiv), "RBGera");
    RBGera->setGeometry(40, 138, 449, 17);
    RBGera->setFont(radioFont);
    RBEmite = named(new QRadioButton(QStringLiteral("Emite 1 cartela com 1 a 4 quadros alocáveis em papel A4"), PanelDiv),
                    "RBEmite");
    RBEmite->setGeometry(40, 175, 499, 17);
    RBEmite->setFont(radioFont);
    RBEmite->setChecked(true);
    // The free font that stands in for the layout's font runs wider: narrow it rather
    // than cut the text at the panel's edge.
    for (QRadioButton *radio : {RBGera, RBEmite}) {
        // The room is the panel's width less the radio's left edge and an 8 px margin: 571 - 40 -
        // 8 = 523 px for both radios.
        const int room = PanelDiv->width() - radio->x() - 8;
        QFont font = radio->font();
        // The loop tries stretch 95, 90, … down to 70 and stops at the first value whose size hint
        // fits. At 70 it stops even if the text is still wider than the room.
        for (int stretch = 95; radio->sizeHint().width() > room && stretch >= 70; stretch -= 5) {
            font.setStretch(stretch);
            radio->setFont(font);
        }
        // The width is at least the set width or the hint, whichever is larger, but never more
        // than the room. For example, set width 499 and hint 510 give 510, while a hint of 540
        // gives 523. The height grows to the hint when the hint is taller.
        radio->resize(qMin(qMax(radio->width(), radio->sizeHint().width()), room),
                      qMax(radio->height(), radio->sizeHint().height()));
    }

    ButtonDivOK =
        ui::button(PanelDiv, "ButtonDivOK", Pictures::iconContinua(), QStringLiteral("Continua"), {128, 335, 136, 34});
    connect(ButtonDivOK, &QPushButton::clicked, this, &TFormMenu::ButtonDivOKClick);
    ButtonDivSai = ui::button(PanelDiv, "ButtonDivSai", Pictures::iconSai(), QStringLiteral("Sai"), {323, 335, 136, 34});
    connect(ButtonDivSai, &QPushButton::clicked, this, &TFormMenu::ButtonDivSaiClick);
}

void TFormMenu::criaPanelTexto()
{
    // Covers almost the whole window; FormCreate() moves it to (2, 2).
    PanelTexto = ui::popup(this, "PanelTexto", {0, 0, 1126, 723}, ui::kBtnFace);   // placed by FormCreate()

    Label10 = ui::label(PanelTexto, QStringLiteral("Geração de arquivo CARTGRAF.CSV para emissão no Corel"),
                        QPoint(24, 18), ui::tahoma(19, true), "Label10");

    // Read-only in use only as help text: it describes the fields of the file that
    // ButtonGeraClick() writes.
    Memo1 = named(new QPlainTextEdit(PanelTexto), "Memo1");
    Memo1->setGeometry(24, 60, 576, 250);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setFont(ui::tahoma(13));
    Memo1->setPlainText(QStringList{
        QStringLiteral("Definição dos campos do arquivo CARTGRAF.CSV:"),
        QString(),
        QStringLiteral("C - Número da cartela"),
        QStringLiteral("D - Dígito da cartela"),
        QStringLiteral("B - Código de barras da cartela"),
        QStringLiteral("01 a 20 - Chance simples"),
        QStringLiteral("21 a 40 - Dupla chance"),
        QStringLiteral("41 a 60 - Tripla chance"),
        QString(),
        QStringLiteral("Cada nome de campo é seguido da letra da cartela no registro que varia de A a F."),
        QStringLiteral("Ex: Na primeira cartela temos CA,DA,BA,01A,02A.....,59A,60A. "),
        QString(),
    }.join(QLatin1Char('\n')));

    const QFont fieldFont = ui::tahoma(13);
    // As with the entries, references let the loop set each label and edit member. Each edit sits
    // 20 px below its label at x 620, with tops 70, 130 and 190.
    struct Field { QLabel *&label; const char *labelName; QString text; QLineEdit *&edit; const char *editName; int top; };
    const Field fields[] = {
        {Label17, "Label17", QStringLiteral("Cartela inicial"), EditCIG, "EditCIG", 70},
        {Label19, "Label19", QStringLiteral("Quantidade"), EditQuantG, "EditQuantG", 130},
        {Label37, "Label37", QStringLiteral("Cartelas por registro(1 a 6)"), EditCRG, "EditCRG", 190},
    };
    for (const Field &f : fields) {
        f.label = ui::label(PanelTexto, f.text, {620, f.top, 260, 18}, fieldFont, f.labelName);
        f.edit = ui::edit(PanelTexto, f.editName, {620, f.top + 20, 121, 24}, fieldFont);
    }
    // Cards per record starts at 1; the other two edits start empty.
    EditCRG->setText(QStringLiteral("1"));

    ButtonGera = ui::button(PanelTexto, "ButtonGera", Pictures::iconContinua(), QStringLiteral("Gera"), {620, 262, 120, 34});
    connect(ButtonGera, &QPushButton::clicked, this, &TFormMenu::ButtonGeraClick);
    ButtonSaiG = ui::button(PanelTexto, "ButtonSaiG", Pictures::iconSai(), QStringLiteral("Sai"), {760, 262, 120, 34});
    connect(ButtonSaiG, &QPushButton::clicked, this, &TFormMenu::ButtonSaiGClick);
    ButtonTesmar =
        ui::button(PanelTexto, "ButtonTesmar", QStringLiteral("Cartelas personalizadas em PDF"), {880, 16, 226, 30});
    connect(ButtonTesmar, &QPushButton::clicked, this, &TFormMenu::ButtonTesmarClick);

    // A child of PanelTexto, so it can only be seen while PanelTexto is shown. The filter turns a
    // click on its bare background into Image6Click(), so the panel closes however it is clicked,
    // except on the link.
    PanelTesmar = ui::popup(PanelTexto, "PanelTesmar", {194, 352, 738, 345}, ui::kSilver);
    PanelTesmar->installEventFilter(this);
    Label58 = named(new ClickableLabel(QStringLiteral(
                        "Precisa de cartelas com a cara da sua entidade? Um designer profissional cria a arte "
                        "personalizada das suas cartelas e entrega tudo em um arquivo PDF pronto para impressão."),
                    PanelTesmar), "Label58");
    Label58->setWordWrap(true);
    Label58->setFont(ui::tahoma(13));
    Label58->setGeometry(8, 4, 722, 40);
    Image6 = named(new ClickableLabel(QString(), PanelTesmar), "Image6");
    Image6->setGeometry(8, 46, 722, 291);
    Image6->setScaledContents(true);
    // The picture is made at Image6's size, so it must come after setGeometry(); scaled contents
    // stretch it if the label is later resized.
    Image6->setPixmap(QPixmap::fromImage(Pictures::advertCard(Image6->size())));
    LabelTesmar = named(new ClickableLabel(QString::fromLatin1(kTesmarUrl), PanelTesmar), "LabelTesmar");
    LabelTesmar->setGeometry(24, 298, 300, 24);
    LabelTesmar->setAlignment(Qt::AlignCenter);
    LabelTesmar->setFont(ui::tahoma(13, true));
    setBackground(LabelTesmar, Qt::white);
    connect(Label58, &ClickableLabel::clicked, this, &TFormMenu::Image6Click);
    connect(Image6, &ClickableLabel::clicked, this, &TFormMenu::Image6Click);
    connect(LabelTesmar, &ClickableLabel::clicked, this, &TFormMenu::LabelTesmarClick);
    connect(LabelTesmar, &ClickableLabel::mouseMoved, this, &TFormMenu::LabelTesmarMouseMove);
    connect(LabelTesmar, &ClickableLabel::mouseLeft, this, &TFormMenu::LabelTesmarMouseLeave);
}

// PanelTexto is raised last, so when both popups are shown the export panel lies over the choice
// panel.
void TFormMenu::FormCreate()
{
    PanelTexto->move(2, 2);
    PanelDiv->move(275, 315);
    PanelDiv->raise();
    PanelTexto->raise();
}

// The strip is 31 px tall. Its top follows the window's height, for example 752 - 31 = 721 at the
// starting size.
void TFormMenu::resizeEvent(QResizeEvent *event)
{
    // The bottom strip keeps to the bottom edge, the full width.
    Panel1->setGeometry(0, height() - 31, width(), 31);
    LabelSuporte->setGeometry(4, 0, 560, 31);
    QWidget::resizeEvent(event);
}

// Returning true consumes the release, so nothing under the panel receives it.
bool TFormMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelTesmar && event->type() == QEvent::MouseButtonRelease) {
        Image6Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Needs FormExt made by the start-up; the call does not return until that window is done.
void TFormMenu::LabelCadClick()
{
    FormExt->exec();
}

void TFormMenu::LabelGesClick()
{
    FormVal->exec();
}

// If clearing the draw fails, runGuarded() shows the error box and returns false, and the draw
// window is not opened.
void TFormMenu::LabelSorClick()
{
    if (runGuarded(this, [this] { FormSorteio->LimpaSorteio(this); }))
        FormSorteio->exec();
}

// Reopening the data for the report can fail, and then the report is not opened. It can also
// return a note that is not an error; the note is shown first and the report still opens.
void TFormMenu::LabelRelClick()
{
    QString aviso;
    if (!runGuarded(this, [&aviso] { aviso = DM->reabreParaRelatorio(); }))
        return;
    if (!aviso.isEmpty())
        kvr::showInfo(this, aviso, QStringLiteral("Relatório"));
    FormRel->exec();
}

// Raising it puts it above PanelTexto, even though FormCreate() left the export panel on top.
void TFormMenu::LabelDivClick()
{
    PanelDiv->show();
    PanelDiv->raise();
}

// RBEmite starts checked, so by default Continua opens FormVar; only RBGera leads to the export
// panel.
void TFormMenu::ButtonDivOKClick()
{
    PanelDiv->hide();
    if (RBGera->isChecked()) {
        PanelTexto->show();
        PanelTexto->raise();
    } else {
        FormVar->exec();
    }
}

void TFormMenu::ButtonDivSaiClick()
{
    PanelDiv->hide();
}

void TFormMenu::BitBtn1Click()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kTutorialUrl)));
}

// The three edits are passed as raw text, so checking them is left to ExportaCartgraf(). The file
// is named by kNomeArquivoCartgraf inside the data folder. Nothing shows no box; Written and
// Refused show an information box, each with its own title; Failed shows the error box.
void TFormMenu::ButtonGeraClick()
{
    const CsvExportOutcome outcome = ExportaCartgraf(EditCIG->text(), EditQuantG->text(), EditCRG->text(),
                                                     kvr::DataFolder::resolve(QString::fromLatin1(kNomeArquivoCartgraf)));
    switch (outcome.kind) {
    case CsvExportOutcome::Nothing:
        break;
    case CsvExportOutcome::Written:
        kvr::showInfo(this, outcome.message, QStringLiteral("Arquivo gerado"));
        break;
    case CsvExportOutcome::Refused:
        kvr::showInfo(this, outcome.message, QStringLiteral("Arquivo não gerado"));
        break;
    case CsvExportOutcome::Failed:
        kvr::showError(this, outcome.message);
        break;
    }
}

// Hides the choice panel too, so leaving the export goes straight back to the entries.
void TFormMenu::ButtonSaiGClick()
{
    PanelTexto->hide();
    PanelDiv->hide();
}

void TFormMenu::ButtonTesmarClick()
{
    PanelTesmar->show();
}

// Shared by the text, the picture and, through eventFilter(), the panel's background.
void TFormMenu::Image6Click()
{
    PanelTesmar->hide();
}

void TFormMenu::LabelTesmarClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kTesmarUrl)));
}

// Blue text and a hand cursor while the pointer is over the link; LabelTesmarMouseLeave() restores
// black and the default cursor.
void TFormMenu::LabelTesmarMouseMove()
{
    setTextColour(LabelTesmar, Qt::blue);
    setCursor(Qt::PointingHandCursor);
}

void TFormMenu::LabelTesmarMouseLeave()
{
    setTextColour(LabelTesmar, Qt::black);
    unsetCursor();
}

// Every close request, including the title bar's, goes through the confirmation.
void TFormMenu::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

// The request is ignored before anything else, so each early return below leaves the window open
// and the run going.
void TFormMenu::FormClose(QCloseEvent *event)
{
    // The window itself never closes here: on Yes the application ends and the
    // windows are destroyed at the end of the run.
    event->ignore();
    const kvr::MsgResult answer = kvr::showMessage(
        this, {QStringLiteral("Confirma a saida do sistema? "), QStringLiteral("Sair do sistema de bingo."),
               kvr::MsgIcon::Question, kvr::MsgButtons::YesNo, kvr::MsgResult::Yes});
    // Only No returns here; any other answer goes on to write the data.
    if (answer == kvr::MsgResult::No)
        return;
    // A failure to write keeps the run going unless the operator chooses to leave.
    RecusasDeGravacao recusas;
    // fechaParaSair() fills this with notes that are not refusals, such as a winners file set
    // aside.
    QStringList avisos;
    // An exception is turned into a refusal with an empty file name, so it reaches the same
    // leave-anyway question as a refused file.
    try {
        recusas = DM->fechaParaSair(conjuntosDasJanelas(), &avisos);
    } catch (const kvr::Error &e) {
        recusas.anota(QString(), e);
    } catch (const std::exception &e) {
        recusas.anota(QString(), kvr::Error(kvr::unexpectedFailureText(e)));
    }
    const QString aviso = avisos.join(QStringLiteral("\n\n"));
    // With refusals, leaving needs a Yes in saiSemGravar(); without refusals, any notes are only
    // shown before the exit.
    if (!recusas.vazia()) {
        if (!saiSemGravar(recusas, aviso))
            return;
    } else if (!aviso.isEmpty()) {
        // Written, after a winners file was set aside: said before the program ends.
        kvr::showInfo(this, kvr::technicalDetailsLast(aviso), QStringLiteral("Sair do sistema de bingo."));
    }
    // exit(), not quit(): quitting would ask every window to close, this one again.
    QCoreApplication::exit(0);
}

// The default answer is No, so pressing Enter keeps the run going and the data unwritten files
// remain for another try. Returns true only for Yes.
bool TFormMenu::saiSemGravar(const RecusasDeGravacao &recusas, const QString &aviso)
{
    // What was set aside, one line per file, the remedy once, the question, and the
    // system's texts last.
    const QString text = recusas.texto(QStringLiteral("Os dados não foram gravados ao sair:"), QString(),
                                       QStringLiteral("; depois saia de novo e responda \"Sim\""),
                                       QStringLiteral("Sair mesmo assim? O que não foi gravado será perdido."), aviso);
    return kvr::showMessage(this, {text, QStringLiteral("Sair do sistema de bingo."), kvr::MsgIcon::Error,
                                   kvr::MsgButtons::YesNo, kvr::MsgResult::No}) == kvr::MsgResult::Yes;
}
