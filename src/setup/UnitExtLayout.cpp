// Layout of the set-up window: every component with its name, place and look.
#include "platform/DataSetModel.h"
#include "setup/PainelBarra.h"
#include "setup/UnitExt.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace {

// The date picker: Tab leaves it, as from every other control (Qt's own date edit
// walks its day, month and year with Tab).
class SeletorData final : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

const QColor kBtnShadow(160, 160, 160);
const QColor kCream(255, 251, 240);

PainelBarra *painel(const char *name, const QString &caption, QWidget *parent, const QRect &bounds, int pixels,
                    const char *imageName, const QColor &bar)
{
    auto *panel = new PainelBarra(name, caption, parent);
    panel->setGeometry(bounds);
    panel->setFont(pixelFont(QStringLiteral("Tahoma"), pixels, true));
    cabeNoPainel(panel);
    poeBarra(panel, imageName, bar);
    return panel;
}

} // namespace

void TFormExt::criaControles()
{
    setFixedSize(559, 689);
    setFont(pixelFont(QStringLiteral("Tahoma"), 13));

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setGeometry(0, 0, 559, 689);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);

    const QFont input = pixelFont(QStringLiteral("Tahoma"), 32);

    PanelData = painel("PanelData", QStringLiteral("Data"), Panel1, {12, 12, 170, 50}, 32, "ImageData", kBarraAmarela);
    EditData = named(new SeletorData(Panel1), "EditData");
    EditData->setGeometry(190, 12, 230, 50);
    EditData->setFont(input);
    EditData->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    EditData->setCalendarPopup(true);

    PanelChance = painel("PanelChance", QStringLiteral("Chance"), Panel1, {12, 70, 170, 50}, 32, "ImageChance",
                         kBarraAmarela);
    ComboChances = named(new QComboBox(Panel1), "ComboChances");
    ComboChances->setGeometry(190, 70, 230, 50);
    ComboChances->setFont(input);
    ComboChances->setEditable(true);
    ComboChances->setInsertPolicy(QComboBox::NoInsert);
    ComboChances->setCompleter(nullptr);   // the text stays as typed

    PanelZT = painel("PanelZT", QString(), Panel1, {430, 12, 117, 108}, 32, "ImageZT", kBarraLaranja);
    Label1 = named(new ClickableLabel(QStringLiteral("Zera"), PanelZT), "Label1");
    Label1->setGeometry(0, 14, 117, 40);
    Label2 = named(new ClickableLabel(QStringLiteral("tudo"), PanelZT), "Label2");
    Label2->setGeometry(0, 54, 117, 40);
    for (QLabel *label : {static_cast<QLabel *>(Label1), static_cast<QLabel *>(Label2)}) {
        label->setAlignment(Qt::AlignCenter);
        label->setFont(pixelFont(QStringLiteral("Tahoma"), 32, true));
    }

    PanelPre = painel("PanelPre", QStringLiteral("Premiação"), Panel1, {12, 132, 535, 50}, 32, "ImagePre",
                      kBarraVerde);
    setTextColour(PanelPre, Qt::white);

    PanelPremio = painel("PanelPremio", QStringLiteral("Prêmio"), Panel1, {12, 190, 170, 50}, 32, "ImagePremio",
                         kBarraAmarela);
    EditNP = named(new QLineEdit(Panel1), "EditNP");
    EditNP->setGeometry(190, 190, 120, 50);
    EditNP->setFont(input);
    EditNP->setEnabled(false);
    setBackground(EditNP, kBtnShadow);
    // Written only by the program, but read as clearly as an edit the operator types in.
    QPalette npPalette = EditNP->palette();
    npPalette.setColor(QPalette::Disabled, QPalette::Base, kBtnShadow);
    npPalette.setColor(QPalette::Disabled, QPalette::Text, npPalette.color(QPalette::Active, QPalette::Text));
    EditNP->setPalette(npPalette);

    PanelDes = painel("PanelDes", QStringLiteral("Descrição"), Panel1, {12, 248, 170, 50}, 32, "ImageDes",
                      kBarraAmarela);
    EditNomePremio = named(new QLineEdit(Panel1), "EditNomePremio");
    EditNomePremio->setGeometry(190, 248, 357, 50);
    EditNomePremio->setFont(input);
    EditNomePremio->setPlaceholderText(QStringLiteral("Descrição do prêmio"));

    GridPremios = named(new QTableView(Panel1), "GridPremios");
    GridPremios->setGeometry(12, 306, 535, 270);
    GridPremios->setFont(pixelFont(QStringLiteral("Tahoma"), 21));
    GridPremios->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridPremios->verticalHeader()->setDefaultSectionSize(28);
    GridPremios->verticalHeader()->hide();
    GridPremios->horizontalHeader()->setHighlightSections(false);   // titles stay plain and fit

    PanelNP = painel("PanelNP", QStringLiteral("Novo prêmio"), Panel1, {12, 584, 173, 46}, 19, "ImageNP",
                     kBarraLaranja);
    PanelGP = painel("PanelGP", QStringLiteral("Gravar prêmio"), Panel1, {193, 584, 173, 46}, 19, "ImageGP",
                     kBarraLaranja);
    PanelEP = painel("PanelEP", QStringLiteral("Excluir prêmio"), Panel1, {374, 584, 173, 46}, 19, "ImageEP",
                     kBarraLaranja);
    // Reached by Tab (their hints show then); a click does not take the focus.
    for (QWidget *panel : {PanelNP, PanelGP, PanelEP})
        panel->setFocusPolicy(Qt::TabFocus);

    PanelHint = painel("PanelHint", QString(), Panel1, {12, 638, 535, 40}, 19, "ImageHint", kBarraAmarela);

    // The reset confirmation, over the prize area.
    PanelZera = named(new QFrame(Panel1), "PanelZera");
    PanelZera->setGeometry(58, 190, 443, 295);
    PanelZera->setFrameShape(QFrame::Box);
    setBackground(PanelZera, kCream);
    Label3 = named(new ClickableLabel(QStringLiteral("Zerar tudo"), PanelZera), "Label3");
    Label3->setGeometry(16, 12, 411, 34);
    Label3->setFont(pixelFont(QStringLiteral("Tahoma"), 24, true));
    Label4 = named(new ClickableLabel(QStringLiteral("Zerar tudo apaga todos os dados da extração"), PanelZera),
                   "Label4");
    Label4->setGeometry(16, 56, 411, 24);
    Label5 = named(new ClickableLabel(QStringLiteral("inclusive premiação e cartelas vendidas."), PanelZera), "Label5");
    Label5->setGeometry(16, 80, 411, 24);
    Label6 = named(new ClickableLabel(QStringLiteral("Digite ZERA TUDO para confirmar:"), PanelZera), "Label6");
    Label6->setGeometry(16, 116, 411, 24);
    for (QLabel *label : {static_cast<QLabel *>(Label4), static_cast<QLabel *>(Label5), static_cast<QLabel *>(Label6)})
        label->setFont(pixelFont(QStringLiteral("Tahoma"), 17));
    EditZera = named(new QLineEdit(PanelZera), "EditZera");
    EditZera->setGeometry(16, 146, 411, 50);
    EditZera->setFont(input);
    ButtonZeraConfirma = named(new QPushButton(QStringLiteral("Confirma"), PanelZera), "ButtonZeraConfirma");
    ButtonZeraConfirma->setGeometry(40, 220, 160, 48);
    ButtonZeraDesiste = named(new QPushButton(QStringLiteral("Desiste"), PanelZera), "ButtonZeraDesiste");
    ButtonZeraDesiste->setGeometry(243, 220, 160, 48);
    for (QPushButton *button : {ButtonZeraConfirma, ButtonZeraDesiste})
        button->setFont(pixelFont(QStringLiteral("Tahoma"), 19, true));
    ButtonZeraConfirma->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ButtonZeraDesiste->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    PanelZera->hide();

    setTabOrder(EditData, ComboChances);
    setTabOrder(ComboChances, EditNomePremio);
    setTabOrder(EditNomePremio, GridPremios);
    setTabOrder(GridPremios, PanelNP);
    setTabOrder(PanelNP, PanelGP);
    setTabOrder(PanelGP, PanelEP);
}
