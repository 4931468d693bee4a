// The draw window's components and their places.
#include "core/ChamadasPremio.h"
#include "core/UnitDM.h"
#include "draw/UnitSorteio.h"
#include "platform/DataSetModel.h"
#include "platform/FieldBinding.h"
#include "ui/Pictures.h"
#include "ui/Widgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

QFont fonte(int pixels, bool bold = false, const QString &family = QStringLiteral("Tahoma"))
{
    return pixelFont(family, pixels, bold);
}

template <typename W>
W *nome(W *widget, const QString &name)
{
    return named(widget, qPrintable(name));
}

const QColor kCreme(255, 251, 240);
const QColor kVermelho(255, 0, 0);
const QColor kRoxo(128, 0, 128);
const QColor kAzulBarra(0, 102, 153);

// A panel with a caption, as the layouts' panels: centred text over a colour.
QLabel *painel(QWidget *pai, const QString &name, const QRect &geo, const QColor &cor, int pixels = 16)
{
    auto *p = nome(new QLabel(pai), name);
    p->setGeometry(geo);
    p->setAlignment(Qt::AlignCenter);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setFont(fonte(pixels, true));
    setBackground(p, cor);
    return p;
}

// A panel used as a button: clicks run its handler.
ClickableLabel *botao(QWidget *pai, const QString &name, const QString &texto, const QRect &geo)
{
    auto *p = nome(new ClickableLabel(texto, pai), name);
    p->setGeometry(geo);
    p->setAlignment(Qt::AlignCenter);
    p->setFont(fonte(13, true));
    setTextColour(p, Qt::white);
    // A disabled panel-button shows a muted caption, so the operator sees it is off.
    QPalette palette = p->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 160, 170));
    p->setPalette(palette);
    return p;
}

QPushButton *botaoComFigura(QWidget *pai, const QString &name, const QString &texto, const QRect &geo,
                            const QIcon &icone = {})
{
    auto *b = nome(new QPushButton(icone, texto, pai), name);
    b->setGeometry(geo);
    b->setIconSize(QSize(24, 24));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// A pop-up panel: cream, framed by a thick rectangle of the colour, or with a single
// border line when `espessura` is 1.
QFrame *popup(QWidget *pai, const QString &name, const QSize &tamanho, const QColor &moldura, int espessura = 4)
{
    auto *f = nome(new QFrame(pai), name);
    f->resize(tamanho);
    f->setFrameShape(QFrame::Box);
    f->setLineWidth(espessura);
    QPalette palette = f->palette();
    palette.setColor(QPalette::Window, kCreme);
    palette.setColor(QPalette::WindowText, moldura);
    f->setPalette(palette);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

QLabel *rotulo(QWidget *pai, const QString &name, const QString &texto, const QPoint &onde, int pixels = 13,
               bool bold = false)
{
    auto *l = new QLabel(texto, pai);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setFont(fonte(pixels, bold));
    l->move(onde);
    l->adjustSize();
    return l;
}

QTableView *grade(QWidget *pai, const QString &name, const QRect &geo, int pixels)
{
    auto *g = nome(new QTableView(pai), name);
    g->setGeometry(geo);
    g->setFont(fonte(pixels, true));
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(pixels + 10);
    return g;
}

// Runs a handler on a double click where a grid shows no row (below the last one,
// or on an empty grid); the grid's own signal covers the rows.
class DuploCliqueForaDasLinhas final : public QObject {
public:
    DuploCliqueForaDasLinhas(QTableView *grid, std::function<void()> handler)
        : QObject(grid), m_grid(grid), m_handler(std::move(handler))
    {
        grid->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick
            && !m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid())
            m_handler();
        return false;
    }

private:
    QTableView *m_grid;
    std::function<void()> m_handler;
};

} // namespace

