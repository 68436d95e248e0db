/*
 * Joins the window libraries together at program start. Each library writes its own rows into
 * shared tables, and openLoginWindow makes sure this has happened before the first window loads.
 */
#include "windows/InstallWindows.h"

#include "backup/WindowRows.h"
#include "bin/WindowRows.h"
#include "editors/accounts/AccountEditors.h"
#include "editors/personal/PersonalEditors.h"
#include "export/WindowRows.h"
#include "guard/WindowRows.h"
#include "health/WindowRows.h"
#include "login/FormLogin.h"
#include "login/WindowRows.h"
#include "manage/ManageWindow.h"
#include "quickfind/WindowRows.h"
#include "search/WindowRows.h"
#include "sync/WindowRows.h"
#include "transfer/WindowRows.h"
#include "views/WindowRows.h"

namespace windows {

void installWindows(login::FormLogin& loginWindow)
{
    login::installWindowRows(loginWindow);
    editors::installWindowRows();
    editors::personal::installWindowRows();
    manage::installWindowRows();
    search::installWindowRows();
    views::installWindowRows();
    account_export::installWindowRows();
    transfer::installWindowRows();
    folder_sync::installWindowRows();
    backup::installWindowRows();
    guard::installWindowRows();
    quickfind::installWindowRows();
    bin::installWindowRows();
    health::installWindowRows();
}

std::unique_ptr<login::FormLogin> openLoginWindow()
{
    // Load::Later makes the window without loading it, so that the hooks can be given a reference
    // to it first; load() is then called by hand.
    auto window = std::make_unique<login::FormLogin>(nullptr, login::FormLogin::Load::Later);
    installWindows(*window);
    window->load();
    window->show();
    // The caller becomes the owner. Moving the pointer doesn't move the window, so the hooks'
    // reference stays good.
    return window;
}

} // namespace windows
