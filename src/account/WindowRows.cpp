/*
 * Registers two entries for the main window's menu, each with a name, an Indonesian and an English
 * caption, and the call that opens its window.
 */
#include "account/WindowRows.h"

#include "account/FormAkunSaya.h"
#include "account/FormGantiPassword.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"

namespace account {

void installWindowRows()
{
    core::addMenuEntry({.name = "menuGantiPasswordLogin",
                        .caption = {"Ganti Password Login...", "Change Login Password..."},
                        .onMain = &FormGantiPassword::showWindow});
    // Wrapped in a lambda because this showWindow takes the port's window, not the port itself.
    core::addMenuEntry({.name = "menuAkunSaya",
                        .caption = {"Akun Saya...", "My Account..."},
                        .onMain = [](core::MainWindowPort& main) { FormAkunSaya::showWindow(main.portWindow()); }});
}

} // namespace account
