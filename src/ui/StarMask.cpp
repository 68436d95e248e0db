/*
 * Puts a line edit in password mode and gives it a proxy style that changes only the mask
 * character.
 */
#include "ui/StarMask.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace ui {
namespace {
class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};
} // namespace

void maskAsPassword(QLineEdit* box)
{
    if (!box)
        return;
    box->setEchoMode(QLineEdit::Password);
    auto* style = new StarStyle;
    // setStyle does not take ownership, so without a parent the style would outlive the box.
    style->setParent(box); // goes with the box
    box->setStyle(style);
}

} // namespace ui