void TFormSorteio::criaComponentes()
{
    setFont(fonte(13));
    resize(1040, 685);
    setFixedSize(1040, 685);

    ImagemTitulo = nome(new ClickableLabel(QString(), this), QStringLiteral("ImagemTitulo"));
    ImagemTitulo->setGeometry(8, 6, 380, 150);
    ImagemTitulo->setScaledContents(true);
    connect(ImagemTitulo, &ClickableLabel::clicked, this, [this] { ImagemTituloClick(); });

    PanelPremios = painel(this, QStringLiteral("PanelPremios"), {400, 6, 300, 24}, kAzulBarra, 14);
    PanelPremios->setText(QStringLiteral("Prêmios"));
    setTextColour(PanelPremios, Qt::white);
    GridPremios = grade(this, QStringLiteral("GridPremios"), {400, 32, 300, 150}, 13);
    kvr::bindGrid(GridPremios, DM->DataPre->dataSet(),
                  {{QStringLiteral("Premio"), QStringLiteral("Prêmio"), 60, Qt::AlignRight},
                   {QStringLiteral("NomePremio"), QStringLiteral("Descrição")}});
    connect(GridPremios, &QTableView::doubleClicked, this, [this] { GridPremiosDblClick(); });
    new DuploCliqueForaDasLinhas(GridPremios, [this] { GridPremiosDblClick(); });

    LabelPremio = nome(new QLabel(QStringLiteral(" PRÊMIO"), this), QStringLiteral("LabelPremio"));
    LabelPremio->setGeometry(710, 6, 322, 24);
    LabelPremio->setFont(fonte(16, true));
    ImagePremio = nome(new QLabel(this), QStringLiteral("ImagePremio"));
    ImagePremio->setGeometry(710, 34, 166, 148);
    ImagePremio->setScaledContents(true);
    ImagePremio->setFrameShape(QFrame::Box);

    auto *grupoChances = new QGroupBox(QStringLiteral("Layout da chamada"), this);
    grupoChances->setGeometry(884, 34, 148, 60);
    PanelChances = painel(grupoChances, QStringLiteral("PanelChances"), {4, 22, 140, 30}, kAzulBarra, 10);
    setTextColour(PanelChances, Qt::white);
    PanelSituacao = painel(this, QStringLiteral("PanelSituacao"), {884, 102, 148, 36}, kRoxo, 14);
    setTextColour(PanelSituacao, Qt::white);

    // The board: ten columns of six, numbered down the columns.
    PanelPedras = nome(new QFrame(this), QStringLiteral("PanelPedras"));
    PanelPedras->setGeometry(8, 190, 500, 372);
    PanelPedras->setFrameShape(QFrame::Panel);
    PanelPedras->setFrameShadow(QFrame::Raised);
    setBackground(PanelPedras, kPrata);
    PanelInicio = painel(PanelPedras, QStringLiteral("PanelInicio"), {4, 4, 492, 28}, kVermelho, 15);
    setTextColour(PanelInicio, Qt::white);
    for (int coluna = 0; coluna < 10; ++coluna) {
        for (int linha = 0; linha < 6; ++linha) {
            const int n = 6 * coluna + linha + 1;
            auto *p = nome(new ClickableLabel(textoDezena(n), PanelPedras),
                           QStringLiteral("P%1").arg(n));
            p->setGeometry(4 + coluna * 49, 38 + linha * 49, 47, 47);
            p->setAlignment(Qt::AlignCenter);
            p->setFrameShape(QFrame::Box);
            p->setLineWidth(1);
            p->setFont(fonte(22, true, QStringLiteral("Arial")));
            setBackground(p, kPrata);
            // Readable on silver and yellow while the board is disabled (no prize,
            // or a prize closed by a winner).
            QPalette palette = p->palette();
            palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(64, 64, 64));
            p->setPalette(palette);
            connect(p, &ClickableLabel::clicked, this, [this, p] { P1Click(p); });
            P[n] = p;
        }
    }

    // Counters.
    struct Contador { QLabel *&panel; const char *name; const char *titulo; int left; };
    const Contador contadores[] = {
        {PanelTC, "PanelTC", "Total chamadas", 520},
        {PanelF3, "PanelF3", "Faltam 3", 650},
        {PanelF2, "PanelF2", "Faltam 2", 780},
        {PanelF1, "PanelF1", "Falta 1", 910},
    };
    for (const Contador &c : contadores) {
        auto *g = new QGroupBox(QString::fromUtf8(c.titulo), this);
        g->setGeometry(c.left, 190, 122, 66);
        c.panel = painel(g, QString::fromLatin1(c.name), {6, 22, 110, 38}, kAzulBarra, 24);
        setTextColour(c.panel, Qt::white);
    }
    rotulo(this, QString(), QStringLiteral("Cartelas ganhadoras"), {520, 276}, 16, true);
    PanelGanhou = painel(this, QStringLiteral("PanelGanhou"), {730, 268, 100, 38}, kAmarelo, 24);

    // The row of last numbers.
    LabelUltima = nome(new QLabel(this), QStringLiteral("LabelUltima"));
    LabelUltima->setGeometry(520, 316, 150, 120);
    LabelUltima->setAlignment(Qt::AlignCenter);
    LabelUltima->setFont(fonte(96, true, QStringLiteral("Arial")));
    setTextColour(LabelUltima, QColor(0, 0, 128));
    const char *letras = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
        auto *l = nome(new QLabel(this), QStringLiteral("Label%1").arg(QLatin1Char(letras[i])));
        l->setGeometry(676 + i * 72, 344, 64, 64);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(fonte(30, true, QStringLiteral("Arial")));
        l->setStyleSheet(QStringLiteral("QLabel { border: 3px solid #000080; border-radius: 32px; background: white; }"));
        LabelAF[i] = l;
    }
    LabelAF[5]->hide();   // LabelF keeps the sixth for the shift, never shown

    rotulo(this, QString(), QStringLiteral("Pedra sorteada"), {520, 446}, 14, true);
    EditNumSort = nome(new QLineEdit(this), QStringLiteral("EditNumSort"));
    EditNumSort->setGeometry(520, 466, 120, 44);
    EditNumSort->setFont(fonte(28, true, QStringLiteral("Arial")));
    EditNumSort->setAlignment(Qt::AlignCenter);
    connect(EditNumSort, &QLineEdit::returnPressed, this, [this] { EditNumSortKeyPress(); });

    PanelCan = botao(this, QStringLiteral("PanelCan"), QStringLiteral("Cancelar último número"), {660, 470, 180, 36});
    connect(PanelCan, &ClickableLabel::clicked, this, [this] { PanelCanClick(); });
    PanelCG = botao(this, QStringLiteral("PanelCG"), QStringLiteral("Cartelas ganhadoras"), {850, 470, 182, 36});
    connect(PanelCG, &ClickableLabel::clicked, this, [this] { PanelCGClick(); });
    PanelCC = botao(this, QStringLiteral("PanelCC"), QStringLiteral("C.C."), {660, 520, 90, 36});
    connect(PanelCC, &ClickableLabel::clicked, this, [this] { PanelCCClick(); });
    PanelRS = botao(this, QStringLiteral("PanelRS"), QStringLiteral("G.S."), {760, 520, 90, 36});
    connect(PanelRS, &ClickableLabel::clicked, this, [this] { PanelRSClick(); });
    PanelSel = botao(this, QStringLiteral("PanelSel"), QStringLiteral("Dê um clique duplo num prêmio para selecionar"),
                     {8, 572, 500, 40});
    connect(PanelSel, &ClickableLabel::clicked, this, [this] { PanelSelClick(); });
    PanelCan->setEnabled(false);
    PanelCC->setEnabled(false);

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
    PanelConf = popup(this, QStringLiteral("PanelConf"), {450, 640}, QColor(0, 0, 128));
    rotulo(PanelConf, QStringLiteral("Label2"), QStringLiteral("Conferência de cartela"), {16, 12}, 18, true);
    rotulo(PanelConf, QStringLiteral("Label5"), QStringLiteral("Cartela"), {16, 44});
    EditConf = nome(new QLineEdit(PanelConf), QStringLiteral("EditConf"));
    EditConf->setGeometry(16, 62, 120, 30);
    EditConf->setFont(fonte(18, true));
    connect(EditConf, &QLineEdit::returnPressed, this, [this] { EditConfKeyPress(); });
    LabelVal = nome(new QLabel(PanelConf), QStringLiteral("LabelVal"));
    LabelVal->setGeometry(16, 96, 300, 44);
    LabelVal->setWordWrap(true);
    LabelVal->setFont(fonte(13, true));
    ButtonSaiConf = botaoComFigura(PanelConf, QStringLiteral("ButtonSaiConf"), QStringLiteral("Sai"),
                                   {330, 60, 100, 34}, Pictures::iconSai());
    connect(ButtonSaiConf, &QPushButton::clicked, this, [this] { ButtonSaiConfClick(); });
    const char *letras = "abc";
    for (int c = 0; c < 3; ++c) {
        auto *g = nome(new QGroupBox(PanelConf), QStringLiteral("GroupConf%1").arg(c + 1));
        g->setGeometry(16, 150 + c * 160, 418, 156);
        auto *letra = new QLabel(QString(QLatin1Char(char('A' + c))), g);
        letra->setGeometry(8, 40, 50, 70);
        letra->setFont(fonte(48, true, QStringLiteral("Arial")));
        for (int k = 1; k <= 20; ++k) {
            const int coluna = (k - 1) / 4;
            const int linha = (k - 1) % 4;
            auto *p = nome(new QLabel(g), QStringLiteral("c%1%2").arg(QLatin1Char(letras[c])).arg(k));
            p->setGeometry(70 + coluna * 68, 12 + linha * 35, 64, 32);
            p->setAlignment(Qt::AlignCenter);
            p->setFrameShape(QFrame::Box);
            p->setFont(fonte(18, true, QStringLiteral("Arial")));
            setBackground(p, kPrata);
            NumConf[c][k] = p;
        }
        GroupConf[c] = g;
    }
}

