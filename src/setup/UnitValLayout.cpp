// Layout of the validation window: every component with its name, place and look.
#include "setup/PainelBarra.h"
#include "setup/UnitVal.h"
#include "ui/FormBuilder.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace {

// A pop-up panel's title, bold and centred across the panel.
QLabel *titulo(QWidget *panel, const QString &text, int width)
{
    // The width less 16 leaves a margin of 8 on each side. For a panel 397 wide, the title starts
    // at x 8 and is 381 wide, 28 high.
    QLabel *label = ui::label(panel, text, {8, 8, width - 16, 28}, ui::tahoma(19, true));
    label->setAlignment(Qt::AlignCenter);
    // The label is returned so that a caller can shift it. PanelDel and PanelFaixa move theirs up
    // from y 8 to y 4, which gives their rows below more room.
    return label;
}

} // namespace

// Builds every widget as a child of this form and stores it in the members declared in the header.
// Those members start as nullptr, so nothing may use them before this runs. Most widgets get an
// object name, and each rectangle is given in its parent's coordinates.
void TFormVal::criaControles()
{
    // The size fits the two side panels exactly. Across, the margin 8, Panel2's 413 and a gap of 8
    // reach 429; Panel1 is 420 wide and ends at 849, and the margin 8 makes 857. Down, 8 + 671 + 8
    // makes 687.
    setFixedSize(857, 687);
    setFont(ui::tahoma(13));
    setBackground(this, ui::kMoneyGreen);
    // One bold font is shared by the buttons built below; only ButtonImp later gets a smaller one.
    const QFont botao = ui::tahoma(16, true);

    // Left: the saved validations.
    Panel2 = ui::panel(this, "Panel2", {8, 8, 413, 671}, ui::kCream);
    PanelCV = painelBarra(Panel2, "PanelCV", QStringLiteral("Validações salvas"), {8, 8, 397, 44}, ui::tahoma(21, true),
                          "ImageCV", ui::kBarraAmarela);
    GridValidadas = ui::grid(Panel2, "GridValidadas", {8, 60, 397, 420}, ui::tahoma(15), 22);
    BottonVF = ui::button(Panel2, "BottonVF", QStringLiteral("Validação por faixa"), {8, 488, 397, 40}, botao);
    ButtonLoc = ui::button(Panel2, "ButtonLoc", QStringLiteral("Localizar cartela"), {8, 532, 397, 40}, botao);
    ButtonRem = ui::button(Panel2, "ButtonRem", QStringLiteral("Retirar cartela"), {8, 576, 397, 40}, botao);
    ButtonImp = ui::button(Panel2, "ButtonImp", QStringLiteral("Importar movimento de validação externa"),
                           {8, 620, 397, 40}, botao);

    ui::setIcon(BottonVF, QStyle::SP_DialogApplyButton, 20);
    ui::setIcon(ButtonLoc, QStyle::SP_FileDialogContentsView, 20);
    ui::setIcon(ButtonRem, QStyle::SP_TrashIcon, 20);
    ui::setIcon(ButtonImp, QStyle::SP_DialogOpenButton, 20);
    // This is one size below botao's 16, so the long caption fits beside its icon in the 397-wide
    // button.
    ButtonImp->setFont(ui::tahoma(15, true));   // the longest caption, with its picture

    // Right: the movement.
    Panel1 = ui::panel(this, "Panel1", {429, 8, 420, 671}, ui::kCream);
    PanelMV = painelBarra(Panel1, "PanelMV", QStringLiteral("Movimento de validação de cartelas"), {8, 8, 404, 44},
                          ui::tahoma(19, true), "ImageMV", ui::kBarraAmarela);
    ui::label(Panel1, QStringLiteral("Lote"), {8, 58, 196, 22}, ui::tahoma(17, true));
    ui::label(Panel1, QStringLiteral("Lançamento"), {216, 58, 196, 22}, ui::tahoma(17, true));
    EditLoteAt = ui::edit(Panel1, "EditLoteAt", {8, 82, 196, 50}, ui::tahoma(32));
    EditOrdem = ui::edit(Panel1, "EditOrdem", {216, 82, 196, 50}, ui::tahoma(32));
    ui::label(Panel1, QStringLiteral("Cartela a validar"), {8, 140, 140, 50}, ui::tahoma(17, true))
        ->setWordWrap(true);
    EditVal = ui::edit(Panel1, "EditVal", {150, 140, 206, 50}, ui::tahoma(32));
    // The three typing fields share a centred alignment and a base colour of ui::kBtnShadow. The
    // palette is copied, changed and set back, so other palette roles are kept.
    for (QLineEdit *e : {EditLoteAt, EditOrdem, EditVal}) {
        e->setAlignment(Qt::AlignCenter);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, ui::kBtnShadow);
        e->setPalette(palette);
    }
    // This button has no caption, only the icon and tooltip set below. It sits at x 362, just
    // right of EditVal, which ends at 150 + 206 = 356.
    ButtonDigito = ui::button(Panel1, "ButtonDigito", QString(), {362, 140, 50, 50}, botao);
    ui::setIcon(ButtonDigito, QStyle::SP_FileDialogInfoView, 32);
    ButtonDigito->setToolTip(QStringLiteral("Calcula o dígito da cartela"));
    GridVal = ui::grid(Panel1, "GridVal", {8, 198, 404, 326}, ui::tahoma(15), 22);
    ButtonSalva = ui::button(Panel1, "ButtonSalva", QStringLiteral("Salvar o movimento"), {8, 532, 404, 40}, botao);
    ButtonDelLote =
        ui::button(Panel1, "ButtonDelLote", QStringLiteral("descartar um lote"), {8, 576, 404, 40}, botao);
    ButtonDelMov =
        ui::button(Panel1, "ButtonDelMov", QStringLiteral("descartar o movimento"), {8, 620, 404, 40}, botao);

    ui::setIcon(ButtonSalva, QStyle::SP_DialogSaveButton, 20);
    ui::setIcon(ButtonDelLote, QStyle::SP_TrashIcon, 20);
    ui::setIcon(ButtonDelMov, QStyle::SP_TrashIcon, 20);

    // A card typed a second time: over the movement's buttons, so its first entry,
    // selected in the grid, stays in sight.
    PanelDel = ui::panel(this, "PanelDel", {437, 536, 404, 138}, ui::kCream);
    // The title is moved up to y 4 so the two label rows and EditDel fit in the short, 138-high
    // panel.
    titulo(PanelDel, QStringLiteral("Cartela já incluída para salvar"), 404)->move(8, 4);
    ui::label(PanelDel, QStringLiteral("Lote:"), {16, 38, 60, 26}, ui::tahoma(17, true));
    LabelLote = ui::label(PanelDel, QString(), {80, 38, 110, 26}, ui::tahoma(17, true), "LabelLote");
    ui::label(PanelDel, QStringLiteral("Ordem:"), {200, 38, 70, 26}, ui::tahoma(17, true));
    LabelLan = ui::label(PanelDel, QString(), {274, 38, 110, 26}, ui::tahoma(17, true), "LabelLan");
    setTextColour(LabelLote, Qt::blue);
    setTextColour(LabelLan, Qt::blue);
    ui::label(PanelDel, QStringLiteral("Digite EXCLUI para concluir"), {16, 74, 220, 44}, ui::tahoma(17))
        ->setWordWrap(true);
    // PanelDel is in window coordinates: Panel1 at 429 plus ButtonSalva's 8 gives x 437. It starts
    // at y 536, just above ButtonSalva's top at 8 + 532 = 540. At 138 high it ends at 674, so it
    // covers all three buttons and leaves GridVal visible.
    EditDel = ui::edit(PanelDel, "EditDel", {240, 74, 148, 44}, ui::tahoma(28));

    // Discarding one batch.
    PanelDelLote = ui::panel(this, "PanelDelLote", {16, 150, 397, 250}, ui::kCream);
    titulo(PanelDelLote, QStringLiteral("Deleção de lote"), 397);
    ui::label(PanelDelLote, QStringLiteral("Lote:"), {16, 52, 60, 30}, ui::tahoma(17, true));
    EditNumLote = ui::edit(PanelDelLote, "EditNumLote", {80, 46, 200, 42}, ui::tahoma(24));
    ui::label(PanelDelLote, QStringLiteral("Digite EXCLUI para concluir"), {16, 104, 365, 26}, ui::tahoma(17));
    EditDelLote = ui::edit(PanelDelLote, "EditDelLote", {16, 136, 365, 46}, ui::tahoma(28));

    // Discarding the whole movement.
    PanelDelMov = ui::panel(this, "PanelDelMov", {198, 200, 460, 270}, ui::kCream);
    // PanelDelMov is centred across the whole window. 198 + 460 / 2 = 428, against half of the 857
    // width, about 428.
    titulo(PanelDelMov, QStringLiteral("Descartar o movimento"), 460);
    ui::label(PanelDelMov, QStringLiteral("Quer mesmo apagar todo o movimento digitado? "), {16, 48, 428, 26},
              ui::tahoma(16))
        ->setWordWrap(true);
    ui::label(PanelDelMov, QStringLiteral("Digite DESCARTAR para confirmar:"), {16, 80, 428, 26}, ui::tahoma(16));
    EditDesc = ui::edit(PanelDelMov, "EditDesc", {16, 112, 428, 46}, ui::tahoma(28));
    ButtonDescConfirma =
        ui::button(PanelDelMov, "ButtonDescConfirma", QStringLiteral("Confirma"), {50, 190, 150, 44}, botao);
    ButtonZeraDesiste =
        ui::button(PanelDelMov, "ButtonZeraDesiste", QStringLiteral("Desiste"), {260, 190, 150, 44}, botao);

    // Validation by range: over the buttons, so a saved card it stops at shows in the grid.
    PanelFaixa = ui::panel(this, "PanelFaixa", {16, 496, 397, 175}, ui::kCream);
    // PanelFaixa starts at x 16 = 8 + 8 and y 496 = 8 + 488, which are BottonVF's window
    // coordinates. It is 175 high, so it covers BottonVF down to ButtonImp's end at 668, and
    // GridValidadas stays visible.
    titulo(PanelFaixa, QStringLiteral("Validação por faixa"), 397)->move(8, 4);
    ui::label(PanelFaixa, QStringLiteral("(Não coloque o dígito da cartela)"), {8, 30, 381, 20}, ui::tahoma(14))
        ->setAlignment(Qt::AlignCenter);
    ui::label(PanelFaixa, QStringLiteral("Cartela inicial"), {16, 52, 176, 22}, ui::tahoma(17, true));
    EditCI = ui::edit(PanelFaixa, "EditCI", {16, 74, 176, 44}, ui::tahoma(28));
    ui::label(PanelFaixa, QStringLiteral("Cartela final"), {205, 52, 176, 22}, ui::tahoma(17, true));
    EditCF = ui::edit(PanelFaixa, "EditCF", {205, 74, 176, 44}, ui::tahoma(28));
    // Both range fields carry the same hint as the label above them, so it still shows on hover.
    for (QLineEdit *e : {EditCI, EditCF})
        e->setToolTip(QStringLiteral("Não coloque o dígito"));
    ButtonFaixaConfirma =
        ui::button(PanelFaixa, "ButtonFaixaConfirma", QStringLiteral("Confirma"), {30, 126, 150, 40}, botao);
    ButtonFaixaDesiste =
        ui::button(PanelFaixa, "ButtonFaixaDesiste", QStringLiteral("Desiste"), {216, 126, 150, 40}, botao);

    // Look-up of a saved card: over the buttons, so the row it finds shows in the grid.
    PanelLocaliza = ui::panel(this, "PanelLocaliza", {16, 496, 397, 175}, ui::kCream);
    titulo(PanelLocaliza, QStringLiteral("Localizar cartela"), 397);
    ui::label(PanelLocaliza, QStringLiteral("Digite o código da cartela sem o dígito"), {16, 38, 365, 24},
              ui::tahoma(16));
    EditLocCartela = ui::edit(PanelLocaliza, "EditLocCartela", {16, 66, 365, 46}, ui::tahoma(28));
    ButtonLocaliza =
        ui::button(PanelLocaliza, "ButtonLocaliza", QStringLiteral("Localiza"), {30, 122, 150, 42}, botao);
    ButtonLocSai = ui::button(PanelLocaliza, "ButtonLocSai", QStringLiteral("Sai"), {216, 122, 150, 42}, botao);

    // Removal of a saved card.
    PanelDelVal = ui::panel(this, "PanelDelVal", {16, 120, 397, 270}, ui::kCream);
    titulo(PanelDelVal, QStringLiteral("Retirar cartela da validação"), 397);
    ui::label(PanelDelVal, QStringLiteral("Cartela:"), {16, 48, 90, 26}, ui::tahoma(17, true));
    LabelCartval = ui::label(PanelDelVal, QString(), {110, 48, 200, 26}, ui::tahoma(17, true), "LabelCartval");
    ui::label(PanelDelVal, QStringLiteral("Lote:"), {16, 80, 90, 26}, ui::tahoma(17, true));
    LabelLoteVal = ui::label(PanelDelVal, QString(), {110, 80, 200, 26}, ui::tahoma(17, true), "LabelLoteVal");
    ui::label(PanelDelVal, QStringLiteral("Ordem:"), {16, 112, 90, 26}, ui::tahoma(17, true));
    LabelLanVal = ui::label(PanelDelVal, QString(), {110, 112, 200, 26}, ui::tahoma(17, true), "LabelLanVal");
    ui::label(PanelDelVal, QStringLiteral("Digite EXCLUI para concluir"), {16, 150, 365, 26}, ui::tahoma(17));
    EditDelVal = ui::edit(PanelDelVal, "EditDelVal", {16, 182, 365, 46}, ui::tahoma(28));

    // Import of an external movement: under the count caption, which shows its result.
    PanelImp = ui::panel(this, "PanelImp", {16, 64, 397, 607}, ui::kCream);
    PanelIV = painelBarra(PanelImp, "PanelIV", QStringLiteral("Importar validação externa"), {8, 8, 381, 44},
                          ui::tahoma(19, true), "ImageIV", ui::kBarraAmarela);
    // PanelIV is only a heading: disabling it means it does not respond to clicks.
    PanelIV->setEnabled(false);
    QPalette tituloIV = PanelIV->palette();   // a title: readable although disabled
    // The disabled group's text colour is copied from the active one, so the heading is not drawn
    // greyed out.
    tituloIV.setColor(QPalette::Disabled, QPalette::WindowText, tituloIV.color(QPalette::Active, QPalette::WindowText));
    PanelIV->setPalette(tituloIV);
    ButtonSelImp =
        ui::button(PanelImp, "ButtonSelImp", QStringLiteral("Selecionar arquivo"), {8, 60, 186, 38}, botao);
    ButtonSaiImp = ui::button(PanelImp, "ButtonSaiImp", QStringLiteral("Sai"), {203, 60, 186, 38}, botao);
    EditArquivo = ui::edit(PanelImp, "EditArquivo", {8, 106, 381, 32}, ui::tahoma(14));
    EditArquivo->setAlignment(Qt::AlignCenter);
    DBGrid1 = ui::grid(PanelImp, "DBGrid1", {8, 146, 381, 362}, ui::tahoma(15), 22);
    PanelImportar = painelBarra(PanelImp, "PanelImportar", QStringLiteral("Salvar cartelas importadas"),
                                {8, 516, 381, 50}, ui::tahoma(19, true), "ImageImportar", ui::kBarraLaranja);
    // The bar reads as a percentage and starts empty at 0.
    PBImp = named(new QProgressBar(PanelImp), "PBImp");
    PBImp->setGeometry(8, 574, 381, 24);
    PBImp->setRange(0, 100);
    PBImp->setValue(0);

    for (QPushButton *b : {ButtonDescConfirma, ButtonFaixaConfirma})
        ui::setIcon(b, QStyle::SP_DialogApplyButton, 20);
    ui::setIcon(ButtonZeraDesiste, QStyle::SP_DialogCancelButton, 20);
    ui::setIcon(ButtonFaixaDesiste, QStyle::SP_DialogCancelButton, 20);
    ui::setIcon(ButtonLocaliza, QStyle::SP_FileDialogContentsView, 20);
    ui::setIcon(ButtonSelImp, QStyle::SP_DialogOpenButton, 20);
    for (QPushButton *b : {ButtonLocSai, ButtonSaiImp})
        ui::setIcon(b, QStyle::SP_DialogCloseButton, 20);

    // The grids' columns keep their widths, and their titles stay plain and fit.
    for (QTableView *grid : {GridValidadas, GridVal, DBGrid1}) {
        // With Fixed, the user cannot drag a column edge, so the widths that were set elsewhere
        // stay as they are.
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Selecting a cell no longer bolds its column title, which keeps the titles plain.
        grid->horizontalHeader()->setHighlightSections(false);
    }

    // All seven pop-up panels start hidden, so the window opens with only the two side panels
    // showing.
    for (QWidget *panel : {PanelDel, PanelDelLote, PanelDelMov, PanelFaixa, PanelLocaliza, PanelDelVal, PanelImp})
        panel->hide();

    // Enter walks from the batch to the entry to the card.
    setTabOrder(EditLoteAt, EditOrdem);
    setTabOrder(EditOrdem, EditVal);
    setTabOrder(EditVal, ButtonDigito);
    setTabOrder(ButtonDigito, GridVal);
    setTabOrder(GridVal, ButtonSalva);
    setTabOrder(ButtonSalva, ButtonDelLote);
    setTabOrder(ButtonDelLote, ButtonDelMov);
    setTabOrder(ButtonDelMov, GridValidadas);
    setTabOrder(GridValidadas, BottonVF);
    setTabOrder(BottonVF, ButtonLoc);
    setTabOrder(ButtonLoc, ButtonRem);
    setTabOrder(ButtonRem, ButtonImp);
    // The pop-up panels get chains of their own, which are not joined to the main one. Focus moves
    // among a panel's fields, then on to its buttons.
    setTabOrder(EditNumLote, EditDelLote);
    setTabOrder(EditCI, EditCF);
    setTabOrder(EditCF, ButtonFaixaConfirma);
    setTabOrder(ButtonFaixaConfirma, ButtonFaixaDesiste);
    setTabOrder(EditLocCartela, ButtonLocaliza);
    setTabOrder(ButtonLocaliza, ButtonLocSai);
    setTabOrder(ButtonSelImp, ButtonSaiImp);
    setTabOrder(ButtonSaiImp, EditArquivo);
    // The import chain goes from the two buttons to the file field and then the imported grid.
    setTabOrder(EditArquivo, DBGrid1);
}
