#include "setup/UnitExt.h"

#include "core/UnitDM.h"

#include <QLabel>
#include <QLineEdit>

TFormExt *FormExt = nullptr;

TFormExt::TFormExt(QWidget *parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FormExt"));
    setWindowTitle(QStringLiteral("Cadastro da extração"));
    setModal(true);
    resize(640, 420);

    auto *labelNP = new QLabel(QStringLiteral("Prêmio"), this);
    labelNP->setGeometry(24, 24, 120, 18);
    EditNP = new QLineEdit(this);
    EditNP->setObjectName(QStringLiteral("EditNP"));
    EditNP->setGeometry(24, 44, 60, 24);
    EditNP->setEnabled(false);

    auto *labelNome = new QLabel(QStringLiteral("Descrição"), this);
    labelNome->setGeometry(100, 24, 200, 18);
    EditNomePremio = new QLineEdit(this);
    EditNomePremio->setObjectName(QStringLiteral("EditNomePremio"));
    EditNomePremio->setGeometry(100, 44, 420, 24);

    // The data module exists before this window at start-up.
    if (DM)
        connect(DM, &TDM::prizeShown, this, &TFormExt::MostraPremio);
}

void TFormExt::MostraPremio(const QVariant &premio, const QVariant &nomePremio)
{
    if (!premio.isNull())
        EditNP->setText(QString::number(premio.toInt()));
    if (!nomePremio.isNull())
        EditNomePremio->setText(nomePremio.toString());
}
