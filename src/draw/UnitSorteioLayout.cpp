// The draw window's components and their places.
#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "core/UnitDM.h"
#include "draw/UnitSorteio.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/FieldBinding.h"
#include "ui/FormBuilder.h"
#include "ui/Pictures.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// Runs a handler on a double click where a grid shows no row (below the last one,
// or on an empty grid); the grid's own signal covers the rows.
class DuploCliqueForaDasLinhas final : public QObject {
public:
    // The filter is parented to the grid and is deleted along with it, so the caller does not keep
    // the pointer.
    DuploCliqueForaDasLinhas(QTableView *grid, std::function<void()> handler)
        : QObject(grid), m_grid(grid), m_handler(std::move(handler))
    {
        // The filter goes on the viewport, not on the grid itself, because a QTableView receives
        // its mouse events there, in the same viewport coordinates that indexAt expects.
        grid->viewport()->installEventFilter(this);
    }

    // The watched object is not checked because this filter is installed on one viewport only.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // indexAt gives an invalid index below the last row and anywhere on an empty grid, so only
        // those double clicks run the handler. A double click on a row is left to the grid's
        // doubleClicked signal, so no click runs the handler twice.
        if (event->type() == QEvent::MouseButtonDblClick
            && !m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid())
            m_handler();
        // Returning false lets the view go on handling the event, so it still emits doubleClicked
        // for real rows.
        return false;
    }

private:
    QTableView *m_grid;
    std::function<void()> m_handler;
};

} // namespace

