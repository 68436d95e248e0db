#pragma once

#include <QString>

class QWidget;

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
// current one and the new one's rules): the session is held as a lock holds it (typed work waited
// for, windows closed, the services told, every job's connection let go), login::changeLoginPassword
// runs on the worker under a cancellable progress, the session takes the new key and verifier and
// goes on where it was; then the keyring's remembered password, the history's entry, the services
// (the sync writes this computer's file under the new key), the backups as chosen, and one closing
// box over `owner`.
ChangeOutcome changeSessionPassword(QWidget* owner, const QString& newPassword, const ChangeChoices& choices = {});

} // namespace account
