#include "setup/PainelBarra.h"

#include "ui/Pictures.h"

#include <QFontMetrics>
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


void cabeNoPainel(QWidget *panel)
{
    auto *label = qobject_cast<QLabel *>(panel);
    if (!label)
        return;
    const int largura = panel->width() - 8;
    QFont font = panel->font();
    auto cabe = [&] {
        const QFontMetrics metrics(font);
        for (const QString &palavra : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(palavra) > largura)
                return false;
        return true;
    };
    while (font.pixelSize() > 8 && !cabe())
        font.setPixelSize(font.pixelSize() - 1);
    panel->setFont(font);
}
