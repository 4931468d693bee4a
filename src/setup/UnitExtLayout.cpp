// Layout of the set-up window: every component with its name, place and look.
#include "platform/widgets/DataSetModel.h"
#include "setup/PainelBarra.h"
#include "setup/UnitExt.h"
#include "ui/FormBuilder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <QTableView>

namespace {

// The date picker: Tab leaves it, as from every other control (Qt's own date edit
// walks its day, month and year with Tab). Only typing, the arrow keys and the
// calendar change the date: a press on the arrow opens the calendar, and a press
// anywhere else on the frame only gives the focus (Qt's own reads the frame around
// the text as the step buttons of a spin box, and moves the date by a day or a year);
// the mouse wheel moves nothing. A click on the text selects the day, the month or
// the year under it, so that the digits typed next replace it (Qt's own only puts
// the cursor there, and the digits typed into a full part are dropped).
class SeletorData final : public QDateEdit {
public:
    explicit SeletorData(QWidget *parent)
        : QDateEdit(parent)
    {
        // The text is the picker's own edit: its clicks reach that edit, not this one.
        lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // On the release, the press has put the cursor where the click was; a press
        // dragged over the text, a double or a triple click have made their own
        // selection, which stays.
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
        return QDateEdit::eventFilter(watched, event);
    }
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (naSeta(event->position().toPoint())) {
            QDateEdit::mousePressEvent(event);
            return;
        }
        setFocus(Qt::MouseFocusReason);
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }

private:
    bool naSeta(const QPoint &ponto) const
    {
        // The calendar's arrow as the style lays out the picker's frame.
        QStyleOptionComboBox opcao;
        opcao.initFrom(this);
        opcao.editable = true;
        opcao.frame = true;
        opcao.subControls = QStyle::SC_All;
        return style()->hitTestComplexControl(QStyle::CC_ComboBox, &opcao, ponto, this) == QStyle::SC_ComboBoxArrow;
    }
};

} // namespace

