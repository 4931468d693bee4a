// The report window's controls (client area 1014 x 606, Tahoma).
#include "reports/UnitRel.h"

#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"
#include "platform/FieldBinding.h"
#include "reports/Controles.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace controles;

void TFormRel::criaLayout()
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setFixedSize(1014, 606);
    move(0, 0);

    Label1 = rotulo(this, QStringLiteral("Prêmios"), QRect(12, 8, 300, 18), "Label1");
    GridPremios = new QTableView(this);
    GridPremios->setObjectName(QStringLiteral("GridPremios"));
    GridPremios->setGeometry(12, 28, 480, 250);
    kvr::bindGrid(GridPremios, TableSort,
                  {{QStringLiteral("Premio"), QStringLiteral("Prêmio"), 60, Qt::AlignCenter},
                   {QStringLiteral("NomePremio"), QStringLiteral("Descrição"), 380}});

    LabelG = rotulo(this, QStringLiteral("Ganhadores"), QRect(510, 8, 480, 18), "LabelG");
    GridGanha = new QTableView(this);
    GridGanha->setObjectName(QStringLiteral("GridGanha"));
    GridGanha->setGeometry(510, 28, 490, 250);
    kvr::bindGrid(GridGanha, TableGanha,
                  {{QStringLiteral("Numero"), QStringLiteral("Cartela"), 160, Qt::AlignCenter},
                   {QStringLiteral("Lote"), QStringLiteral("Lote"), 100, Qt::AlignCenter},
                   {QStringLiteral("Lan"), QStringLiteral("Ordem"), 100, Qt::AlignCenter}});

    auto *painel = controles::painel(this, "Panel1", QRect(12, 290, 600, 306));
    Panel1 = painel;
    LabelPremio = rotulo(painel, QStringLiteral("Ganhador do"), QRect(10, 6, 300, 20), "LabelPremio");
    LabelCartela = rotulo(painel, QStringLiteral("Cartela "), QRect(320, 6, 270, 20), "LabelCartela");
    const char *const campos[6] = {"Nome", "Fone", "Endereco", "Bairro", "Cidade", "Vendedor"};
    const char *const titulos[6] = {"Nome", "Fone", "Endereço", "Bairro", "Cidade", "Vendedor"};
    const int larguras[6] = {60, 60, 40, 30, 30, 30};
    for (int i = 0; i < 6; ++i) {
        rotulo(painel, QString::fromUtf8(titulos[i]), QRect(10, 30 + 40 * i, 200, 16))
            ->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        DBEdit[i] = new QLineEdit(painel);
        DBEdit[i]->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        DBEdit[i]->setGeometry(10, 46 + 40 * i, 8 * larguras[i] + 20, 22);
        kvr::bindEditable(DBEdit[i], TableGanha, QString::fromLatin1(campos[i]));
    }
    BitBtn1 = botao(painel, "BitBtn1", QStringLiteral("Salva"), QRect(490, 268, 100, 30));
    ButtonEmite = botao(this, "ButtonEmite", QStringLiteral("Emite o relatório"), QRect(640, 300, 180, 60));
}
