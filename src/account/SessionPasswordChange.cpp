/*
 * Carries a password change from the open session to the closing message. The session is held
 * first, which hands over its record key; the worker then runs the road, a replaceable function
 * that is login::changeLoginPassword unless another was installed. If nothing changed, the session
 * resumes with the old key, otherwise with the new key and verifier. Only after that do the
 * services, the remembered login, the activity entry and the automatic backups follow, and the
 * closing text gathers what became of them.
 */
#include "account/SessionPasswordChange.h"

#include "backup/BackupReseal.h"
#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/ActivityHistory.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "core/SharedState.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "desktop/MessageBox.h"
#include "login/PasswordChange.h"
#include "login/RememberedLogin.h"

#include <QDir>
#include <optional>

namespace account {
namespace {

constexpr ui::Phrase kTitle{"Ganti Password Login", "Change Login Password"};
const ui::Phrase kChangedEntry{"Password login diganti", "Login password changed"};
// How long the road runs before its progress shows: a small account does not flash it.
constexpr int kShowProgressAfterMs = 300;

// Created on first use and empty until a test sets it; being empty means the real change is used.
PasswordChangeRoad& installedRoad()
{
    static PasswordChangeRoad road;
    return road;
}

// Returned by value, so the worker runs its own copy and a later replacement does not touch a
// change under way.
PasswordChangeRoad road()
{
    return installedRoad() ? installedRoad() : PasswordChangeRoad(&login::changeLoginPassword);
}

// What the road came to on the worker.
struct RoadOutcome {
    login::PasswordChangeResult result;
    std::optional<db::Error> error; // thrown before the commit: nothing changed
};

// The automatic backups of the account's folder sealed again under the new key, on the worker
// under a cancellable progress; none when it could not run (its failure has been shown).
std::optional<backup::ResealResult> resealBackups(QWidget* owner, const QString& userName,
                                                  std::shared_ptr<const crypto::RecordKey> oldKey,
                                                  const login::PasswordChangeResult& result)
{
    common::WorkProgress progress(owner, core::say(kTitle),
                                  core::say({"Mengenkripsi ulang cadangan otomatis dengan password baru...",
                                             "Sealing the automatic backups again under the new password..."}),
                                  core::say({"&Batal", "&Cancel"}), kShowProgressAfterMs);
    progress.setObjectName(QStringLiteral("progressKerja"));
    // The keys, name and verifier are captured rather than read from the session, so the job
    // depends on nothing that may change while it runs.
    auto resealed = common::runAndWait(owner, [userName, oldKey = std::move(oldKey), newKey = result.newKey,
                                               verifier = result.newVerifier, job = progress.job()] {
        return backup::resealAutomaticBackups(userName, *oldKey, *newKey, verifier, job->part(0, 1000));
    });
    progress.hide();
    return resealed;
}

// The closing box's text: what was done, what stays under the old password.
QString closingText(const login::PasswordChangeResult& result, const ChangeChoices& choices,
                    const std::optional<backup::ResealResult>& resealed, login::RememberedReplace remembered)
{
    const int language = core::UiLanguage();
    QStringList lines{core::say({"Password login telah diganti. Semua data akun ini di komputer ini kini dienkripsi "
                                 "dengan password baru.",
                                 "The login password was changed. Everything of this account on this computer is now "
                                 "sealed under the new password."})};
    // With the backups left out, resealed is empty and only this line speaks of them. With 4
    // sealed again and 1 kept, the text instead gives the count 4, then a heading and one line
    // with the path and reason of the fifth.
    if (!choices.resealBackups)
        lines << core::say({"Cadangan otomatis di folder cadangan akun ini tetap dengan password lama.",
                            "The automatic backups in this account's backup folder stay under the old password."});
    if (resealed && !resealed->resealed.isEmpty())
        lines << core::say({"Cadangan otomatis yang kini dengan password baru: %1.",
                            "Automatic backups now under the new password: %1."})
                     .arg(resealed->resealed.size());
    if (resealed && !resealed->kept.isEmpty()) {
        lines << core::say({"Tetap dengan password lama:", "Still under the old password:"});
        for (const backup::ResealResult::Kept& kept : resealed->kept)
            lines << QStringLiteral("- %1: %2").arg(QDir::toNativeSeparators(kept.path), kept.why.in(language));
    }
    lines << core::say(backup::kBackupsElsewhere);
    if (remembered == login::RememberedReplace::Removed)
        lines << core::say({"Password yang diingat untuk login tidak dapat diganti, maka dihapus.",
                            "The remembered login password could not be replaced, so it was removed."});
    // The Indonesian text is used only when the language is 0 and that text exists; otherwise
    // result.unfinished serves, even for Indonesian. If both are empty, no line is added.
    const QString unfinished =
        language == 0 && !result.unfinishedIndonesian.isEmpty() ? result.unfinishedIndonesian : result.unfinished;
    if (!unfinished.isEmpty())
        lines << unfinished;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void setPasswordChangeRoadForTests(PasswordChangeRoad road)
{
    // Registers how to tell that a replacement is installed and how to clear it, so that it can be
    // found and undone from outside.
    core::registerSharedState(
        "PasswordChangeRoad", [] { return bool(installedRoad()); }, [] { installedRoad() = {}; });
    installedRoad() = std::move(road);
}

ChangeOutcome changeSessionPassword(QWidget* owner, const QString& newPassword, const ChangeChoices& choices)
{
    core::Session& session = core::Session::instance();
    if (!session.isLoggedIn() || session.isLocked())
        return ChangeOutcome::Failed;
    // Asked before the session is held, so unsaved typing stays as it is and nothing has to be
    // resumed.
    if (common::SessionLock::anyTypedWork()) {
        platform::MessageBox::exclamation(
            owner, core::say(kTitle),
            core::say({"Password login belum diganti: simpan atau batalkan dulu data yang sedang Anda ketik.",
                       "The login password was not changed: save or cancel what you are typing first."}));
        return ChangeOutcome::Cancelled;
    }
    const core::MainWindowPort* main = core::mainWindowOf(owner);
    // Both the typed and the stored user name go to the remembered login later; the typed one is
    // empty when there is no main window.
    const QStringList names{main ? main->typedUserName() : QString(), session.userName()};
    // The old key stays null until the hold below yields it. The password is a private copy
    // because the worker wipes it, while newPassword is still needed for the remembered login.
    login::PasswordChangeRequest request{session.userName(), session.passwordHash(), nullptr,
                                         common::privateCopy(newPassword), choices.sameKeyAs};
    // Held as a lock holds it: nothing reads or writes the account while its key changes.
    std::optional<crypto::RecordKey> oldKey = common::SessionLock::hold();
    // No key means the hold did not succeed, so there is nothing to resume.
    if (!oldKey)
        return ChangeOutcome::Failed;
    // Two copies with separate uses: oldKey is kept to be moved back into the session if nothing
    // changes, while the shared one serves the road and later the resealing of the backups.
    const auto sharedOldKey = std::make_shared<const crypto::RecordKey>(oldKey->copy());
    request.oldKey = sharedOldKey;

    std::optional<RoadOutcome> outcome;
    {
        // Lives in a block of its own, so it is gone before a message box or the backups' own
        // progress appears.
        common::WorkProgress progress(owner, core::say(kTitle),
                                      core::say({"Mengenkripsi ulang data akun dengan password baru...",
                                                 "Sealing the account's data again under the new password..."}),
                                      core::say({"&Batal", "&Cancel"}), kShowProgressAfterMs);
        progress.setObjectName(QStringLiteral("progressKerja"));
        outcome =
            common::runAndWait(owner, [request = std::move(request), road = road(), job = progress.job()]() mutable {
                RoadOutcome done;
                // Lets the road mark the moment after which the job can no longer be cancelled.
                request.noReturn = [job] { job->passNoReturn(); };
                try {
                    done.result = road(request, job->part(0, 1000));
                } catch (const db::Error& error) {
                    // Caught inside the job, so the wipe below runs after a database error too.
                    done.error = error;
                }
                crypto::wipe(request.newPassword);
                return done;
            });
        progress.hide();
    }
    if (!outcome || !outcome->result.changed) {
        // Cancelled or failed before the point of no return: the old password still opens
        // everything, and the session goes on with it.
        common::SessionLock::resume(std::move(*oldKey));
        if (outcome && outcome->error)
            platform::MessageBox::critical(
                owner, core::say(kTitle),
                core::say({"Password login tidak diganti; akun ini tetap dengan password lama.\n%1",
                           "The login password was not changed; this account stays under the old password.\n%1"})
                    .arg(outcome->error->description(core::UiLanguage())));
        // Unchanged without an error counts as cancelled; an error, or no outcome at all, counts
        // as failed.
        return outcome && !outcome->error ? ChangeOutcome::Cancelled : ChangeOutcome::Failed;
    }

    const login::PasswordChangeResult& result = outcome->result;
    // From here on the session must hold the new key, since the services called next write with
    // it. A copy is passed because result.newKey is still needed to seal the backups.
    common::SessionLock::resume(result.newKey->copy(), result.newVerifier);
    // What a service wrote under the old key (this computer's sync file) is written again now.
    for (core::SessionService* service : core::servicesInRank())
        service->keyChanged();
    const login::RememberedReplace remembered = login::replaceRememberedPassword(names, newPassword);
    common::guarded(owner, [] { core::AppendActivityEntry(kChangedEntry); });
    // Stays empty both when resealing was not chosen and when it could not run; closingText tells
    // the two apart by the choice.
    std::optional<backup::ResealResult> resealed;
    if (choices.resealBackups)
        resealed = resealBackups(owner, session.userName(), sharedOldKey, result);
    // Backups that stayed under the old password are only named in the text; the outcome is still
    // Changed, because the login password itself was replaced.
    platform::MessageBox::information(owner, core::say(kTitle), closingText(result, choices, resealed, remembered));
    return ChangeOutcome::Changed;
}

} // namespace account
