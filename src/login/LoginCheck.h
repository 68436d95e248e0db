#pragma once
// The road of a login: the typed name → findAccounts, the login database's candidates → each stored
// record's Argon2id cost held between the program's own and the ceiling (crypto::hasAcceptedCost;
// outside it the record is refused as damaged and nothing is derived) → the typed password verified
// against the hash → the user's folder and data.vtd opened sealed under the page subkey of the
// record key (no link, its tbDataLogin record the account's own, SQLite's quick_check through
// db::Database::requireIntact), after what a change of the password cut off left beside it is
// finished or undone (db::settleRekey, login/PasswordChange.h); a plain file of an earlier release is checked as it is and marked
// for the move (needsSealing), which the login window runs once the session holds the key
// (login/SealingMove: the automatic backup, db::sealUserDatabase, one box; a plain kept copy beside
// a sealed file is sealed the same way without them); then login::sealBiography on every login
// until nothing of the biography is clear or sealed unpadded → the record key: Argon2id over the
// password with a salt derived from the stored hash's salt through crypto_generichash and a fixed
// context (a known-answer test pins it) → core::Session holds the user, the hash and the key in
// sodium_malloc memory, wiped at log-out and exit. The slow step runs on the worker (inputs copied
// and wiped, waited for when the window goes).

#include "crypto/Secrets.h"

#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace login {

// One tbLogin row that the typed user name matched.
struct AccountCandidate {
    QString storedName;   // Nama_Pengguna as stored
    QString passwordHash; // Password as stored
};

// Every row of tbLogin whose user name equals `typedName`, letter case ignored (the name is a
// bound parameter). Throws db::Error when the login database cannot be read.
QList<AccountCandidate> findAccounts(const db::Database& loginDatabase, const QString& typedName);

// What the account check found.
struct LoginCheck {
    enum Outcome {
        Refused,        // no row, or no row's hash takes the password
        Verified,       // `storedName` and `key` are set
        DatabaseFailed, // the password was right, but the user's database cannot serve the login;
                        // or no candidate took it and one's stored password record is damaged
    };
    Outcome outcome = Refused;
    QString storedName;
    QString passwordHash; // Verified: the hash of the account's rows, which the key is derived from
    crypto::RecordKey key;
    // Verified: the user database is plain, of a release before the page cipher, and the login
    // must move it in (sealUserDatabase) before anything else uses it.
    bool needsSealing = false;
    // Verified: a copy an upgrade kept beside the user database is plain (taken from a plain file,
    // or left so by an earlier release): the login seals it (sealUserDatabase) as well.
    bool keepsPlainCopies = false;
    QString failure;           // DatabaseFailed: why, as the data layer reported it
    QString failureIndonesian; // the same in Indonesian, when the data layer words it in both
    QString failureIn(int language) const
    {
        return language == 0 && !failureIndonesian.isEmpty() ? failureIndonesian : failure;
    }
};

// The slow part of a login, safe to run off the window's thread (it opens its own connection):
// verifies `password` against each candidate's hash, the first that takes it wins; then reads
// that user's DataLoginRecord from the user database and derives the record key from the
// password and that record's hash. A user database or folder that is a link, and one whose
// DataLoginRecord is not the verified row's own (another name or another password hash), fail
// with DatabaseFailed. The caller's copy of the password is left alone; the
// function wipes its own byte copies.
LoginCheck checkLogin(const QList<AccountCandidate>& candidates, const QString& password);

} // namespace login
