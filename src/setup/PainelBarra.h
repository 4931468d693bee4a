#pragma once
// Caption panels and panels used as buttons of the set-up and validation windows:
// the caption shows over a bevelled bar picture, which is a picture label of its own
// (named Image + the panel's suffix) laid under the panel with the panel's bounds.
#include "ui/Widgets.h"

#include <QColor>

class QLabel;

// A caption panel; clicks reach it (and its clicked() signal) through the caption.
class PainelBarra : public ClickableLabel {
    Q_OBJECT
public:
    PainelBarra(const char *name, const QString &caption, QWidget *parent);
};

// The bar colours of the layouts.
inline const QColor kBarraLaranja(255, 128, 0);
inline const QColor kBarraAmarela(240, 200, 40);
inline const QColor kBarraVerde(0, 140, 70);

// Makes the panel's font smaller, where needed, until each word of its caption fits
// its width (a font without Tahoma's narrow letters would cut a word).
void cabeNoPainel(QWidget *panel);

// Makes the picture label `name` under the panel, with the panel's bounds and a bar
// of the colour stretched over it.
QLabel *poeBarra(QWidget *panel, const char *name, const QColor &colour);

