#pragma once
// The road of a change of the login password, below any window (it runs on the worker, on
// connections of its own): a new key verifier and record key (a fresh salt, the program's own
// cost; or another computer's verifier for the same password, so both hold one key) → a copy of the user database beside it sealed under the new page subkey, every
// field-sealed value in it sealed again under the new key (the categories' secrets, their earlier
// values, the previous versions, the bin's packed rows, the side tables), its login record given
// the new verifier, checked with quick_check and a digest of every row against the old file; the
// same for each copy an upgrade kept beside it → a marker in the user's folder → one transaction
// of the login database (the new verifier, the biography and the secret question sealed again):
// the point of no return → the copies renamed into place and the marker removed. A crash at any
// step leaves exactly one password that logs in: the old one before the commit, the new one
// after; the next login (checkLogin) finishes or undoes what the marker tells of.

#include "crypto/Secrets.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace login {

struct PasswordChangeRequest {
    QString storedName;                              // tbLogin's Nama_Pengguna, as stored
    QString oldVerifier;                             // tbLogin's Password, as stored now
    std::shared_ptr<const crypto::RecordKey> oldKey; // the record key of the current password
    QString newPassword;
    // A verifier whose salt and cost the new key is derived with, when it must be another
    // computer's key for the same password (account::ChangeChoices::sameKeyAs); the change is
    // refused when the verifier does not take the new password. Empty: a fresh salt at the
    // program's own cost.
    QString sameKeyAs{};
    // Told on the worker once everything is sealed again and checked, just before the point of no
    // return: from then on `progress` is no longer asked, and a cancel no longer heard.
    std::function<void()> noReturn = {};
};

struct PasswordChangeResult {
    // False: cancelled before the point of no return; nothing of the attempt remains.
    bool changed = false;
    QString newVerifier;
    std::shared_ptr<const crypto::RecordKey> newKey;
    // After the commit: what could not be finished at once (the next login finishes it), in
    // both languages; empty when everything is in place.
    QString unfinished;
    QString unfinishedIndonesian;
};

// Changes the password of the account `request.storedName`. `progress` (done, total) may answer
// false to cancel until the point of no return. Throws db::Error before the commit, with nothing
// changed; after the commit it never throws.
PasswordChangeResult changeLoginPassword(const PasswordChangeRequest& request,
                                         const std::function<bool(qint64 done, qint64 total)>& progress = {});

} // namespace login
