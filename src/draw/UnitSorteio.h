#pragma once
// The live draw window: prize selection, ball entry and the automatic draw, the
// winner check after every ball, cancelling the last ball, the card check, the
// winners list, the lucky spin and the title picture.
#include "draw/logic/Conferencia.h"
#include "draw/logic/EstadoSorteio.h"
#include "ui/Form.h"

#include <QColor>
#include <QImage>

#include <array>

class AtoDoOperador;
class ClickableLabel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace kvr { class ClientDataSet; }

class TFormSorteio final : public Form {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormSorteio)
public:
    explicit TFormSorteio(QWidget *parent = nullptr);
    ~TFormSorteio() override;

    // Creation handler, run by the start-up once the window exists: fills the card
    // series table and places the pictures and pop-up panels.
    void FormCreate();
    // Back to the state with no prize selected; closes the winners file last.
    void LimpaSorteio(QObject *sender);

    // Handlers, by the components that run them.
    void GridPremiosDblClick();
    void PanelSelClick();
    void EditNumSortKeyPress();
    void P1Click(QObject *sender);
    void PanelCanClick();
    void PanelCGClick();
    void SaiGanhaClick();
    void PanelCCClick();
    void EditConfKeyPress();
    void ButtonSaiConfClick();
    void PanelRSClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void ImagemTituloClick();
    void ButtonFilesApresentaClick();
    void ButtonLimpaApresentaClick();
    void ButtonSaiApresentaClick();

    // The winner check of the selected prize: counts, winners file, panels, sounds.
    void ConfereCartelas();

    // Read by tests and the report: the draw state.
    const sorteio::EstadoSorteio &estado() const { return m_estado; }
    const sorteio::ListaValidadas &listaValidadas() const { return m_lista; }
    bool sorteioAutomaticoAtivo() const { return m_automatico; }
    bool girando() const { return m_girando; }
    bool conferindoCartelas() const { return ConferindoCartelas; }

    static const QColor kPrata;
    static const QColor kAmarelo;

    // Components, by their names in the window.
    QFrame *PanelPedras = nullptr;
    std::array<ClickableLabel *, 61> P{};   // P[1] .. P[60]
    QLabel *PanelInicio = nullptr;
    QLabel *PanelTC = nullptr;
    QLabel *PanelF3 = nullptr;
    QLabel *PanelF2 = nullptr;
    QLabel *PanelF1 = nullptr;
    QLabel *PanelGanhou = nullptr;
    QLabel *LabelUltima = nullptr;
    std::array<QLabel *, 6> LabelAF{};   // LabelA .. LabelF
    QLabel *PanelPremios = nullptr;
    QTableView *GridPremios = nullptr;
    QLabel *LabelPremio = nullptr;
    QLabel *ImagePremio = nullptr;
    QLabel *PanelChances = nullptr;
    QLabel *PanelSituacao = nullptr;
    ClickableLabel *PanelSel = nullptr;
    QLineEdit *EditNumSort = nullptr;
    ClickableLabel *PanelCan = nullptr;
    ClickableLabel *PanelCG = nullptr;
    ClickableLabel *PanelCC = nullptr;
    ClickableLabel *PanelRS = nullptr;
    ClickableLabel *ImagemTitulo = nullptr;

    // Card check.
    QFrame *PanelConf = nullptr;
    QLineEdit *EditConf = nullptr;
    QLabel *LabelVal = nullptr;
    QPushButton *ButtonSaiConf = nullptr;
    std::array<QGroupBox *, 3> GroupConf{};
    std::array<std::array<QLabel *, 21>, 3> NumConf{};   // ca1..ca20, cb.., cc..

    // Winners.
    QFrame *PanelGanha = nullptr;
    QTableView *GridGanha = nullptr;
    QPushButton *SaiGanha = nullptr;
    std::array<QLineEdit *, 21> DBEdit{};   // DBEdit1 .. DBEdit20 on N1 .. N20

    // Lucky spin.
    QFrame *PanelRod = nullptr;
    QPushButton *ButtonNo = nullptr;
    QLabel *ImagemGiro = nullptr;
    std::array<QLabel *, 8> LabelS{};   // LabelS1 .. LabelS7
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // Title picture.
    QFrame *PanelApresenta = nullptr;
    QLineEdit *EditImagemTitulo = nullptr;
    QPushButton *ButtonFilesApresenta = nullptr;
    QPushButton *ButtonLimpaApresenta = nullptr;
    QPushButton *ButtonSaiApresenta = nullptr;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (UnitSorteioLayout.cpp).
    void criaComponentes();
    void criaPainelConf();
    void criaPainelGanha();
    void criaPainelRod();
    void criaPainelApresenta();
    void colocaDecoracao();

    void FormClose();
    void SorteioAutomatico();
    void MostraGiro();
    void GiraDigito(int posicao);

    // The selected prize's record in the prize states, made current (false, with the
    // file named, when the prize states could not be opened).
    bool posicionaPremio();
    // Opens the table when it is closed; false, with its file named, when it cannot (or,
    // when it is held closed, with the reason it is held: the start's own text).
    bool tabelaAberta(kvr::ClientDataSet *tabela);
    // False, once the operator has been told why, when the saved validations could not
    // be read: what needs them (prize selection, card check, spin) does nothing.
    bool validadasLidas();
    // Tells why the saved validations cannot be read.
    void contaSemValidadas(const QString &motivo);
    // The prize selection's work, in the act of the double click.
    void selecionaPremio(AtoDoOperador &ato);
    // Posts the call (or its cancel) of ball n. When its file cannot take it (a full
    // disk) the call stays in the program, kept in the act as `oQue`.
    void gravaChamada(int n, const QString &hora, const QString &oQue, AtoDoOperador &ato);
    // Posts the current prize's new state; kept in the act when its file refuses it.
    void gravaSituacao(const QString &situacao, AtoDoOperador &ato);
    // Shows the act's one box, if it has one to show.
    void mostra(AtoDoOperador &ato);
    void mostraFila();
    // True while the prize that `geracao` stood for is selected and its draw enabled.
    bool sorteioContinua(quint64 geracao) const;
    void encerraAutomatico() { ++m_geracao; }

    sorteio::EstadoSorteio m_estado;
    sorteio::ListaValidadas m_lista;
    QString m_falhaValidadas;   // why the list could not be read at the last activation
    int NumChances = 0;
    int PremioAtual = 0;
    QString NomePremioAtual;
    int PedraDigitada = 0;
    bool PedraPorNumero = false;
    bool ConferindoCartelas = false;
    bool TocaSomFalta1 = true;
    bool TocaSomFim = true;
    std::array<QString, 6> DigitoGiro;   // 1..5 the digits, 0 the check digit
    quint64 m_geracao = 0;
    bool m_automatico = false;
    bool m_girando = false;
    bool m_voltandoDaPrevia = false;
};

extern TFormSorteio *FormSorteio;
