#pragma once
// The road of a change of the login password in a logged-in session: FormGantiPassword (the
// current password checked, the new one held to the account's rules) → changeSessionPassword:
// the session held (common::SessionLock::hold, never while a window holds typed work: windows, the
// main window's recordsets, the services' aboutToLock, the jobs' connections, the user's
// connections; no history entry, no unlock dialog) → the road below it
// (login::changeLoginPassword) on the worker under a cancellable progress → the session resumed
// (SessionLock::resume: the new key and verifier, or the old key when nothing changed), each
// service's unlocked and then keyChanged from the first rank → the keyring's remembered password
// → the history's entry → the automatic backups sealed again when chosen → one closing box.

#include <QString>
#include <functional>

class QWidget;

namespace login {
struct PasswordChangeRequest;
struct PasswordChangeResult;
} // namespace login

namespace account {

// What the person chose beside the new password.
struct ChangeChoices {
    // Seal the automatic backups this account keeps in its backup folder again under the new
    // password.
    bool resealBackups = true;
    // The stored key verifier of another computer of the account that changed to this password
    // already (its sync file's login record carries it), when this computer takes the password up
    // (the sync's offer): the new key is derived with that verifier's salt and cost and the
    // verifier stored as it is, so both computers hold the same key again and each reads the
    // other's sync file with its own, across logins. Empty: a fresh salt at the program's own
    // cost.
    QString sameKeyAs{};
};

enum class ChangeOutcome { Changed, Cancelled, Failed };

// Changes the logged-in session's login password to `newPassword` (the caller has checked the
// current one and the new one's rules): the session is held as a lock holds it (windows closed,
// the services told, every job's connection let go; while a window holds typed work it says so
// and holds nothing: Cancelled), login::changeLoginPassword runs on the worker under a
// cancellable progress, the session takes the new key and verifier and goes on where it was; then
// the keyring's remembered password, the history's entry, the services (the sync writes this
// computer's file under the new key), the backups as chosen, and one closing box over `owner`.
// Cancelled or Failed: the session goes on under the old password, nothing of the attempt left
// (a failure is shown over `owner`).
ChangeOutcome changeSessionPassword(QWidget* owner, const QString& newPassword, const ChangeChoices& choices = {});

// The road below the session, as login::changeLoginPassword takes its request and progress.
using PasswordChangeRoad = std::function<login::PasswordChangeResult(
    const login::PasswordChangeRequest& request, const std::function<bool(qint64 done, qint64 total)>& progress)>;
// Tests only: `road` in place of the program's; an empty one puts the program's back.
void setPasswordChangeRoadForTests(PasswordChangeRoad road);

} // namespace account
