/*
 * Reads the language setting as 1 or 0; anything but 1 counts as 0.
 */
#include "core/Language.h"

#include "core/MainSettings.h"

namespace core {

int UiLanguage()
{
    return MainSettings::instance().value(Setting::cmbBahasa) == 1 ? 1 : 0;
}

} // namespace core
