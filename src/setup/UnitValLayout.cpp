// Layout of the validation window: every component with its name, place and look.
#include "setup/PainelBarra.h"
#include "setup/UnitVal.h"
#include "ui/Widgets.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace {

const QColor kMoneyGreen(192, 220, 192);
const QColor kCream(255, 251, 240);
const QColor kBtnShadow(160, 160, 160);

QFrame *painelCreme(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setGeometry(bounds);
    panel->setFrameShape(QFrame::Box);
    setBackground(panel, kCream);
    return panel;
}

QLabel *rotulo(QWidget *parent, const QString &text, const QRect &bounds, int pixels = 16, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(bounds);
    label->setFont(pixelFont(QStringLiteral("Tahoma"), pixels, bold));
    return label;
}

QLabel *titulo(QWidget *parent, const QString &text, int width)
{
    QLabel *label = rotulo(parent, text, {8, 8, width - 16, 28}, 19, true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *botao(QWidget *parent, const char *name, const QString &text, const QRect &bounds)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setGeometry(bounds);
    button->setFont(pixelFont(QStringLiteral("Tahoma"), 16, true));
    return button;
}

// A picture beside the button's caption, from the style's own set.
void figura(QPushButton *button, QStyle::StandardPixmap picture)
{
    button->setIcon(button->style()->standardIcon(picture));
    button->setIconSize(QSize(20, 20));
}

QLineEdit *edit(QWidget *parent, const char *name, const QRect &bounds, int pixels = 24)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setGeometry(bounds);
    e->setFont(pixelFont(QStringLiteral("Tahoma"), pixels));
    return e;
}

QTableView *grade(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *view = named(new QTableView(parent), name);
    view->setGeometry(bounds);
    view->setFont(pixelFont(QStringLiteral("Tahoma"), 15));
    // Fixed row heights: a grid of a hundred thousand rows measures nothing.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setHighlightSections(false);   // titles stay plain and fit
    return view;
}

} // namespace

