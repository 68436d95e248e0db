#pragma once

#include <QColor>

namespace ui {

// Colours are kept as the settings store them, &HBBGGRR: blue in the high byte, red low.
QColor fromBgr(quint32 bgr);
quint32 toBgr(const QColor& colour);

// Black text reads on every scheme colour but the darkest ones ("Hitam"), which take white.
bool isVeryDarkColour(const QColor& colour);
QColor readableTextOn(const QColor& back);

} // namespace ui
