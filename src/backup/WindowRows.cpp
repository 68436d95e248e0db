#include "backup/WindowRows.h"

#include "backup/AutoBackup.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormPulihkanData.h"
#include "backup/WindowParts.h"
#include "core/Language.h"
#include "core/LogOutParticipants.h"
#include "core/MenuEntries.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "platform/MessageBox.h"

#include <QEventLoop>
#include <optional>

namespace backup {

void runAtLogOut(QWidget* owner)
{
    constexpr ui::Phrase title{"Cadangan Otomatis", "Automatic Backup"};
    // Gathered here; the digest of the records, the snapshot and the file on the worker, under a
    // cancellable progress (a cancel writes nothing and the log-out goes on). The log-out waits.
    const AutomaticBackup backup = AutomaticBackup::atLogOut();
    core::WorkProgress progress(owner, core::say(title),
                                core::say({"Membuat cadangan otomatis...", "Making the automatic backup..."}),
                                core::say({"&Batal", "&Cancel"}), parts::kShowProgressAfterMs);
    progress.setObjectName(QStringLiteral("progressKerja"));
    std::optional<BackupError> failure;
    QEventLoop waiting;
    core::Worker worker(owner);
    worker.start(
        [backup, job = progress.job()] {
            std::optional<BackupError> error;
            try {
                backup.run(job->part(0, 1000));
            } catch (const BackupError& e) {
                error = e;
            }
            return error;
        },
        [&failure, &waiting](const std::optional<BackupError>& error) {
            failure = error;
            waiting.quit();
        });
    if (worker.isBusy())
        waiting.exec();
    progress.hide();
    if (failure)
        platform::MessageBox::exclamation(
            owner, core::say(title),
            core::say({"Cadangan otomatis tidak dapat dibuat; Log Out tetap berjalan.\n%1",
                       "The automatic backup could not be made; the Log Out goes on.\n%1"})
                .arg(failure->text()));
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