// Builds every widget of the draw window at absolute positions. The four pop-up panels are created
// last, so as later children of the window they stack above the widgets built before them, which
// is Qt's default order for siblings. colocaDecoracao reads the panels made here, so it can only
// run after this method.
void TFormSorteio::criaComponentes()
{
    setFont(ui::tahoma(13));
    resize(1040, 685);
    // The fixed size goes with the absolute geometry used throughout: no layout would move any
    // widget if the window were resized.
    setFixedSize(1040, 685);
    const QFont botao = ui::tahoma(13, true);

    ImagemTitulo = named(new ClickableLabel(QString(), this), QStringLiteral("ImagemTitulo"));
    ImagemTitulo->setGeometry(8, 6, 380, 150);
    ImagemTitulo->setScaledContents(true);
    connect(ImagemTitulo, &ClickableLabel::clicked, this, [this] { ImagemTituloClick(); });

    PanelPremios = ui::captionPanel(this, "PanelPremios", {400, 6, 300, 24}, ui::kBarraAzul, ui::tahoma(14, true));
    PanelPremios->setText(QStringLiteral("Prêmios"));
    setTextColour(PanelPremios, Qt::white);
    GridPremios = ui::grid(this, "GridPremios", {400, 32, 300, 150}, ui::tahoma(13, true), 23);
    // The second column stretches to fill what the 60-pixel Prêmio column leaves of the 300-pixel
    // grid.
    GridPremios->horizontalHeader()->setStretchLastSection(true);
    kvr::bindGrid(GridPremios, DM->DataPre->dataSet(),
                  {{campo::kPremio, QStringLiteral("Prêmio"), 60, Qt::AlignRight},
                   {campo::kNomePremio, QStringLiteral("Descrição")}});
    connect(GridPremios, &QTableView::doubleClicked, this, [this] { GridPremiosDblClick(); });
    // Both paths lead to one handler: the grid's signal covers the rows, and the filter covers the
    // area with no rows. Together a double click anywhere in the grid selects a prize.
    new DuploCliqueForaDasLinhas(GridPremios, [this] { GridPremiosDblClick(); });

    LabelPremio = ui::label(this, QStringLiteral(" PRÊMIO"), {710, 6, 322, 24}, ui::tahoma(16, true), "LabelPremio");
    ImagePremio = ui::label(this, QString(), {710, 34, 166, 148}, "ImagePremio");
    ImagePremio->setScaledContents(true);
    ImagePremio->setFrameShape(QFrame::Box);

    auto *grupoChances = new QGroupBox(QStringLiteral("Layout da chamada"), this);
    grupoChances->setGeometry(884, 34, 148, 60);
    PanelChances =
        ui::captionPanel(grupoChances, "PanelChances", {4, 22, 140, 30}, ui::kBarraAzul, ui::tahoma(10, true));
    setTextColour(PanelChances, Qt::white);
    PanelSituacao = ui::captionPanel(this, "PanelSituacao", {884, 102, 148, 36}, ui::kPurple, ui::tahoma(14, true));
    setTextColour(PanelSituacao, Qt::white);

    // The board: ten columns of six, numbered down the columns.
    PanelPedras = ui::raisedPanel(this, "PanelPedras", {8, 190, 500, 372}, kPrata);
    PanelInicio = ui::captionPanel(PanelPedras, "PanelInicio", {4, 4, 492, 28}, ui::kRed, ui::tahoma(15, true));
    setTextColour(PanelInicio, Qt::white);
    for (int coluna = 0; coluna < 10; ++coluna) {
        for (int linha = 0; linha < 6; ++linha) {
            // The stones are numbered down each column, so column 0 holds 1 to 6 and column 9
            // holds 55 to 60. For example, column 2, row 3 gives n = 16, placed at x = 4 + 98 =
            // 102 and y = 38 + 147 = 185. The last column ends at 445 + 47 = 492 and the last row
            // at 283 + 47 = 330, both inside the 500 × 372 panel.
            const int n = 6 * coluna + linha + 1;
            auto *p = named(new ClickableLabel(textoDezena(n), PanelPedras), QStringLiteral("P%1").arg(n));
            p->setGeometry(4 + coluna * 49, 38 + linha * 49, 47, 47);
            p->setAlignment(Qt::AlignCenter);
            p->setFrameShape(QFrame::Box);
            p->setLineWidth(1);
            p->setFont(pixelFont(QStringLiteral("Arial"), 22, true));
            setBackground(p, kPrata);
            // Readable on silver and yellow while the board is disabled (no prize,
            // or a prize closed by a winner).
            QPalette palette = p->palette();
            // Only the Disabled group is changed, so enabled stones keep their normal text colour
            // and disabled ones show dark grey instead of the style's faint grey.
            palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(64, 64, 64));
            p->setPalette(palette);
            // The lambda captures the label itself, so one handler, P1Click, serves all sixty
            // stones and learns which one was clicked.
            connect(p, &ClickableLabel::clicked, this, [this, p] { P1Click(p); });
            // P is indexed by the stone number, 1 to 60; n is never 0 here.
            P[n] = p;
        }
    }

    // Counters.
    struct Contador { QLabel *&panel; const char *name; const char *titulo; int left; };
    // Each entry holds a reference to a member pointer, so assigning c.panel in the loop sets
    // PanelTC, PanelF3, PanelF2 and PanelF1 themselves. The boxes are 122 wide at a pitch of 130,
    // from x 520 to 910, so the last one ends at 1032.
    const Contador contadores[] = {
        {PanelTC, "PanelTC", "Total chamadas", 520},
        {PanelF3, "PanelF3", "Faltam 3", 650},
        {PanelF2, "PanelF2", "Faltam 2", 780},
        {PanelF1, "PanelF1", "Falta 1", 910},
    };
    for (const Contador &c : contadores) {
        auto *g = new QGroupBox(QString::fromUtf8(c.titulo), this);
        g->setGeometry(c.left, 190, 122, 66);
        c.panel = ui::captionPanel(g, QString::fromLatin1(c.name), {6, 22, 110, 38}, ui::kBarraAzul,
                                   ui::tahoma(24, true));
        setTextColour(c.panel, Qt::white);
    }
    ui::label(this, QStringLiteral("Cartelas ganhadoras"), {520, 276}, ui::tahoma(16, true));
    // Unlike the other caption panels, this yellow one keeps the default text colour.
    PanelGanhou = ui::captionPanel(this, "PanelGanhou", {730, 268, 100, 38}, kAmarelo, ui::tahoma(24, true));

    // The row of last numbers.
    LabelUltima =
        ui::label(this, QString(), {520, 316, 150, 120}, pixelFont(QStringLiteral("Arial"), 96, true), "LabelUltima");
    LabelUltima->setAlignment(Qt::AlignCenter);
    setTextColour(LabelUltima, ui::kNavy);
    const char *letras = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
        // The circles sit at a pitch of 72. For example, the fifth (i = 4) starts at 964 and ends
        // at 1028, inside the 1040-wide window.
        auto *l = ui::label(this, QString(), {676 + i * 72, 344, 64, 64}, pixelFont(QStringLiteral("Arial"), 30, true),
                            QStringLiteral("Label%1").arg(QLatin1Char(letras[i])));
        l->setAlignment(Qt::AlignCenter);
        // A 32-pixel radius on a 64 × 64 label draws a full circle.
        l->setStyleSheet(QStringLiteral("QLabel { border: 3px solid #000080; border-radius: 32px; background: white; }"));
        LabelAF[i] = l;
    }
    LabelAF[5]->hide();   // LabelF keeps the sixth for the shift, never shown

    ui::label(this, QStringLiteral("Pedra sorteada"), {520, 446}, ui::tahoma(14, true));
    EditNumSort = ui::edit(this, "EditNumSort", {520, 466, 120, 44}, pixelFont(QStringLiteral("Arial"), 28, true));
    EditNumSort->setAlignment(Qt::AlignCenter);
    // Pressing Enter in the ball entry is what submits a typed number.
    connect(EditNumSort, &QLineEdit::returnPressed, this, [this] { EditNumSortKeyPress(); });

    PanelCan =
        ui::panelButton(this, "PanelCan", QStringLiteral("Cancelar último número"), {660, 470, 180, 36}, botao);
    connect(PanelCan, &ClickableLabel::clicked, this, [this] { PanelCanClick(); });
    PanelCG = ui::panelButton(this, "PanelCG", QStringLiteral("Cartelas ganhadoras"), {850, 470, 182, 36}, botao);
    connect(PanelCG, &ClickableLabel::clicked, this, [this] { PanelCGClick(); });
    PanelCC = ui::panelButton(this, "PanelCC", QStringLiteral("C.C."), {660, 520, 90, 36}, botao);
    connect(PanelCC, &ClickableLabel::clicked, this, [this] { PanelCCClick(); });
    PanelRS = ui::panelButton(this, "PanelRS", QStringLiteral("G.S."), {760, 520, 90, 36}, botao);
    connect(PanelRS, &ClickableLabel::clicked, this, [this] { PanelRSClick(); });
    PanelSel = ui::panelButton(this, "PanelSel", QStringLiteral("Dê um clique duplo num prêmio para selecionar"),
                               {8, 572, 500, 40}, botao);
    connect(PanelSel, &ClickableLabel::clicked, this, [this] { PanelSelClick(); });
    PanelCan->setEnabled(false);
    PanelCC->setEnabled(false);

    // The pop-ups are built before the loop below, which needs them and EditNumSort to exist.
    criaPainelConf();
    criaPainelGanha();
    criaPainelRod();
    criaPainelApresenta();
    // A pop-up closed, the next ball typed goes into the ball entry.
    for (QWidget *painel : {static_cast<QWidget *>(PanelConf), static_cast<QWidget *>(PanelGanha),
                            static_cast<QWidget *>(PanelRod), static_cast<QWidget *>(PanelApresenta)})
        focusAfterHide(painel, EditNumSort);
}

