/*
 * Converts colours to and from packed BGR numbers, and picks black or white text by weighted
 * brightness.
 */
#include "ui/Colours.h"

namespace ui {

bool isVeryDarkColour(const QColor& c)
{
    // Pure blue weighs about 18 and counts as very dark; pure red, about 54, does not.
    return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue() < 40;
}

QColor readableTextOn(const QColor& back)
{
    return isVeryDarkColour(back) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 toBgr(const QColor& colour)
{
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

} // namespace ui
