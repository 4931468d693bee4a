#include "setup/PainelBarra.h"

#include "ui/Pictures.h"


#include <QLabel>
#include <QPixmap>

PainelBarra::PainelBarra(const char *name, const QString &caption, QWidget *parent)
    : ClickableLabel(caption, parent)
{
    setObjectName(QString::fromLatin1(name));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

QLabel *poeBarra(QWidget *panel, const char *name, const QColor &colour)
{
    auto *image = new QLabel(panel->parentWidget());
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(panel->geometry());
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(Pictures::bevelBar(QSize(300, 70), colour)));
    image->setVisible(panel->isVisibleTo(panel->parentWidget()));
    image->stackUnder(panel);
    return image;
}