void TFormSorteio::criaPainelConf()
{
    // It is created at the origin, and colocaDecoracao later sets its final place.
    PanelConf = ui::popup(this, "PanelConf", {0, 0, 450, 640}, ui::kCream, ui::kNavy, 4);
    ui::label(PanelConf, QStringLiteral("Conferência de cartela"), {16, 12}, ui::tahoma(18, true), "Label2");
    ui::label(PanelConf, QStringLiteral("Cartela"), {16, 44}, ui::tahoma(13), "Label5");
    EditConf = ui::edit(PanelConf, "EditConf", {16, 62, 120, 30}, ui::tahoma(18, true));
    connect(EditConf, &QLineEdit::returnPressed, this, [this] { EditConfKeyPress(); });
    LabelVal = ui::label(PanelConf, QString(), {16, 96, 300, 44}, ui::tahoma(13, true), "LabelVal");
    LabelVal->setWordWrap(true);
    ButtonSaiConf =
        ui::button(PanelConf, "ButtonSaiConf", Pictures::iconSai(), QStringLiteral("Sai"), {330, 60, 100, 34});
    connect(ButtonSaiConf, &QPushButton::clicked, this, [this] { ButtonSaiConfClick(); });
    const char *letras = "abc";
    // There is one group per card (A, B, C), stacked at y 150, 310 and 470. Each is 156 high, so
    // the last ends at 626, inside the 640-high panel.
    for (int c = 0; c < 3; ++c) {
        auto *g = named(new QGroupBox(PanelConf), QStringLiteral("GroupConf%1").arg(c + 1));
        g->setGeometry(16, 150 + c * 160, 418, 156);
        ui::label(g, QString(QLatin1Char(char('A' + c))), {8, 40, 50, 70}, pixelFont(QStringLiteral("Arial"), 48, true));
        for (int k = 1; k <= 20; ++k) {
            // The twenty numbers run down five columns of four. For example, k = 7 gives column 1,
            // row 2, at x 138 and y 82.
            const int coluna = (k - 1) / 4;
            const int linha = (k - 1) % 4;
            // Names are "c", the card's letter, then k, for example "cb7".
            auto *p = named(new QLabel(g), QStringLiteral("c%1%2").arg(QLatin1Char(letras[c])).arg(k));
            p->setGeometry(70 + coluna * 68, 12 + linha * 35, 64, 32);
            p->setAlignment(Qt::AlignCenter);
            p->setFrameShape(QFrame::Box);
            p->setFont(pixelFont(QStringLiteral("Arial"), 18, true));
            setBackground(p, kPrata);
            // NumConf[c] is indexed from 1 to 20, matching k.
            NumConf[c][k] = p;
        }
        GroupConf[c] = g;
    }
}

