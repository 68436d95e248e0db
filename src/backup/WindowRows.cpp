#include "backup/WindowRows.h"

#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormPulihkanData.h"
#include "core/Language.h"
#include "core/LogOutParticipants.h"
#include "core/MenuEntries.h"
#include "platform/MessageBox.h"
#include "ui/WaitCursor.h"

namespace backup {

void runAtLogOut(QWidget* owner)
{
    try {
        const ui::WaitCursor waiting;
        backUpAtLogOut();
    } catch (const BackupError& error) {
        platform::MessageBox::exclamation(
            owner, core::byLanguage(QStringLiteral("Cadangan Otomatis"), QStringLiteral("Automatic Backup")),
            core::byLanguage(QStringLiteral("Cadangan otomatis tidak dapat dibuat; Log Out tetap berjalan.\n%1"),
                             QStringLiteral("The automatic backup could not be made; the Log Out goes on.\n%1"))
                .arg(error.text()));
    }
}

void installWindowRows()
{
    constexpr ui::Phrase kRestore{"Pulihkan Data...", "Restore Data..."};
    core::addMenuEntry({.name = "menuCadangkanData",
                        .caption = {"Cadangkan Data...", "Back Up Data..."},
                        .after = "menuEksporData",
                        .onMain = &FormCadangkanData::showWindow});
    core::addMenuEntry({.name = "menuPulihkanData",
                        .caption = kRestore,
                        .after = "menuCadangkanData",
                        .onMain = &FormPulihkanData::showWindow});
    // Before anybody logs in (a new computer): from the login window, and from the account
    // window that comes first when there is no account yet.
    struct Place {
        core::MenuWindow window;
        const char* menu;
        const char* after;
    };
    for (const Place& place : {Place{core::MenuWindow::Login, "menuMenu", "menuBuatAkunBaru"},
                               Place{core::MenuWindow::NewAccount, "menuTersembunyi", nullptr}})
        core::addMenuEntry({.name = "menuPulihkanData",
                            .caption = kRestore,
                            .window = place.window,
                            .menu = place.menu,
                            .after = place.after,
                            .needsSession = false,
                            .onOwner = &FormPulihkanData::showAtLogin});
    core::addLogOutParticipant("automaticBackup", &runAtLogOut);
}

} // namespace backup
