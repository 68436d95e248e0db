#include "windows/InstallWindows.h"

#include "login/FormLogin.h"
#include "login/WindowRows.h"
#include "windows/WindowRowsList.h"

namespace windows {

void installWindows(login::FormLogin& loginWindow)
{
    login::installWindowRows(loginWindow);
    installFeatureWindowRows();
}

std::unique_ptr<login::FormLogin> openLoginWindow()
{
    auto window = std::make_unique<login::FormLogin>(nullptr, login::FormLogin::Load::Later);
    installWindows(*window);
    window->load();
    window->show();
    return window;
}

} // namespace windows
