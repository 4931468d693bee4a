#pragma once
// Caption panels and panels used as buttons of the set-up and validation windows:
// the caption shows over a bevelled bar picture, which is a picture label of its own
// (named Image + the panel's suffix) laid under the panel with the panel's bounds.
#include "ui/Widgets.h"

#include <QColor>

// A caption panel; clicks reach it (and its clicked() signal) through the caption.
class PainelBarra final : public ClickableLabel {
    Q_OBJECT
public:
    PainelBarra(const char *name, const QString &caption, QWidget *parent);
};

// A caption panel at the geometry in the font, with the picture label `imageName`
// under it carrying a bar of the colour. The font is made smaller, where needed,
// until each word of the caption fits the panel's width (a font without Tahoma's
// narrow letters would cut a word).
PainelBarra *painelBarra(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                         const QFont &font, const char *imageName, const QColor &bar);
