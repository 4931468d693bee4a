#pragma once
// The report window "Relatório de sorteio": the prizes drawn and their winners, the
// winners' personal data typed into each prize's winners file, and the draw report.
#include "core/ArquivosDeDados.h"
#include "platform/FailureText.h"
#include "ui/Form.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kvr {
class ClientDataSet;
class DataSource;
}

class AtoDoOperador;
class TFormRel final : public Form {
    Q_OBJECT
public:
    explicit TFormRel(QWidget *parent = nullptr);
    ~TFormRel() override;

    kvr::ClientDataSet *TableSort = nullptr;     // the prize states, read only
    // The current prize's winners, the copy the data module's winners unit holds
    // (DM->ganhadores()), in memory with no file of its own: what is typed into it
    // reaches the file only through that unit.
    kvr::ClientDataSet *TableGanha = nullptr;
    kvr::ClientDataSet *TableTodosG = nullptr;   // the report's data
    kvr::DataSource *DataSort = nullptr;
    kvr::DataSource *DataGanha = nullptr;

    // Handlers. Each act of the operator (another prize, another winner, "Salva",
    // "Emite o relatório", closing) writes the winners typed when they differ from
    // their file; a write the disk refuses keeps them (on screen, and in the winners
    // unit until a later chance writes them) and is told in the act's one box.
    void TableSortAfterScroll();
    void TableGanhaAfterScroll();
    void BitBtn1Click();
    void ButtonEmiteClick();
    // Closing: the winner being edited is posted and written; what cannot be written
    // stays kept (the exit asks before it is lost), and the window closes.
    void FormClose();

    QLabel *Label1 = nullptr;
    QTableView *GridPremios = nullptr;
    QLabel *LabelG = nullptr;
    QTableView *GridGanha = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *LabelPremio = nullptr;
    QLabel *LabelCartela = nullptr;
    QLineEdit *DBEdit[6] = {};
    // The winner's details that DBEdit1 .. DBEdit6 show, in that order.
    static constexpr std::array<arquivos::Ganha::Campo, 6> kDetalhes{
        arquivos::Ganha::Nome,   arquivos::Ganha::Fone,   arquivos::Ganha::Endereco,
        arquivos::Ganha::Bairro, arquivos::Ganha::Cidade, arquivos::Ganha::Vendedor};
    QPushButton *BitBtn1 = nullptr;
    QPushButton *ButtonEmite = nullptr;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void criaLayout();
    // Tells what the act has to tell, if anything: the error box for a failure, a
    // notice otherwise.
    void mostra(AtoDoOperador &ato);
    // Posts the winner being edited; an unchanged one just leaves edit mode.
    void assentaEdicao();
    // Hands what was typed in the table to the winners unit, which writes it when it
    // differs from the file; the winners it keeps for other files get their chance
    // too (but at an activation, which comes right after such a chance).
    void gravaGanhadores(AtoDoOperador &ato);
    // "Salva": the winner being edited posted and the winners written (or kept); the
    // winner shown stays in edit mode, ready for more typing.
    void salvaGanhador(AtoDoOperador &ato);
    // The winners shown are written (or kept) and the table closed without writing.
    void fechaGanha(AtoDoOperador &ato);
    // Shows the winners of `premio` as the winners unit holds them (or its file); a
    // prize won (`encerrado`) whose file is gone with nothing held is told.
    void carregaGanhadores(int premio, bool encerrado, AtoDoOperador &ato);
    void semGanhador();
    void montaTodosG(AtoDoOperador &ato);

    int m_premio = 0;           // the prize whose winners TableGanha holds; 0: none
    bool m_abrindo = false;     // TableGanha is being filled or opened
    bool m_ativando = false;    // FormActivate runs
};

extern TFormRel *FormRel;
