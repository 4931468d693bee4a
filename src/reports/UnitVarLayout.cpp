// The designer's controls and where they stand (client area 827 x 618).
#include "reports/UnitVar.h"

#include "ui/FormBuilder.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Builds the card designer's whole form at fixed pixel positions: a settings column on the left (x
// 12 to 392) and, on the right, a white panel with four frame buttons that stand for the four
// prize frames of the sheet. Each control is created here with its parent and geometry. PanelTans
// and PanelFundo are created hidden; when shown, they lie over the left column, and PanelFundo
// also over the right panel. The defaults set here, four prizes and one card per A4 sheet, match
// those of variantes::Variantes.
void TFormVar::criaLayout()
{
    setFont(ui::tahoma(11));
    setFixedSize(827, 618);

    PanelFolha = ui::panel(this, "PanelFolha", QRect(410, 14, 397, 590), Qt::white);
    // These starting lefts, with the top of 11 used below, are the default frame positions in
    // variantes::Variantes. The panel is a half-scale sheet, and MontaFolha doubles these
    // coordinates.
    const int lefts[4] = {21, 111, 201, 291};
    for (int j = 0; j < 4; ++j) {
        BQuadro[j] = new QPushButton(QStringLiteral("Quadro %1").arg(j + 1), PanelFolha);
        BQuadro[j]->setObjectName(QStringLiteral("BQuadro%1").arg(j + 1));
        BQuadro[j]->setToolTip(QStringLiteral("Clique e arraste o quandro para a posição desejada"));
        BQuadro[j]->setGeometry(lefts[j], 11, 80, 180);
        BQuadro[j]->setFocusPolicy(Qt::NoFocus);
        // The mouse events of each frame button reach this form's eventFilter first. NoFocus keeps
        // a click from moving keyboard focus onto the button.
        BQuadro[j]->installEventFilter(this);
    }

    ButtonRecol = ui::button(this, "ButtonRecol", QStringLiteral("Recoloca os quadros em sua posição original"),
                             QRect(12, 10, 380, 28));

    Panel2 = ui::panel(this, "Panel2", QRect(12, 46, 380, 62));
    ui::label(Panel2, QStringLiteral("Chances:"), QRect(8, 4, 100, 16));
    ButtonSimples = ui::button(Panel2, "ButtonSimples", QStringLiteral("Chance simples"), QRect(8, 24, 116, 30));
    ButtonDupla = ui::button(Panel2, "ButtonDupla", QStringLiteral("Dupla chance"), QRect(132, 24, 116, 30));
    ButtonTripla = ui::button(Panel2, "ButtonTripla", QStringLiteral("Tripla chance"), QRect(256, 24, 116, 30));

    ui::label(this, QStringLiteral("Prêmios:"), QRect(14, 120, 60, 20));
    EditNP = ui::edit(this, "EditNP", QRect(78, 118, 40, 22));
    // "4" matches LeNumPremios, which also reads a blank or out-of-range entry as 4.
    EditNP->setText(QStringLiteral("4"));

    Panel3 = ui::panel(this, "Panel3", QRect(12, 148, 380, 118));
    for (int j = 0; j < 4; ++j) {
        // There is one caption row per prize, 27 pixels apart: labels at y 8, 35, 62 and 89, edits
        // at 6, 33, 60 and 87. The last edit ends at 109, inside the 118-high panel.
        LP[j] = ui::label(Panel3, QStringLiteral("%1o. Prêmio").arg(j + 1), QRect(8, 8 + 27 * j, 80, 20),
                          QStringLiteral("LP%1").arg(j + 1));
        EditP[j] = ui::edit(Panel3, QStringLiteral("EditP%1").arg(j + 1), QRect(92, 6 + 27 * j, 278, 22));
        // This is the same 30-character cut that LeVariantes and ValoresDe apply to each stored
        // caption.
        EditP[j]->setMaxLength(variantes::kTamanhoLegenda);
    }

    PanelCor = ui::panel(this, "PanelCor", QRect(12, 274, 380, 90));
    ui::label(PanelCor, QStringLiteral("Cores das cartelas"), QRect(8, 4, 160, 16));
    ButtonCorDezena =
        ui::button(PanelCor, "ButtonCorDezena", QStringLiteral("Cor das dezenas"), QRect(8, 24, 140, 26));
    ButtonCorFundo = ui::button(PanelCor, "ButtonCorFundo", QStringLiteral("Cor de fundo"), QRect(8, 56, 140, 26));
    ShapeCor_ = named(new ShapeCor(PanelCor), "ShapeCor");
    ShapeCor_->setGeometry(200, 14, 65, 64);
    // The sample "88" sits inside ShapeCor (x 200 to 265, y 14 to 78) with a 6-pixel inset.
    // Auto-fill makes the label paint its own palette background instead of letting the panel show
    // through.
    LabelCor = ui::label(PanelCor, QStringLiteral("88"), QRect(206, 22, 53, 48),
                         pixelFont(QStringLiteral("Arial"), 37, true), "LabelCor");
    LabelCor->setAlignment(Qt::AlignCenter);
    LabelCor->setAutoFillBackground(true);

    // This panel lies over PanelCor's area but is a child of the form, not of PanelCor. Its two
    // radio buttons therefore form their own exclusive group, apart from RB1A4 and RB2A4.
    PanelTans = ui::panel(this, "PanelTans", QRect(16, 294, 150, 66), ui::kBtnFace);
    ui::label(PanelTans, QStringLiteral("Cor de fundo"), QRect(6, 2, 120, 16));
    RBTrans = named(new QRadioButton(QStringLiteral("Transparente"), PanelTans), "RBTrans");
    RBTrans->setGeometry(6, 20, 130, 20);
    RBDefCor = named(new QRadioButton(QStringLiteral("Definir cor"), PanelTans), "RBDefCor");
    RBDefCor->setGeometry(6, 42, 130, 20);
    PanelTans->hide();

    ButtonFundo =
        ui::button(this, "ButtonFundo", QStringLiteral("Imagem de fundo da cartela"), QRect(12, 372, 380, 28));
    CheckSN = named(new QCheckBox(QStringLiteral("Emite somente as variáveis"), this), "CheckSN");
    CheckSN->setGeometry(14, 408, 240, 20);
    CheckSC = named(new QCheckBox(QStringLiteral("Suprime canhoto"), this), "CheckSC");
    CheckSC->setGeometry(14, 430, 240, 20);
    RB1A4 = named(new QRadioButton(QStringLiteral("1 cartela por folha A4"), this), "RB1A4");
    RB1A4->setGeometry(14, 456, 240, 20);
    // RB1A4 and RB2A4 are auto-exclusive siblings on the form; RB1A4 starts checked, matching the
    // default of one card per sheet.
    RB1A4->setChecked(true);
    RB2A4 = named(new QRadioButton(QStringLiteral("2 cartela por folha A4"), this), "RB2A4");
    RB2A4->setGeometry(14, 478, 240, 20);

    Panel55 = ui::panel(this, "Panel55", QRect(12, 510, 380, 94));
    ui::label(Panel55, QStringLiteral("Cartela Inicial:"), QRect(8, 10, 110, 20));
    EditCI = ui::edit(Panel55, "EditCI", QRect(122, 8, 90, 22));
    ui::label(Panel55, QStringLiteral("Quantidade"), QRect(8, 40, 110, 20));
    EditQT = ui::edit(Panel55, "EditQT", QRect(122, 38, 90, 22));
    ButtonEmite = ui::button(Panel55, "ButtonEmite", QStringLiteral("Emite"), QRect(240, 8, 128, 52));

    // This money-green pane for choosing the background picture covers x 173 to 653, across both
    // columns.
    PanelFundo = ui::panel(this, "PanelFundo", QRect(173, 56, 480, 506), ui::kMoneyGreen);
    ui::label(PanelFundo, QStringLiteral("Carregar a imagem do fundo da cartela"), QRect(12, 8, 456, 20),
              ui::tahoma(13, true));
    auto *texto1 = ui::label(PanelFundo,
                             QStringLiteral("Este procedimento carrega a imagem  que fica no fundo das cartelas."),
                             QRect(12, 32, 456, 32));
    texto1->setWordWrap(true);
    auto *texto2 = ui::label(
        PanelFundo, QStringLiteral("Procure colocar uma imagem com dimensões apropriadas ao seu modelo de cartela."),
        QRect(12, 64, 456, 32));
    texto2->setWordWrap(true);
    ImageFundo = ui::label(PanelFundo, {}, QRect(12, 104, 258, 384), "ImageFundo");
    // The picture is stretched to fill the 258 x 384 box, and the box outline shows the area even
    // when no picture is loaded.
    ImageFundo->setScaledContents(true);
    ImageFundo->setFrameShape(QFrame::Box);
    EditImagemFundo = ui::edit(PanelFundo, "EditImagemFundo", QRect(280, 104, 188, 22));
    // This is the same 4096-character size that variantes::Campos gives the CFundo string field,
    // so a whole path fits.
    EditImagemFundo->setMaxLength(variantes::kTamanhoNomeImagem);
    EditImagemFundo->setEnabled(false);
    EditImagemFundo->hide();
    ButtonFilesFundo =
        ui::button(PanelFundo, "ButtonFilesFundo", QStringLiteral("Selecionar imagem"), QRect(290, 140, 170, 30));
    ButtonLimpaFundo =
        ui::button(PanelFundo, "ButtonLimpaFundo", QStringLiteral("Limpar imagem"), QRect(290, 180, 170, 30));
    ButtonSaiFundo = ui::button(PanelFundo, "ButtonSaiFundo", QStringLiteral("Sai"), QRect(290, 458, 170, 30));
    PanelFundo->hide();
}
