/*
 * Fills two of the shared window hooks, one bringing the existing login window back to the front
 * with its language and remembered values refreshed, the other showing the log-out box.
 */
#include "login/WindowRows.h"

#include "core/WindowHooks.h"
#include "login/FormLogOut.h"
#include "login/FormLogin.h"

namespace login {

void installWindowRows(FormLogin& loginWindow)
{
    core::WindowHooks& hooks = core::windowHooks();
    hooks.loginWindow = [&loginWindow] {
        loginWindow.followLanguage(); // the session may have switched it
        loginWindow.takeRememberedAgain();
        loginWindow.show();
        loginWindow.raise();
        loginWindow.activateWindow();
    };
    hooks.logOutBox = &FormLogOut::showBox;
}

} // namespace login
