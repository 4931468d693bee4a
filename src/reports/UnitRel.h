#pragma once
// The report window "Relatório de sorteio": the prizes drawn and their winners, the
// winners' personal data typed into each prize's winners file, and the draw report.
#include "ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kvr {
class ClientDataSet;
class DataSource;
}

class TFormRel : public Form {
    Q_OBJECT
public:
    explicit TFormRel(QWidget *parent = nullptr);
    ~TFormRel() override;

    kvr::ClientDataSet *TableSort = nullptr;     // "c:sorteio.cds", read only
    kvr::ClientDataSet *TableGanha = nullptr;    // the current prize's winners file
    kvr::ClientDataSet *TableTodosG = nullptr;   // "c:TodosG.cds"
    kvr::DataSource *DataSort = nullptr;
    kvr::DataSource *DataGanha = nullptr;

    // Handlers.
    void TableSortAfterScroll();
    void TableGanhaAfterScroll();
    void BitBtn1Click();
    void ButtonEmiteClick();
    void FormClose();

    QLabel *Label1 = nullptr;
    QTableView *GridPremios = nullptr;
    QLabel *LabelG = nullptr;
    QTableView *GridGanha = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *LabelPremio = nullptr;
    QLabel *LabelCartela = nullptr;
    QLineEdit *DBEdit[6] = {};
    QPushButton *BitBtn1 = nullptr;
    QPushButton *ButtonEmite = nullptr;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void criaLayout();
    // Posts the winner being edited; a failure is shown and the typed data stay.
    bool postaGanhador();
    void fechaGanha();
    void semGanhador();
    void montaTodosG();

    bool m_gravacaoPendente = false;   // a winner posted whose file write failed
};

extern TFormRel *FormRel;

// The winners file of a prize: "c:ganha" + n + ".cds".
QString ArquivoGanhadores(int premio);