void TFormExt::criaControles()
{
    setFixedSize(559, 689);
    setFont(ui::tahoma(13));

    Panel1 = ui::raisedPanel(this, "Panel1", {0, 0, 559, 689});

    const QFont input = ui::tahoma(32);
    const QFont legenda = ui::tahoma(32, true);
    const QFont botao = ui::tahoma(19, true);

    PanelData = painelBarra(Panel1, "PanelData", QStringLiteral("Data"), {12, 12, 170, 50},
                            legenda, "ImageData", ui::kBarraAmarela);
    EditData = named(new SeletorData(Panel1), "EditData");
    EditData->setGeometry(190, 12, 230, 50);
    EditData->setFont(input);
    EditData->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    EditData->setCalendarPopup(true);

    PanelChance = painelBarra(Panel1, "PanelChance", QStringLiteral("Chance"), {12, 70, 170, 50},
                              legenda, "ImageChance", ui::kBarraAmarela);
    ComboChances = named(new QComboBox(Panel1), "ComboChances");
    ComboChances->setGeometry(190, 70, 230, 50);
    ComboChances->setFont(input);
    ComboChances->setEditable(true);
    ComboChances->setInsertPolicy(QComboBox::NoInsert);
    ComboChances->setCompleter(nullptr);   // the text stays as typed

    PanelZT = painelBarra(Panel1, "PanelZT", QString(), {430, 12, 117, 108}, legenda, "ImageZT", ui::kBarraLaranja);
    Label1 = named(new ClickableLabel(QStringLiteral("Zera"), PanelZT), "Label1");
    Label1->setGeometry(0, 14, 117, 40);
    Label2 = named(new ClickableLabel(QStringLiteral("tudo"), PanelZT), "Label2");
    Label2->setGeometry(0, 54, 117, 40);
    for (QLabel *label : {static_cast<QLabel *>(Label1), static_cast<QLabel *>(Label2)}) {
        label->setAlignment(Qt::AlignCenter);
        label->setFont(legenda);
    }

    PanelPre = painelBarra(Panel1, "PanelPre", QStringLiteral("Premiação"), {12, 132, 535, 50},
                           legenda, "ImagePre", ui::kBarraVerde);
    setTextColour(PanelPre, Qt::white);

    PanelPremio = painelBarra(Panel1, "PanelPremio", QStringLiteral("Prêmio"), {12, 190, 170, 50},
                              legenda, "ImagePremio", ui::kBarraAmarela);
    EditNP = ui::edit(Panel1, "EditNP", {190, 190, 120, 50}, input);
    EditNP->setEnabled(false);
    setBackground(EditNP, ui::kBtnShadow);
    // Written only by the program, but read as clearly as an edit the operator types in.
    QPalette npPalette = EditNP->palette();
    npPalette.setColor(QPalette::Disabled, QPalette::Base, ui::kBtnShadow);
    npPalette.setColor(QPalette::Disabled, QPalette::Text, npPalette.color(QPalette::Active, QPalette::Text));
    EditNP->setPalette(npPalette);

    PanelDes = painelBarra(Panel1, "PanelDes", QStringLiteral("Descrição"), {12, 248, 170, 50},
                           legenda, "ImageDes", ui::kBarraAmarela);
    EditNomePremio = ui::edit(Panel1, "EditNomePremio", {190, 248, 357, 50}, input);
    EditNomePremio->setPlaceholderText(QStringLiteral("Descrição do prêmio"));

    GridPremios = ui::grid(Panel1, "GridPremios", {12, 306, 535, 270}, ui::tahoma(21), 28);
    GridPremios->horizontalHeader()->setHighlightSections(false);   // titles stay plain and fit

    PanelNP = painelBarra(Panel1, "PanelNP", QStringLiteral("Novo prêmio"), {12, 584, 173, 46},
                          botao, "ImageNP", ui::kBarraLaranja);
    PanelGP = painelBarra(Panel1, "PanelGP", QStringLiteral("Gravar prêmio"), {193, 584, 173, 46},
                          botao, "ImageGP", ui::kBarraLaranja);
    PanelEP = painelBarra(Panel1, "PanelEP", QStringLiteral("Excluir prêmio"), {374, 584, 173, 46},
                          botao, "ImageEP", ui::kBarraLaranja);
    // Reached by Tab (their hints show then); a click does not take the focus.
    for (QWidget *panel : {PanelNP, PanelGP, PanelEP})
        panel->setFocusPolicy(Qt::TabFocus);

    PanelHint = painelBarra(Panel1, "PanelHint", QString(), {12, 638, 535, 40}, botao, "ImageHint", ui::kBarraAmarela);

    // The reset confirmation, over the prize area.
    PanelZera = ui::panel(Panel1, "PanelZera", {58, 190, 443, 295}, ui::kCream);
    Label3 = named(new ClickableLabel(QStringLiteral("Zerar tudo"), PanelZera), "Label3");
    Label3->setGeometry(16, 12, 411, 34);
    Label3->setFont(ui::tahoma(24, true));
    Label4 = named(new ClickableLabel(QStringLiteral("Zerar tudo apaga todos os dados da extração"), PanelZera),
                   "Label4");
    Label4->setGeometry(16, 56, 411, 24);
    Label5 = named(new ClickableLabel(QStringLiteral("inclusive premiação e cartelas vendidas."), PanelZera), "Label5");
    Label5->setGeometry(16, 80, 411, 24);
    Label6 = named(new ClickableLabel(QStringLiteral("Digite ZERA TUDO para confirmar:"), PanelZera), "Label6");
    Label6->setGeometry(16, 116, 411, 24);
    for (QLabel *label : {static_cast<QLabel *>(Label4), static_cast<QLabel *>(Label5), static_cast<QLabel *>(Label6)})
        label->setFont(ui::tahoma(17));
    EditZera = ui::edit(PanelZera, "EditZera", {16, 146, 411, 50}, input);
    ButtonZeraConfirma =
        ui::button(PanelZera, "ButtonZeraConfirma", QStringLiteral("Confirma"), {40, 220, 160, 48}, botao);
    ButtonZeraDesiste =
        ui::button(PanelZera, "ButtonZeraDesiste", QStringLiteral("Desiste"), {243, 220, 160, 48}, botao);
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
