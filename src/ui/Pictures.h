#pragma once
// The program's own pictures, painted at run time: the main window's background,
// the bevelled bar behind caption panels and panel buttons, the glyphs of the
// "Continua", "Sai" and "Limpar imagem" buttons, and the advert of the card artwork
// service.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

namespace Pictures {

// Size of the main window's background picture.
inline constexpr QSize kMenuBackgroundSize{1121, 743};

// The main window's background: a bingo hall theme with a light plate where the
// five entries stand (290..846 across, 315..680 down).
QImage menuBackground();

// A bar with a raised bevel, as caption panels and panel buttons carry it.
QImage bevelBar(const QSize &size, const QColor &base = QColor(0, 102, 153));

// 24 x 24 button glyphs.
QImage glyphContinua();   // a green tick
QImage glyphSai();        // a red door with an arrow
QImage glyphLimpa();      // a picture and an eraser
QIcon iconContinua();
QIcon iconSai();
QIcon iconLimpa();

// The advert card of the personalised card service (stretched by its image box).
QImage advertCard(const QSize &size = QSize(738, 300));

} // namespace Pictures
