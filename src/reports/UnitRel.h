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

class RecusasDeGravacao;
class TFormRel final : public Form {
    Q_OBJECT
public:
    explicit TFormRel(QWidget *parent = nullptr);
    ~TFormRel() override;

    kvr::ClientDataSet *TableSort = nullptr;     // the prize states, read only
    kvr::ClientDataSet *TableGanha = nullptr;    // the current prize's winners file
    kvr::ClientDataSet *TableTodosG = nullptr;   // the report's data
    kvr::DataSource *DataSort = nullptr;
    kvr::DataSource *DataGanha = nullptr;

    // Handlers.
    void TableSortAfterScroll();
    void TableGanhaAfterScroll();
    void BitBtn1Click();
    void ButtonEmiteClick();
    // Closing: the winner being edited is posted and the winners file written. When
    // it cannot be written the operator chooses between staying, with the typed data
    // on screen to be saved once the disk allows, and closing without them. False
    // keeps the window open.
    bool FormClose();
    // Says why the typed data could not be written and what to do about its cause,
    // and asks whether to close anyway; true when the operator chooses to close
    // losing them.
    bool fechaSemGravar(const RecusasDeGravacao &recusa);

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
    // Posts the winner being edited (an unchanged one just leaves edit mode) and
    // writes what an earlier failure left unwritten. Throws kvr::Error when
    // the file cannot be written: the data stay in the table and on screen.
    void gravaGanhador();
    // The same from "Salva" and the report: a failure is shown and the typed data stay.
    bool postaGanhador();
    void fechaGanha();
    void semGanhador();
    void montaTodosG();
};

extern TFormRel *FormRel;
