// The report window's controls (client area 1014 x 606, Tahoma).
#include "reports/UnitRel.h"

#include "platform/ClientDataSet.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/FieldBinding.h"
#include "ui/FormBuilder.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

void TFormRel::criaLayout()
{
    setFont(ui::tahoma(11));
    // The window size is fixed, and every control below sits at an absolute position inside it.
    setFixedSize(1014, 606);
    move(0, 0);

    Label1 = ui::label(this, QStringLiteral("Prêmios"), QRect(12, 8, 300, 18), "Label1");
    GridPremios = ui::grid(this, "GridPremios", QRect(12, 28, 480, 250));
    kvr::bindGrid(GridPremios, TableSort,
                  {{campo::kPremio, QStringLiteral("Prêmio"), 60, Qt::AlignCenter},
                   {campo::kNomePremio, QStringLiteral("Descrição"), 380}});

    LabelG = ui::label(this, QStringLiteral("Ganhadores"), QRect(510, 8, 480, 18), "LabelG");
    GridGanha = ui::grid(this, "GridGanha", QRect(510, 28, 490, 250));
    kvr::bindGrid(GridGanha, TableGanha,
                  {{campo::kNumero, QStringLiteral("Cartela"), 160, Qt::AlignCenter},
                   {campo::kLote, QStringLiteral("Lote"), 100, Qt::AlignCenter},
                   {campo::kLan, QStringLiteral("Ordem"), 100, Qt::AlignCenter}});

    Panel1 = ui::panel(this, "Panel1", QRect(12, 290, 600, 306));
    LabelPremio = ui::label(Panel1, QStringLiteral("Ganhador do"), QRect(10, 6, 300, 20), "LabelPremio");
    LabelCartela = ui::label(Panel1, QStringLiteral("Cartela "), QRect(320, 6, 270, 20), "LabelCartela");
    const char *const titulos[6] = {"Nome", "Fone", "Endereço", "Bairro", "Cidade", "Vendedor"};
    const QList<kvr::FieldDef> campos = arquivos::Ganha::campos();
    for (int i = 0; i < 6; ++i) {
        // kDetalhes picks edit i's field from the winners file's field list, so the titles, the
        // edits and the bound fields follow one order: Nome, Fone, Endereço, Bairro, Cidade,
        // Vendedor.
        const kvr::FieldDef &def = campos[kDetalhes[i]];   // as wide as its text
        // Rows are 40 pixels apart, with each edit 16 pixels below its label; the labels are named
        // Label5 to Label10.
        ui::label(Panel1, QString::fromUtf8(titulos[i]), QRect(10, 30 + 40 * i, 200, 16),
                  QStringLiteral("Label%1").arg(5 + i));
        DBEdit[i] = ui::edit(Panel1, QStringLiteral("DBEdit%1").arg(i + 1),
                             QRect(10, 46 + 40 * i, 8 * def.size + 20, 22));
        kvr::bindEditable(DBEdit[i], TableGanha, def.name);
    }
    // "Salva" sits inside Panel1, while "Emite o relatório" is placed on the window itself.
    BitBtn1 = ui::button(Panel1, "BitBtn1", QStringLiteral("Salva"), QRect(490, 268, 100, 30));
    ButtonEmite = ui::button(this, "ButtonEmite", QStringLiteral("Emite o relatório"), QRect(640, 300, 180, 60));
}