void TFormSorteio::criaPainelGanha()
{
    PanelGanha = ui::popup(this, "PanelGanha", {0, 0, 560, 430}, ui::kCream, ui::kRed, 4);
    ui::label(PanelGanha, QStringLiteral("G A N H A D O R E S"), {150, 12}, ui::tahoma(22, true), "Label1");
    GridGanha = ui::grid(PanelGanha, "GridGanha", {16, 50, 528, 190}, ui::tahoma(20, true), 30);
    GridGanha->horizontalHeader()->setStretchLastSection(true);
    kvr::bindGrid(GridGanha, DM->DataGanha->dataSet(),
                  {{campo::kNumero, QStringLiteral("Cartela"), 220, Qt::AlignCenter},
                   {campo::kLote, QStringLiteral("Lote"), 140, Qt::AlignCenter},
                   {campo::kLan, QStringLiteral("Ordem"), -1, Qt::AlignCenter}});
    ui::label(PanelGanha, QStringLiteral("Pedras:"), {16, 256}, ui::tahoma(14, true));
    // The same five-columns-of-four order as the checking panel, with k = 7 at column 1, row 2.
    for (int k = 1; k <= 20; ++k) {
        const int coluna = (k - 1) / 4;
        const int linha = (k - 1) % 4;
        auto *e = named(new QLineEdit(PanelGanha), QStringLiteral("DBEdit%1").arg(k));
        e->setGeometry(90 + coluna * 56, 252 + linha * 36, 50, 32);
        e->setAlignment(Qt::AlignCenter);
        e->setFont(ui::tahoma(18, true));
        // The edits are read-only displays. The Disabled colours keep them yellow with black text
        // instead of the style's greyed look.
        e->setEnabled(false);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, kAmarelo);
        palette.setColor(QPalette::Disabled, QPalette::Base, kAmarelo);
        palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        e->setPalette(palette);
        // Each edit is bound to field n(k) of the same data set that GridGanha shows.
        kvr::bindEdit(e, DM->DataGanha->dataSet(), campo::n(k));
        DBEdit[k] = e;
    }
    SaiGanha =
        ui::button(PanelGanha, "SaiGanha", Pictures::iconSai(), QStringLiteral("Sai"), {420, 380, 120, 34});
    connect(SaiGanha, &QPushButton::clicked, this, [this] { SaiGanhaClick(); });
}

