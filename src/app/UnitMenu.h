#pragma once
// The main window: the five entries, the emission choice and the CSV export panel.
#include "platform/FailureText.h"

#include <QList>
#include <QWidget>

class ClickableLabel;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class RecusasDeGravacao;
class TFormMenu final : public QWidget {
    Q_OBJECT
public:
    explicit TFormMenu(QWidget *parent = nullptr);

    // Creation handler, run by the start-up once the window exists.
    void FormCreate();

    // Addresses opened in the user's web browser.
    static const char *const kTutorialUrl;
    static const char *const kTesmarUrl;

    // Handlers.
    void LabelCadClick();
    void LabelGesClick();
    void LabelSorClick();
    void LabelRelClick();
    void LabelDivClick();
    void ButtonDivOKClick();
    void ButtonDivSaiClick();
    void BitBtn1Click();
    void ButtonGeraClick();
    void ButtonSaiGClick();
    void ButtonTesmarClick();
    void Image6Click();
    void LabelTesmarClick();
    void LabelTesmarMouseMove();
    void LabelTesmarMouseLeave();
    // The exit confirmation; ignores the close request when the run goes on.
    void FormClose(QCloseEvent *event);
    // Shows why the data could not be written at the exit and what to do about each
    // cause (none known: free space, check the folder), and asks whether to leave
    // anyway; true when the operator chooses to leave.
    bool saiSemGravar(const RecusasDeGravacao &recusas, const QString &aviso);

    // Components.
    QLabel *Image1 = nullptr;
    ClickableLabel *LabelCad = nullptr;
    ClickableLabel *LabelGes = nullptr;
    ClickableLabel *LabelSor = nullptr;
    ClickableLabel *LabelRel = nullptr;
    ClickableLabel *LabelDiv = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *LabelSuporte = nullptr;
    QPushButton *BitBtn1 = nullptr;

    QFrame *PanelDiv = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *RBGera = nullptr;
    QRadioButton *RBEmite = nullptr;
    QPushButton *ButtonDivOK = nullptr;
    QPushButton *ButtonDivSai = nullptr;

    QFrame *PanelTexto = nullptr;
    QLabel *Label10 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label17 = nullptr;
    QLineEdit *EditCIG = nullptr;
    QLabel *Label19 = nullptr;
    QLineEdit *EditQuantG = nullptr;
    QLabel *Label37 = nullptr;
    QLineEdit *EditCRG = nullptr;
    QPushButton *ButtonGera = nullptr;
    QPushButton *ButtonSaiG = nullptr;
    QPushButton *ButtonTesmar = nullptr;
    QFrame *PanelTesmar = nullptr;
    ClickableLabel *Label58 = nullptr;
    ClickableLabel *Image6 = nullptr;
    ClickableLabel *LabelTesmar = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaEntradas();
    void criaPanelDiv();
    void criaPanelTexto();
};

extern TFormMenu *FormMenu;
