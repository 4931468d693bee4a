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

namespace {

// Makes the panel's font smaller, where needed, until each word of its caption fits
// its width.
void cabeNoPainel(QLabel *panel)
{
    const int largura = panel->width() - 8;
    QFont font = panel->font();
    auto cabe = [&] {
        const QFontMetrics metrics(font);
        for (const QString &palavra : panel->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(palavra) > largura)
                return false;
        return true;
    };
    while (font.pixelSize() > 8 && !cabe())
        font.setPixelSize(font.pixelSize() - 1);
    panel->setFont(font);
}

// Makes the picture label `name` under the panel, with the panel's bounds and a bar
// of the colour stretched over it.
void poeBarra(QWidget *panel, const char *name, const QColor &colour)
{
    auto *image = new QLabel(panel->parentWidget());
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(panel->geometry());
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(Pictures::bevelBar(QSize(300, 70), colour)));
    image->setVisible(panel->isVisibleTo(panel->parentWidget()));
    image->stackUnder(panel);
}

} // namespace

PainelBarra *painelBarra(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                         const QFont &font, const char *imageName, const QColor &bar)
{
    auto *panel = new PainelBarra(name, caption, parent);
    panel->setGeometry(geometry);
    panel->setFont(font);
    cabeNoPainel(panel);
    poeBarra(panel, imageName, bar);
    return panel;
}