void TFormVal::criaControles()
{
    setFixedSize(857, 687);
    setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    setBackground(this, kMoneyGreen);

    // Left: the saved validations.
    Panel2 = painelCreme(this, "Panel2", {8, 8, 413, 671});
    PanelCV = new PainelBarra("PanelCV", QStringLiteral("Validações salvas"), Panel2);
    PanelCV->setGeometry(8, 8, 397, 44);
    PanelCV->setFont(pixelFont(QStringLiteral("Tahoma"), 21, true));
    poeBarra(PanelCV, "ImageCV", kBarraAmarela);
    GridValidadas = grade(Panel2, "GridValidadas", {8, 60, 397, 420});
    BottonVF = botao(Panel2, "BottonVF", QStringLiteral("Validação por faixa"), {8, 488, 397, 40});
    ButtonLoc = botao(Panel2, "ButtonLoc", QStringLiteral("Localizar cartela"), {8, 532, 397, 40});
    ButtonRem = botao(Panel2, "ButtonRem", QStringLiteral("Retirar cartela"), {8, 576, 397, 40});
    ButtonImp = botao(Panel2, "ButtonImp", QStringLiteral("Importar movimento de validação externa"), {8, 620, 397, 40});

    figura(BottonVF, QStyle::SP_DialogApplyButton);
    figura(ButtonLoc, QStyle::SP_FileDialogContentsView);
    figura(ButtonRem, QStyle::SP_TrashIcon);
    figura(ButtonImp, QStyle::SP_DialogOpenButton);
    ButtonImp->setFont(pixelFont(QStringLiteral("Tahoma"), 15, true));   // the longest caption, with its picture

    // Right: the movement.
    Panel1 = painelCreme(this, "Panel1", {429, 8, 420, 671});
    PanelMV = new PainelBarra("PanelMV", QStringLiteral("Movimento de validação de cartelas"), Panel1);
    PanelMV->setGeometry(8, 8, 404, 44);
    PanelMV->setFont(pixelFont(QStringLiteral("Tahoma"), 19, true));
    poeBarra(PanelMV, "ImageMV", kBarraAmarela);
    rotulo(Panel1, QStringLiteral("Lote"), {8, 58, 196, 22}, 17, true);
    rotulo(Panel1, QStringLiteral("Lançamento"), {216, 58, 196, 22}, 17, true);
    EditLoteAt = edit(Panel1, "EditLoteAt", {8, 82, 196, 50}, 32);
    EditOrdem = edit(Panel1, "EditOrdem", {216, 82, 196, 50}, 32);
    rotulo(Panel1, QStringLiteral("Cartela a validar"), {8, 140, 140, 50}, 17, true)->setWordWrap(true);
    EditVal = edit(Panel1, "EditVal", {150, 140, 206, 50}, 32);
    for (QLineEdit *e : {EditLoteAt, EditOrdem, EditVal}) {
        e->setAlignment(Qt::AlignCenter);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, kBtnShadow);
        e->setPalette(palette);
    }
    ButtonDigito = botao(Panel1, "ButtonDigito", QString(), {362, 140, 50, 50});
    ButtonDigito->setIcon(ButtonDigito->style()->standardIcon(QStyle::SP_FileDialogInfoView));
    ButtonDigito->setIconSize(QSize(32, 32));
    ButtonDigito->setToolTip(QStringLiteral("Calcula o dígito da cartela"));
    GridVal = grade(Panel1, "GridVal", {8, 198, 404, 326});
    ButtonSalva = botao(Panel1, "ButtonSalva", QStringLiteral("Salvar o movimento"), {8, 532, 404, 40});
    ButtonDelLote = botao(Panel1, "ButtonDelLote", QStringLiteral("descartar um lote"), {8, 576, 404, 40});
    ButtonDelMov = botao(Panel1, "ButtonDelMov", QStringLiteral("descartar o movimento"), {8, 620, 404, 40});

    figura(ButtonSalva, QStyle::SP_DialogSaveButton);
    figura(ButtonDelLote, QStyle::SP_TrashIcon);
    figura(ButtonDelMov, QStyle::SP_TrashIcon);

    // A card typed a second time: over the movement's buttons, so its first entry,
    // selected in the grid, stays in sight.
    PanelDel = painelCreme(this, "PanelDel", {437, 536, 404, 138});
    titulo(PanelDel, QStringLiteral("Cartela já incluída para salvar"), 404)->move(8, 4);
    rotulo(PanelDel, QStringLiteral("Lote:"), {16, 38, 60, 26}, 17, true);
    LabelLote = named(rotulo(PanelDel, QString(), {80, 38, 110, 26}, 17, true), "LabelLote");
    rotulo(PanelDel, QStringLiteral("Ordem:"), {200, 38, 70, 26}, 17, true);
    LabelLan = named(rotulo(PanelDel, QString(), {274, 38, 110, 26}, 17, true), "LabelLan");
    setTextColour(LabelLote, Qt::blue);
    setTextColour(LabelLan, Qt::blue);
    rotulo(PanelDel, QStringLiteral("Digite EXCLUI para concluir"), {16, 74, 220, 44}, 17)->setWordWrap(true);
    EditDel = edit(PanelDel, "EditDel", {240, 74, 148, 44}, 28);

    // Discarding one batch.
    PanelDelLote = painelCreme(this, "PanelDelLote", {16, 150, 397, 250});
    titulo(PanelDelLote, QStringLiteral("Deleção de lote"), 397);
    rotulo(PanelDelLote, QStringLiteral("Lote:"), {16, 52, 60, 30}, 17, true);
    EditNumLote = edit(PanelDelLote, "EditNumLote", {80, 46, 200, 42}, 24);
    rotulo(PanelDelLote, QStringLiteral("Digite EXCLUI para concluir"), {16, 104, 365, 26}, 17);
    EditDelLote = edit(PanelDelLote, "EditDelLote", {16, 136, 365, 46}, 28);

    // Discarding the whole movement.
    PanelDelMov = painelCreme(this, "PanelDelMov", {198, 200, 460, 270});
    titulo(PanelDelMov, QStringLiteral("Descartar o movimento"), 460);
    rotulo(PanelDelMov, QStringLiteral("Quer mesmo apagar todo o movimento digitado? "), {16, 48, 428, 26}, 16)
        ->setWordWrap(true);
    rotulo(PanelDelMov, QStringLiteral("Digite DESCARTAR para confirmar:"), {16, 80, 428, 26}, 16);
    EditDesc = edit(PanelDelMov, "EditDesc", {16, 112, 428, 46}, 28);
    ButtonDescConfirma = botao(PanelDelMov, "ButtonDescConfirma", QStringLiteral("Confirma"), {50, 190, 150, 44});
    ButtonZeraDesiste = botao(PanelDelMov, "ButtonZeraDesiste", QStringLiteral("Desiste"), {260, 190, 150, 44});

    // Validation by range: over the buttons, so a saved card it stops at shows in the grid.
    PanelFaixa = painelCreme(this, "PanelFaixa", {16, 496, 397, 175});
    titulo(PanelFaixa, QStringLiteral("Validação por faixa"), 397)->move(8, 4);
    rotulo(PanelFaixa, QStringLiteral("(Não coloque o dígito da cartela)"), {8, 30, 381, 20}, 14)
        ->setAlignment(Qt::AlignCenter);
    rotulo(PanelFaixa, QStringLiteral("Cartela inicial"), {16, 52, 176, 22}, 17, true);
    EditCI = edit(PanelFaixa, "EditCI", {16, 74, 176, 44}, 28);
    rotulo(PanelFaixa, QStringLiteral("Cartela final"), {205, 52, 176, 22}, 17, true);
    EditCF = edit(PanelFaixa, "EditCF", {205, 74, 176, 44}, 28);
    for (QLineEdit *e : {EditCI, EditCF})
        e->setToolTip(QStringLiteral("Não coloque o dígito"));
    ButtonFaixaConfirma = botao(PanelFaixa, "ButtonFaixaConfirma", QStringLiteral("Confirma"), {30, 126, 150, 40});
    ButtonFaixaDesiste = botao(PanelFaixa, "ButtonFaixaDesiste", QStringLiteral("Desiste"), {216, 126, 150, 40});

    // Look-up of a saved card: over the buttons, so the row it finds shows in the grid.
    PanelLocaliza = painelCreme(this, "PanelLocaliza", {16, 496, 397, 175});
    titulo(PanelLocaliza, QStringLiteral("Localizar cartela"), 397);
    rotulo(PanelLocaliza, QStringLiteral("Digite o código da cartela sem o dígito"), {16, 38, 365, 24}, 16);
    EditLocCartela = edit(PanelLocaliza, "EditLocCartela", {16, 66, 365, 46}, 28);
    ButtonLocaliza = botao(PanelLocaliza, "ButtonLocaliza", QStringLiteral("Localiza"), {30, 122, 150, 42});
    ButtonLocSai = botao(PanelLocaliza, "ButtonLocSai", QStringLiteral("Sai"), {216, 122, 150, 42});

    // Removal of a saved card.
    PanelDelVal = painelCreme(this, "PanelDelVal", {16, 120, 397, 270});
    titulo(PanelDelVal, QStringLiteral("Retirar cartela da validação"), 397);
    rotulo(PanelDelVal, QStringLiteral("Cartela:"), {16, 48, 90, 26}, 17, true);
    LabelCartval = named(rotulo(PanelDelVal, QString(), {110, 48, 200, 26}, 17, true), "LabelCartval");
    rotulo(PanelDelVal, QStringLiteral("Lote:"), {16, 80, 90, 26}, 17, true);
    LabelLoteVal = named(rotulo(PanelDelVal, QString(), {110, 80, 200, 26}, 17, true), "LabelLoteVal");
    rotulo(PanelDelVal, QStringLiteral("Ordem:"), {16, 112, 90, 26}, 17, true);
    LabelLanVal = named(rotulo(PanelDelVal, QString(), {110, 112, 200, 26}, 17, true), "LabelLanVal");
    rotulo(PanelDelVal, QStringLiteral("Digite EXCLUI para concluir"), {16, 150, 365, 26}, 17);
    EditDelVal = edit(PanelDelVal, "EditDelVal", {16, 182, 365, 46}, 28);

    // Import of an external movement: under the count caption, which shows its result.
    PanelImp = painelCreme(this, "PanelImp", {16, 64, 397, 607});
    PanelIV = new PainelBarra("PanelIV", QStringLiteral("Importar validação externa"), PanelImp);
    PanelIV->setGeometry(8, 8, 381, 44);
    PanelIV->setFont(pixelFont(QStringLiteral("Tahoma"), 19, true));
    PanelIV->setEnabled(false);
    QPalette tituloIV = PanelIV->palette();   // a title: readable although disabled
    tituloIV.setColor(QPalette::Disabled, QPalette::WindowText, tituloIV.color(QPalette::Active, QPalette::WindowText));
    PanelIV->setPalette(tituloIV);
    poeBarra(PanelIV, "ImageIV", kBarraAmarela);
    ButtonSelImp = botao(PanelImp, "ButtonSelImp", QStringLiteral("Selecionar arquivo"), {8, 60, 186, 38});
    ButtonSaiImp = botao(PanelImp, "ButtonSaiImp", QStringLiteral("Sai"), {203, 60, 186, 38});
    EditArquivo = edit(PanelImp, "EditArquivo", {8, 106, 381, 32}, 14);
    EditArquivo->setAlignment(Qt::AlignCenter);
    DBGrid1 = grade(PanelImp, "DBGrid1", {8, 146, 381, 362});
    PanelImportar = new PainelBarra("PanelImportar", QStringLiteral("Salvar cartelas importadas"), PanelImp);
    PanelImportar->setGeometry(8, 516, 381, 50);
    PanelImportar->setFont(pixelFont(QStringLiteral("Tahoma"), 19, true));
    poeBarra(PanelImportar, "ImageImportar", kBarraLaranja);
    PBImp = named(new QProgressBar(PanelImp), "PBImp");
    PBImp->setGeometry(8, 574, 381, 24);
    PBImp->setRange(0, 100);
    PBImp->setValue(0);

    for (QPushButton *b : {ButtonDescConfirma, ButtonFaixaConfirma})
        figura(b, QStyle::SP_DialogApplyButton);
    figura(ButtonZeraDesiste, QStyle::SP_DialogCancelButton);
    figura(ButtonFaixaDesiste, QStyle::SP_DialogCancelButton);
    figura(ButtonLocaliza, QStyle::SP_FileDialogContentsView);
    figura(ButtonSelImp, QStyle::SP_DialogOpenButton);
    for (QPushButton *b : {ButtonLocSai, ButtonSaiImp})
        figura(b, QStyle::SP_DialogCloseButton);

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
    setTabOrder(EditNumLote, EditDelLote);
    setTabOrder(EditCI, EditCF);
    setTabOrder(EditCF, ButtonFaixaConfirma);
    setTabOrder(ButtonFaixaConfirma, ButtonFaixaDesiste);
    setTabOrder(EditLocCartela, ButtonLocaliza);
    setTabOrder(ButtonLocaliza, ButtonLocSai);
    setTabOrder(ButtonSelImp, ButtonSaiImp);
    setTabOrder(ButtonSaiImp, EditArquivo);
    setTabOrder(EditArquivo, DBGrid1);
}
