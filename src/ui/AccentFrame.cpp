#include "ui/AccentFrame.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace ui {

void AccentFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.textColor = captionColour_; // styles take the caption colour from here or from the palette
    option.palette.setColor(QPalette::WindowText, captionColour_);
    QFont caption = font();
    caption.setItalic(true);
    painter.setFont(caption);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

} // namespace ui
