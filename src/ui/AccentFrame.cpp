#include "ui/AccentFrame.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace ui {

void AccentFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QColor red(0xFF, 0x00, 0x00);
    option.textColor = red; // styles take the caption colour from here or from the palette
    option.palette.setColor(QPalette::WindowText, red);
    QFont caption = font();
    caption.setItalic(true);
    painter.setFont(caption);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

} // namespace ui
