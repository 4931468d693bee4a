#pragma once
// The card sheet designer "Posicionamento dos quadros da cartela na folha A4": where
// the prize frames stand on the sheet, chances per frame, colours, background
// picture, stub and sheet options, kept in the card sheet settings file; and the
// emission of cards ("Emite") into the emitted cards' file with the preview of their
// sheets (file names and fields: core/ArquivosDeDados.h).
#include "reports/logic/FolhaCartela.h"
#include "reports/logic/Variantes.h"
#include "ui/Form.h"

#include <QImage>
#include <QPoint>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvr {
class ClientDataSet;
}

// The grid colour swatch: a square outline 3 pixels wide filled with its colour
// (none: transparent).
class ShapeCor final : public QWidget {
    Q_OBJECT
public:
    explicit ShapeCor(QWidget *parent = nullptr);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_cor = Qt::white;
};

class TFormVar final : public Form {
    Q_OBJECT
public:
    explicit TFormVar(QWidget *parent = nullptr);
    ~TFormVar() override;

    void FormCreate();

    // The emitted cards; closed until the first emission.
    kvr::ClientDataSet *TableCart = nullptr;
    kvr::ClientDataSet *TableVar = nullptr;

    // What the emission reads of the designer at the moment it emits.
    folha::ConfigFolha configFolha() const;
    int chancesPorQuadro() const { return m_chancesPorQuadro; }
    int cartelasPorFolha() const { return m_cartelasPorFolha; }
    int numPremios() const { return m_numPremios; }

    // Handlers.
    void EditNPExit();
    void ButtonSimplesClick() { chances(1); }
    void ButtonDuplaClick() { chances(2); }
    void ButtonTriplaClick() { chances(3); }
    void ButtonRecolClick();
    void ButtonCorDezenaClick();
    void ButtonCorFundoClick();
    void RBTransClick();
    void RBDefCorClick();
    void ButtonFundoClick();
    void ButtonFilesFundoClick();
    void ButtonLimpaFundoClick();
    void ButtonSaiFundoClick();
    void RB1A4Click();
    void ButtonEmiteClick();
    void FormClose();

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaLayout();
    void criaTabelas();
    void chances(int n);
    void aplicaNumPremios(int n);
    void postaCampo(const QString &campo, const QVariant &valor);
    void carregaVariantes();
    void abreVariantes();

    // Dragging a frame: the point grabbed, relative to the frame.
    QPoint m_mouseDownSpot;
    bool m_capturing = false;
    QWidget *m_quadroArrastado = nullptr;

    int m_numPremios = 4;
    int m_chancesPorQuadro = 0;
    int m_cartelasPorFolha = 1;
    bool m_postadoAoEscolher = false;   // a colour or the picture posted since the last closing

public:
    // Components, by their names.
    QPushButton *ButtonRecol = nullptr;
    QFrame *Panel2 = nullptr;
    QPushButton *ButtonSimples = nullptr;
    QPushButton *ButtonDupla = nullptr;
    QPushButton *ButtonTripla = nullptr;
    QLineEdit *EditNP = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *LP[4] = {};
    QLineEdit *EditP[4] = {};
    QFrame *PanelCor = nullptr;
    QPushButton *ButtonCorDezena = nullptr;
    QPushButton *ButtonCorFundo = nullptr;
    ShapeCor *ShapeCor_ = nullptr;
    QLabel *LabelCor = nullptr;
    QFrame *PanelTans = nullptr;
    QRadioButton *RBTrans = nullptr;
    QRadioButton *RBDefCor = nullptr;
    QPushButton *ButtonFundo = nullptr;
    QCheckBox *CheckSN = nullptr;
    QCheckBox *CheckSC = nullptr;
    QRadioButton *RB1A4 = nullptr;
    QRadioButton *RB2A4 = nullptr;
    QFrame *PanelFolha = nullptr;
    QPushButton *BQuadro[4] = {};
    QFrame *PanelFundo = nullptr;
    QLabel *ImageFundo = nullptr;
    QLineEdit *EditImagemFundo = nullptr;
    QPushButton *ButtonFilesFundo = nullptr;
    QPushButton *ButtonLimpaFundo = nullptr;
    QPushButton *ButtonSaiFundo = nullptr;
    QFrame *Panel55 = nullptr;
    QLineEdit *EditCI = nullptr;
    QLineEdit *EditQT = nullptr;
    QPushButton *ButtonEmite = nullptr;
};

extern TFormVar *FormVar;

// Fills the emitted-cards table with the cards first..last (1..99999): "Numero" in
// five digits, "Digito" "-" and the check digit, "N1".."N60" the card's series. The
// table is built anew (the last emission's cards are dropped, not written) and
// written once, replacing its file whole. Returns an empty text when written; when
// that write fails, the dataset engine's message (DataSetWriteError: the file, the
// cause and the remedy), the cards staying in the table as a stand-in for the file
// (ClientDataSet::standInForFile): there for the sheets, never written, not even at
// the exit. `janela` shows the progress of a long emission.
[[nodiscard]] QString EmiteCartelas(kvr::ClientDataSet *tabela, int primeira, int ultima, QWidget *janela = nullptr);

// Colours as the designer shows them.
QColor CorDoLabel(const QLabel *label);          // the number colour ("88")
