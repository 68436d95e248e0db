#pragma once
// The logged-in account's own login record, as its window reads and writes it: tbLogin's row of
// the account (the name exactly as stored, and the key verifier the session holds, so no other
// account's row is ever read or touched), its biography and secret question opened under the
// account's record key. A change writes only the columns that changed, sealed again with that
// key, and the secret answer's new Argon2id hash when one is given, in one transaction of the
// login database; a changed real name goes into the user database's login record too
// (tbDataLogin.Nama_Asli), which the main window's caption shows. The answer is never read
// back: only its hash is stored.

#include "db/Error.h"
#include "login/Account.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace crypto {
class RecordKey;
}

namespace db {
class Database;
}

namespace account {

// Whose row: tbLogin's Nama_Pengguna and Password exactly as stored.
struct AccountOwner {
    QString storedName;
    QString verifier;
};

struct AccountDetails {
    // The user name, the biography and the secret question; the password, its confirmation and
    // the answer stay empty.
    login::AccountEntry entry;
    // The columns whose sealed value does not open under the key: read as "", written only when
    // a new value is given.
    QStringList unreadable;
};

// Throws db::Error when the login database cannot be read or holds no such row.
AccountDetails readAccountDetails(const db::Database& loginDatabase, const AccountOwner& owner,
                                  const crypto::RecordKey& key);

// Writes what differs between `before` (as read) and `after` of the biography and the secret
// question, and `answerHash` (the Argon2id hash of a new answer) when it is not empty. False when
// nothing differs (nothing is written). A changed real name is written into `userDatabase`'s login
// record in a transaction that commits right after the login database's. Throws db::Error, and
// nothing of the change is written, when a value is too long, the key is not usable, the row is
// gone or a write fails before the login database's commit. Once that commit is made the change
// stands and nothing throws: a real name the user database could not take then is told in
// `nameNotCopied` (when given).
bool writeAccountDetails(const db::Database& loginDatabase, const db::Database& userDatabase, const AccountOwner& owner,
                         const crypto::RecordKey& key, const login::AccountEntry& before,
                         const login::AccountEntry& after, const QString& answerHash,
                         std::optional<db::Error>* nameNotCopied = nullptr);

} // namespace account