void TFormSorteio::criaPainelRod()
{
    PanelRod = ui::popup(this, "PanelRod", {0, 0, 620, 450}, ui::kCream, ui::kOlive, 4);
    auto *titulo = ui::label(PanelRod, QStringLiteral("Giro da sorte"), {20, 14}, ui::tahoma(24, true), "Label3");
    setTextColour(titulo, ui::kMaroon);
    ButtonNo = ui::button(PanelRod, "ButtonNo", QIcon(), QString(), {480, 10, 120, 50});
    ButtonNo->setFont(ui::tahoma(28, true));
    ImagemGiro = ui::label(PanelRod, QString(), {20, 70, 580, 80}, "ImagemGiro");
    ImagemGiro->setScaledContents(true);
    ImagemGiro->setPixmap(QPixmap::fromImage(Pictures::bevelBar({580, 80}, ui::kNavy)));
    // Seven digit labels at a pitch of 78 over the 580-wide bar. The seventh starts at 508 and
    // ends at 578.
    for (int i = 1; i <= 7; ++i) {
        auto *l = named(new QLabel(PanelRod), QStringLiteral("LabelS%1").arg(i));
        l->setGeometry(40 + (i - 1) * 78, 78, 70, 64);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(pixelFont(QStringLiteral("Arial"), 48, true));
        // A translucent background lets the bevel bar of ImagemGiro show behind the white digits.
        // The labels are created after it, so they stack above it.
        l->setAttribute(Qt::WA_TranslucentBackground);
        setTextColour(l, Qt::white);
        // LabelS is indexed from 1 to 7.
        LabelS[i] = l;
    }
    DBGrid1 = ui::grid(PanelRod, "DBGrid1", {20, 160, 580, 230}, ui::tahoma(18, true), 28);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    kvr::bindGrid(DBGrid1, DM->DataRod->dataSet(),
                  {{campo::kPremioRod, QStringLiteral("No."), 90, Qt::AlignCenter},
                   {campo::kNumero, QStringLiteral("Cartela"), 200, Qt::AlignCenter},
                   {campo::kLote, QStringLiteral("Lote"), 130, Qt::AlignCenter},
                   {campo::kLan, QStringLiteral("Ordem"), -1, Qt::AlignCenter}});
    BitBtn1 = ui::button(PanelRod, "BitBtn1", Pictures::iconSai(), QStringLiteral("Sai"), {480, 400, 120, 34});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    BitBtn2 =
        ui::button(PanelRod, "BitBtn2", Pictures::iconContinua(), QStringLiteral("Imprime"), {340, 400, 120, 34});
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFormSorteio::criaPainelApresenta()
{
    PanelApresenta = ui::popup(this, "PanelApresenta", {0, 0, 500, 200}, ui::kCream, Qt::black, 1);
    ui::label(PanelApresenta, QStringLiteral("Carregar a imagem do título da cartela"), {16, 14}, ui::tahoma(15, true),
              "Label18");
    ui::label(PanelApresenta, QStringLiteral("Procure colocar uma imagem com dimensões proporcionas a 38 x 18"),
              {16, 42}, ui::tahoma(12), "Label20");
    ButtonFilesApresenta = ui::button(PanelApresenta, "ButtonFilesApresenta", Pictures::iconContinua(),
                                      QStringLiteral("Selecionar arquivo de imagem"), {16, 80, 468, 34});
    connect(ButtonFilesApresenta, &QPushButton::clicked, this, [this] { ButtonFilesApresentaClick(); });
    ButtonLimpaApresenta = ui::button(PanelApresenta, "ButtonLimpaApresenta", Pictures::iconLimpa(),
                                      QStringLiteral("Limpar imagem"), {16, 140, 180, 34});
    connect(ButtonLimpaApresenta, &QPushButton::clicked, this, [this] { ButtonLimpaApresentaClick(); });
    ButtonSaiApresenta = ui::button(PanelApresenta, "ButtonSaiApresenta", Pictures::iconSai(), QStringLiteral("Sai"),
                                    {364, 140, 120, 34});
    connect(ButtonSaiApresenta, &QPushButton::clicked, this, [this] { ButtonSaiApresentaClick(); });
    // The edit is hidden and disabled, so the user never sees or types into it, while code can
    // still set and read its text.
    EditImagemTitulo = ui::edit(PanelApresenta, "EditImagemTitulo", {16, 120, 10, 10});
    EditImagemTitulo->setEnabled(false);
    EditImagemTitulo->hide();
}

// The bevelled bars behind the caption panels and panel buttons, each laid exactly
// over its panel and below it, so the panel's caption shows over it and clicks
// still reach the panel.
void TFormSorteio::colocaDecoracao()
{
    struct Decoracao { const char *imagem; QWidget *panel; QColor cor; };
    // Every panel named here must already exist, so this runs after criaComponentes.
    const Decoracao decoracoes[] = {
        {"ImageSel", PanelSel, ui::kBarraAzul},           {"ImageCC", PanelCC, ui::kBarraAzul},
        {"ImageCG", PanelCG, ui::kBarraAzul},             {"ImageCan", PanelCan, ui::kBarraAzul},
        {"ImageRS", PanelRS, ui::kBarraAzul},             {"ImageF1", PanelF1, ui::kBarraAzul},
        {"ImageF2", PanelF2, ui::kBarraAzul},             {"ImageF3", PanelF3, ui::kBarraAzul},
        {"ImageGanhou", PanelGanhou, kAmarelo},           {"ImageTC", PanelTC, ui::kBarraAzul},
        {"ImageChances", PanelChances, ui::kBarraAzul},   {"ImageInicio", PanelInicio, ui::kRed},
        {"ImageSituacao", PanelSituacao, ui::kPurple},    {"ImagePremios", PanelPremios, ui::kBarraAzul},
    };
    for (const Decoracao &d : decoracoes) {
        // findChild searches all descendants, so a second call reuses the label it made before and
        // only re-places and repaints it.
        QLabel *imagem = findChild<QLabel *>(QString::fromLatin1(d.imagem));
        if (!imagem)
            imagem = named(new QLabel(d.panel->parentWidget()), QString::fromLatin1(d.imagem));
        imagem->setGeometry(d.panel->geometry());
        // Painted as the background, which keeps its colours when the container is
        // disabled (the start line stays red over a disabled board).
        QPalette palette = imagem->palette();
        // The bar is drawn at the panel's current size, so it matches the panel at the time of
        // this call.
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(Pictures::bevelBar(d.panel->size(), d.cor))));
        imagem->setPalette(palette);
        imagem->setAutoFillBackground(true);
        imagem->stackUnder(d.panel);
        // With its own fill off, the panel is transparent apart from its caption, so the bar shows
        // behind the text.
        d.panel->setAutoFillBackground(false);
    }
    // Pop-up panels where creation places them; activation moves them again.
    PanelRod->move(137, 71);
    PanelApresenta->move(456, 140);
    PanelGanha->move(369, 134);
    PanelConf->move(0, 0);
}