void TFormSorteio::criaPainelGanha()
{
    PanelGanha = popup(this, QStringLiteral("PanelGanha"), {560, 430}, kVermelho);
    rotulo(PanelGanha, QStringLiteral("Label1"), QStringLiteral("G A N H A D O R E S"), {150, 12}, 22, true);
    GridGanha = grade(PanelGanha, QStringLiteral("GridGanha"), {16, 50, 528, 190}, 20);
    kvr::bindGrid(GridGanha, DM->DataGanha->dataSet(),
                  {{QStringLiteral("Numero"), QStringLiteral("Cartela"), 220, Qt::AlignCenter},
                   {QStringLiteral("Lote"), QStringLiteral("Lote"), 140, Qt::AlignCenter},
                   {QStringLiteral("Lan"), QStringLiteral("Ordem"), -1, Qt::AlignCenter}});
    rotulo(PanelGanha, QString(), QStringLiteral("Pedras:"), {16, 256}, 14, true);
    for (int k = 1; k <= 20; ++k) {
        const int coluna = (k - 1) / 4;
        const int linha = (k - 1) % 4;
        auto *e = nome(new QLineEdit(PanelGanha), QStringLiteral("DBEdit%1").arg(k));
        e->setGeometry(90 + coluna * 56, 252 + linha * 36, 50, 32);
        e->setAlignment(Qt::AlignCenter);
        e->setFont(fonte(18, true));
        e->setEnabled(false);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, kAmarelo);
        palette.setColor(QPalette::Disabled, QPalette::Base, kAmarelo);
        palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        e->setPalette(palette);
        kvr::bindEdit(e, DM->DataGanha->dataSet(), QStringLiteral("N%1").arg(k));
        DBEdit[k] = e;
    }
    SaiGanha = botaoComFigura(PanelGanha, QStringLiteral("SaiGanha"), QStringLiteral("Sai"), {420, 380, 120, 34},
                              Pictures::iconSai());
    connect(SaiGanha, &QPushButton::clicked, this, [this] { SaiGanhaClick(); });
}

