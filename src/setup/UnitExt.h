#pragma once
// The draw set-up window "Cadastro da extração": the draw date, the number of
// chances, the numbered prizes, and the full reset of the draw's data.
#include "ui/Form.h"

#include <QStringList>
#include <QVariant>

class ClickableLabel;
class PainelBarra;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class AtoDoOperador;
class TFormExt final : public Form {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormExt)
public:
    explicit TFormExt(QWidget *parent = nullptr);

    void FormCreate();

    // Writes the prize the data module shows into the two edits; a field without a
    // value empties its edit.
    void MostraPremio(const QVariant &premio, const QVariant &nomePremio);

    // Handlers.
    void EditDataExit();
    void ComboChancesExit();
    void PanelNPClick();
    void PanelGPClick();
    void PanelEPClick();
    void PanelZTClick();
    void EditZeraChange();
    void ButtonZeraConfirmaClick();
    void ButtonZeraDesisteClick();

    // Controls (layout in UnitExtLayout.cpp).
    QFrame *Panel1 = nullptr;
    PainelBarra *PanelData = nullptr;
    PainelBarra *PanelChance = nullptr;
    PainelBarra *PanelPremio = nullptr;
    PainelBarra *PanelDes = nullptr;
    QDateEdit *EditData = nullptr;
    QComboBox *ComboChances = nullptr;
    PainelBarra *PanelZT = nullptr;
    ClickableLabel *Label1 = nullptr;
    ClickableLabel *Label2 = nullptr;
    PainelBarra *PanelPre = nullptr;
    QLineEdit *EditNP = nullptr;
    QLineEdit *EditNomePremio = nullptr;
    QTableView *GridPremios = nullptr;
    PainelBarra *PanelNP = nullptr;
    PainelBarra *PanelGP = nullptr;
    PainelBarra *PanelEP = nullptr;
    PainelBarra *PanelHint = nullptr;

    QFrame *PanelZera = nullptr;
    ClickableLabel *Label3 = nullptr;
    ClickableLabel *Label4 = nullptr;
    ClickableLabel *Label5 = nullptr;
    ClickableLabel *Label6 = nullptr;
    QLineEdit *EditZera = nullptr;
    QPushButton *ButtonZeraConfirma = nullptr;
    QPushButton *ButtonZeraDesiste = nullptr;

protected:
    void FormActivate() override;

private:
    void criaControles();   // UnitExtLayout.cpp
    void liga();
    void mostraHint(const QString &texto);
    // Shows the act's one box, if it has one to show.
    void mostra(AtoDoOperador &ato);
    void limitaDescricao(const QString &mostrada = {});
    void carregaDados();
    void mostraPremioAtual();
    // Posts a changed field of the draw settings in the operator's act.
    enum class CampoDosDados { Data, Chances };
    void gravaDados(CampoDosDados qual, const QVariant &valor);

    // What of the draw settings was changed since dados.cds was last written: what a
    // refused write of the file keeps.
    bool m_dataNaoGravada = false;
    bool m_chancesNaoGravadas = false;
};

extern TFormExt *FormExt;
