#include "backup/WindowRows.h"

#include "backup/AutoBackup.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormPulihkanData.h"
#include "backup/WindowParts.h"
#include "core/Language.h"
#include "core/WindowHooks.h"
#include "core/WorkProgress.h"
#include "core/Worker.h"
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
    core::WindowHooks& hooks = core::windowHooks();
    hooks.backupWindow = &FormCadangkanData::showWindow;
    hooks.restoreWindow = &FormPulihkanData::showWindow;
    hooks.restoreAtLogin = &FormPulihkanData::showAtLogin;
    hooks.atLogOut = &runAtLogOut;
}

} // namespace backup
