#pragma once
// The colours the windows name, once: the classic desktop's standard and system
// colours the layouts were drawn in, and the colours of the bevelled bars behind
// caption panels and panel buttons.
#include <QColor>

namespace ui {

inline constexpr QColor kBtnFace(240, 240, 240);
inline constexpr QColor kBtnShadow(160, 160, 160);
inline constexpr QColor kGradientActiveCaption(185, 209, 234);
inline constexpr QColor kCream(255, 251, 240);
inline constexpr QColor kMoneyGreen(192, 220, 192);
inline constexpr QColor kSilver(192, 192, 192);
inline constexpr QColor kTeal(0, 128, 128);
inline constexpr QColor kNavy(0, 0, 128);
inline constexpr QColor kPurple(128, 0, 128);
inline constexpr QColor kMaroon(128, 0, 0);
inline constexpr QColor kOlive(128, 128, 0);
inline constexpr QColor kRed(255, 0, 0);
inline constexpr QColor kYellow(255, 255, 0);

inline constexpr QColor kBarraAzul(0, 102, 153);
inline constexpr QColor kBarraLaranja(255, 128, 0);
inline constexpr QColor kBarraAmarela(240, 200, 40);
inline constexpr QColor kBarraVerde(0, 140, 70);

} // namespace ui
