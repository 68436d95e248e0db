#pragma once
// What a person sees of a button's picture: that it draws, and that it and the caption fit inside
// the button's padding. Header-only.

#include "ui/ThemedButton.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

namespace testsupport {

// Why the button's picture does not show whole beside or above its whole caption, or "" when
// it does.
inline QString pictureFault(ui::ThemedButton* button)
{
    button->ensurePolished();
    const QSize picture = button->iconSize();
    if (button->icon().pixmap(picture).isNull())
        return QStringLiteral("%1: no picture").arg(button->objectName());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = picture;
    const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    const QSize caption(metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))), metrics.height());
    // Above: the button's own drawing leaves 2 pixels between the two; beside: the style's 4.
    // Beside, the caption's height is the button's business, not the picture's.
    const QSize needed =
        button->picturePlace() == ui::ThemedButton::PicturePlace::AboveCaption
            ? QSize(std::max(picture.width(), caption.width()), picture.height() + 2 + caption.height())
            : QSize(picture.width() + 4 + caption.width(), picture.height());
    if (needed.width() > inside.width() || needed.height() > inside.height())
        return QStringLiteral("%1 \"%2\": picture and caption need %3 x %4, the button has %5 x %6 inside")
            .arg(button->objectName(), button->text())
            .arg(needed.width())
            .arg(needed.height())
            .arg(inside.width())
            .arg(inside.height());
    return {};
}

} // namespace testsupport
