#include "backup/WindowRows.h"

#include "backup/AutoBackup.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormGabungkanCadangan.h"
#include "backup/FormPulihkanData.h"
#include "backup/WindowParts.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/Language.h"
#include "core/MenuEntries.h"
#include "core/SessionService.h"
#include "core/WindowHooks.h"
#include "desktop/MessageBox.h"

#include <optional>

namespace backup {

namespace {
// Runs `backup` on the worker under a cancellable progress over `owner` and waits for it; a
// failure is shown over `owner` with `goesOn` (what continues regardless).
void runAutomatic(QWidget* owner, const AutomaticBackup& backup, const ui::Phrase& goesOn)
{
    constexpr ui::Phrase title{"Cadangan Otomatis", "Automatic Backup"};
    common::WorkProgress progress(owner, core::say(title),
                                core::say({"Membuat cadangan otomatis...", "Making the automatic backup..."}),
                                core::say({"&Batal", "&Cancel"}), parts::kShowProgressAfterMs);
    progress.setObjectName(QStringLiteral("progressKerja"));
    // A job that threw something else has had its error shown: nothing more to say then.
    const std::optional<std::optional<BackupError>> failure = common::runAndWait(owner, [backup, job = progress.job()] {
        std::optional<BackupError> error;
        try {
            backup.run(job->part(0, 1000));
        } catch (const BackupError& e) {
            error = e;
        }
        return error;
    });
    progress.hide();
    if (failure && *failure)
        platform::MessageBox::exclamation(owner, core::say(title), core::say(goesOn).arg((*failure)->text()));
}
} // namespace

void runAtLogOut(QWidget* owner)
{
    // Gathered here; the digest of the records, the snapshot and the file on the worker, under a
    // cancellable progress (a cancel writes nothing and the log-out goes on). The log-out waits.
    runAutomatic(owner, AutomaticBackup::atLogOut(),
                 {"Cadangan otomatis tidak dapat dibuat; Log Out tetap berjalan.\n%1",
                  "The automatic backup could not be made; the Log Out goes on.\n%1"});
}

void runBeforeSealing(QWidget* owner)
{
    // The records as they were, whatever changed since the last one, when automatic backups are on.
    const BackupSettings settings = loadBackupSettings();
    if (!settings.automatic)
        return;
    std::optional<AutomaticBackup> backup;
    try {
        backup = AutomaticBackup::now(settings, BackupKind::Automatic);
    } catch (const BackupError& error) {
        platform::MessageBox::exclamation(owner, core::say({"Cadangan Otomatis", "Automatic Backup"}), error.text());
        return;
    }
    runAutomatic(owner, *backup,
                 {"Cadangan otomatis tidak dapat dibuat; enkripsi data tetap berjalan.\n%1",
                  "The automatic backup could not be made; the encryption of the data goes on.\n%1"});
}

void installWindowRows()
{
    constexpr ui::Phrase kRestore{"Pulihkan Data...", "Restore Data..."};
    core::addMenuEntry({.name = "menuCadangkanData",
                        .caption = {"Cadangkan Data...", "Back Up Data..."},
                        .onMain = &FormCadangkanData::showWindow});
    core::addMenuEntry({.name = "menuPulihkanData",
                        .caption = kRestore,
                        .onMain = &FormPulihkanData::showWindow});
    core::addMenuEntry({.name = "menuGabungkanCadangan",
                        .caption = {"Gabungkan dari Cadangan...", "Merge from Backup..."},
                        .onMain = &FormGabungkanCadangan::showWindow});
    // Before anybody logs in (a new computer): from the login window, and from the account
    // window that comes first when there is no account yet.
    for (const core::MenuWindow window : {core::MenuWindow::Login, core::MenuWindow::NewAccount})
        core::addMenuEntry({.name = "menuPulihkanData",
                            .caption = kRestore,
                            .window = window,
                            .needsSession = false,
                            .onOwner = &FormPulihkanData::showAtLogin});
    // The automatic backup at the log-out is its part in the session.
    struct AutomaticBackupAtLogOut final : core::SessionService {
        void loggingOut(QWidget* owner) override { runAtLogOut(owner); }
    };
    static AutomaticBackupAtLogOut atLogOut;
    core::addSessionService(atLogOut, core::ServiceRank::AutomaticBackup);
    core::windowHooks().backupBeforeSealing = &runBeforeSealing;
}

} // namespace backup
