#include "backup/WindowRows.h"

#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormPulihkanData.h"
#include "core/Language.h"
#include "core/WindowHooks.h"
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
    core::WindowHooks& hooks = core::windowHooks();
    hooks.backupWindow = &FormCadangkanData::showWindow;
    hooks.restoreWindow = &FormPulihkanData::showWindow;
    hooks.restoreAtLogin = &FormPulihkanData::showAtLogin;
    hooks.atLogOut = &runAtLogOut;
}

} // namespace backup
