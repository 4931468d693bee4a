#pragma once
// The card validation window "Validação de cartelas": the typed movement by batch
// and entry, saving it, validation by range, look-up and removal of saved cards, the
// check-digit calculator, and the import of another installation's movement.
#include "ui/Form.h"

#include <QString>

class ClickableLabel;
class PainelBarra;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class AtoDoOperador;
class TFormVal final : public Form {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormVal)
public:
    explicit TFormVal(QWidget *parent = nullptr);

    void FormCreate();

    // Typed movement.
    void SaiEnterV();
    void EditDelExit();
    void ButtonDelLoteClick();
    void EditDelLoteExit();
    void ButtonDelMovClick();
    void EditDescChange();
    void ButtonDescConfirmaClick();
    void ButtonZeraDesisteClick();
    // Saved validations.
    void ButtonSalvaClick();
    void BottonVFClick();
    void ButtonFaixaConfirmaClick();
    void ButtonFaixaDesisteClick();
    void ButtonLocClick();
    void ButtonLocalizaClick();
    void ButtonLocSaiClick();
    void ButtonRemClick();
    void EditDelValExit();
    void PanelCVClick();
    void ButtonDigitoClick();
    // Import.
    void ButtonImpClick();
    void ButtonSelImpClick();
    void EditArquivoExit();
    void PanelImportarClick();
    void ButtonSaiImpClick();

    // Left side: the saved validations.
    QFrame *Panel2 = nullptr;
    PainelBarra *PanelCV = nullptr;
    QTableView *GridValidadas = nullptr;
    QPushButton *BottonVF = nullptr;
    QPushButton *ButtonLoc = nullptr;
    QPushButton *ButtonRem = nullptr;
    QPushButton *ButtonImp = nullptr;
    // Right side: the movement.
    QFrame *Panel1 = nullptr;
    PainelBarra *PanelMV = nullptr;
    QLineEdit *EditLoteAt = nullptr;
    QLineEdit *EditOrdem = nullptr;
    QLineEdit *EditVal = nullptr;
    QPushButton *ButtonDigito = nullptr;
    QTableView *GridVal = nullptr;
    QPushButton *ButtonSalva = nullptr;
    QPushButton *ButtonDelLote = nullptr;
    QPushButton *ButtonDelMov = nullptr;
    // Pop-up panels.
    QFrame *PanelDel = nullptr;
    QLabel *LabelLote = nullptr;
    QLabel *LabelLan = nullptr;
    QLineEdit *EditDel = nullptr;
    QFrame *PanelDelLote = nullptr;
    QLineEdit *EditNumLote = nullptr;
    QLineEdit *EditDelLote = nullptr;
    QFrame *PanelDelMov = nullptr;
    QLineEdit *EditDesc = nullptr;
    QPushButton *ButtonDescConfirma = nullptr;
    QPushButton *ButtonZeraDesiste = nullptr;
    QFrame *PanelFaixa = nullptr;
    QLineEdit *EditCI = nullptr;
    QLineEdit *EditCF = nullptr;
    QPushButton *ButtonFaixaConfirma = nullptr;
    QPushButton *ButtonFaixaDesiste = nullptr;
    QFrame *PanelLocaliza = nullptr;
    QLineEdit *EditLocCartela = nullptr;
    QPushButton *ButtonLocaliza = nullptr;
    QPushButton *ButtonLocSai = nullptr;
    QFrame *PanelDelVal = nullptr;
    QLabel *LabelCartval = nullptr;
    QLabel *LabelLoteVal = nullptr;
    QLabel *LabelLanVal = nullptr;
    QLineEdit *EditDelVal = nullptr;
    QFrame *PanelImp = nullptr;
    PainelBarra *PanelIV = nullptr;
    QPushButton *ButtonSelImp = nullptr;
    QPushButton *ButtonSaiImp = nullptr;
    QLineEdit *EditArquivo = nullptr;
    QTableView *DBGrid1 = nullptr;
    PainelBarra *PanelImportar = nullptr;
    QProgressBar *PBImp = nullptr;

    // Typed-entry counters: the last card whose digit matched, and the batch and
    // entry the typed entry last read or set.
    int NumeroAtual = 0;
    int LoteAtual = 0;
    int LanAtual = 0;

protected:
    void FormActivate() override;

private:
    // Shows the act's one box, if it has one to show.
    void mostra(AtoDoOperador &ato);
    void criaControles();   // UnitValLayout.cpp
    void liga();
    void mostraContagem(const QString &prefixo = QStringLiteral("Validações salvas: "));

    int m_cartelaARemover = 0;       // the saved card PanelDelVal shows
    bool m_temCartelaARemover = false;
    QString m_ultimoArquivo;         // last file chosen for an import
};

extern TFormVal *FormVal;