void TFormSorteio::criaPainelRod()
{
    PanelRod = popup(this, QStringLiteral("PanelRod"), {620, 450}, QColor(128, 128, 0));
    auto *titulo = rotulo(PanelRod, QStringLiteral("Label3"), QStringLiteral("Giro da sorte"), {20, 14}, 24, true);
    setTextColour(titulo, QColor(128, 0, 0));
    ButtonNo = botaoComFigura(PanelRod, QStringLiteral("ButtonNo"), QString(), {480, 10, 120, 50});
    ButtonNo->setFont(fonte(28, true));
    ImagemGiro = nome(new QLabel(PanelRod), QStringLiteral("ImagemGiro"));
    ImagemGiro->setGeometry(20, 70, 580, 80);
    ImagemGiro->setScaledContents(true);
    ImagemGiro->setPixmap(QPixmap::fromImage(Pictures::bevelBar({580, 80}, QColor(0, 0, 128))));
    for (int i = 1; i <= 7; ++i) {
        auto *l = nome(new QLabel(PanelRod), QStringLiteral("LabelS%1").arg(i));
        l->setGeometry(40 + (i - 1) * 78, 78, 70, 64);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(fonte(48, true, QStringLiteral("Arial")));
        l->setAttribute(Qt::WA_TranslucentBackground);
        setTextColour(l, Qt::white);
        LabelS[i] = l;
    }
    DBGrid1 = grade(PanelRod, QStringLiteral("DBGrid1"), {20, 160, 580, 230}, 18);
    kvr::bindGrid(DBGrid1, DM->DataRod->dataSet(),
                  {{QStringLiteral("PremioRod"), QStringLiteral("No."), 90, Qt::AlignCenter},
                   {QStringLiteral("Numero"), QStringLiteral("Cartela"), 200, Qt::AlignCenter},
                   {QStringLiteral("Lote"), QStringLiteral("Lote"), 130, Qt::AlignCenter},
                   {QStringLiteral("Lan"), QStringLiteral("Ordem"), -1, Qt::AlignCenter}});
    BitBtn1 = botaoComFigura(PanelRod, QStringLiteral("BitBtn1"), QStringLiteral("Sai"), {480, 400, 120, 34},
                             Pictures::iconSai());
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    BitBtn2 = botaoComFigura(PanelRod, QStringLiteral("BitBtn2"), QStringLiteral("Imprime"), {340, 400, 120, 34},
                             Pictures::iconContinua());
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TFormSorteio::criaPainelApresenta()
{
    PanelApresenta = popup(this, QStringLiteral("PanelApresenta"), {500, 200}, Qt::black, 1);
    rotulo(PanelApresenta, QStringLiteral("Label18"), QStringLiteral("Carregar a imagem do título da cartela"),
           {16, 14}, 15, true);
    rotulo(PanelApresenta, QStringLiteral("Label20"),
           QStringLiteral("Procure colocar uma imagem com dimensões proporcionas a 38 x 18"), {16, 42}, 12);
    ButtonFilesApresenta = botaoComFigura(PanelApresenta, QStringLiteral("ButtonFilesApresenta"),
                                          QStringLiteral("Selecionar arquivo de imagem"), {16, 80, 468, 34},
                                          Pictures::iconContinua());
    connect(ButtonFilesApresenta, &QPushButton::clicked, this, [this] { ButtonFilesApresentaClick(); });
    ButtonLimpaApresenta = botaoComFigura(PanelApresenta, QStringLiteral("ButtonLimpaApresenta"),
                                          QStringLiteral("Limpar imagem"), {16, 140, 180, 34}, Pictures::iconLimpa());
    connect(ButtonLimpaApresenta, &QPushButton::clicked, this, [this] { ButtonLimpaApresentaClick(); });
    ButtonSaiApresenta = botaoComFigura(PanelApresenta, QStringLiteral("ButtonSaiApresenta"), QStringLiteral("Sai"),
                                        {364, 140, 120, 34}, Pictures::iconSai());
    connect(ButtonSaiApresenta, &QPushButton::clicked, this, [this] { ButtonSaiApresentaClick(); });
    EditImagemTitulo = nome(new QLineEdit(PanelApresenta), QStringLiteral("EditImagemTitulo"));
    EditImagemTitulo->setGeometry(16, 120, 10, 10);
    EditImagemTitulo->setEnabled(false);
    EditImagemTitulo->hide();
}

// The bevelled bars behind the caption panels and panel buttons, each laid exactly
// over its panel and below it, so the panel's caption shows over it and clicks
// still reach the panel.
void TFormSorteio::colocaDecoracao()
{
    struct Decoracao { const char *imagem; QWidget *panel; QColor cor; };
    const Decoracao decoracoes[] = {
        {"ImageSel", PanelSel, kAzulBarra},       {"ImageCC", PanelCC, kAzulBarra},
        {"ImageCG", PanelCG, kAzulBarra},         {"ImageCan", PanelCan, kAzulBarra},
        {"ImageRS", PanelRS, kAzulBarra},         {"ImageF1", PanelF1, kAzulBarra},
        {"ImageF2", PanelF2, kAzulBarra},         {"ImageF3", PanelF3, kAzulBarra},
        {"ImageGanhou", PanelGanhou, kAmarelo},   {"ImageTC", PanelTC, kAzulBarra},
        {"ImageChances", PanelChances, kAzulBarra}, {"ImageInicio", PanelInicio, kVermelho},
        {"ImageSituacao", PanelSituacao, kRoxo},  {"ImagePremios", PanelPremios, kAzulBarra},
    };
    for (const Decoracao &d : decoracoes) {
        QLabel *imagem = findChild<QLabel *>(QString::fromLatin1(d.imagem));
        if (!imagem)
            imagem = nome(new QLabel(d.panel->parentWidget()), QString::fromLatin1(d.imagem));
        imagem->setGeometry(d.panel->geometry());
        // Painted as the background, which keeps its colours when the container is
        // disabled (the start line stays red over a disabled board).
        QPalette palette = imagem->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(Pictures::bevelBar(d.panel->size(), d.cor))));
        imagem->setPalette(palette);
        imagem->setAutoFillBackground(true);
        imagem->stackUnder(d.panel);
        d.panel->setAutoFillBackground(false);
    }
    // Pop-up panels where creation places them; activation moves them again.
    PanelRod->move(137, 71);
    PanelApresenta->move(456, 140);
    PanelGanha->move(369, 134);
    PanelConf->move(0, 0);
}
