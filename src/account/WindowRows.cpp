#include "account/WindowRows.h"

#include "account/FormGantiPassword.h"
#include "core/MenuEntries.h"

namespace account {

void installWindowRows()
{
    core::addMenuEntry({.name = "menuGantiPasswordLogin",
                        .caption = {"Ganti Password Login...", "Change Login Password..."},
                        .onMain = &FormGantiPassword::showWindow});
}

} // namespace account
