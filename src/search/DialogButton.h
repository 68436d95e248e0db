#pragma once

#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

namespace search {

// A push button of the two dialogs in the designed look, at least
// `widthTwips` wide: wider where the stand-in for the narrow design font needs it.
inline ui::ThemedButton* dialogButton(const char* name, int widthTwips)
{
    auto* b = ui::designedButton(name);
    b->setFixedHeight(ui::twipsToPixels(375));
    b->setMinimumWidth(ui::twipsToPixels(widthTwips));
    return b;
}

} // namespace search
