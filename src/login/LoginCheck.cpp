#include "login/LoginCheck.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"

#include <future>

namespace login {

QList<AccountCandidate> findAccounts(const db::Database& loginDatabase, const QString& typedName)
{
    db::Statement found =
        loginDatabase.prepare(QStringLiteral("SELECT Nama_Pengguna, Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    found.bind(1, typedName);
    QList<AccountCandidate> candidates;
    while (found.step())
        candidates.append({found.text(0), found.text(1)});
    return candidates;
}

namespace {
struct DerivedKey {
    crypto::RecordKey key;
    QString failure;
};

// The record key belongs to the hash the user's own data was bound to: the login record of the
// user's database. That record must be the account's own, made with its tbLogin row (the same
// name and the same password hash): a database copied or linked in from another account would
// otherwise take the user's new records and hand over its own.
DerivedKey deriveKey(const AccountCandidate& account, const QString& password)
{
    DerivedKey derived;
    try {
        db::Database user;
        db::openUserDatabase(user, db::userDatabasePath(account.storedName),
                             {account.storedName, account.passwordHash});
        derived.key = crypto::RecordKey::derive(password, account.passwordHash);
    } catch (const db::Error& error) {
        derived.failure = error.description();
        return derived;
    }
    if (!derived.key.isValid())
        derived.failure = QStringLiteral("The login record of the user database holds no usable password hash.");
    return derived;
}
} // namespace

LoginCheck checkLogin(const QList<AccountCandidate>& candidates, const QString& password)
{
    LoginCheck check;
    // With one account of that name, the usual case, the key is derived while the password is
    // verified: the two Argon2id runs then take the time of one on a machine of two cores. A key
    // derived for a password that turns out wrong is wiped unused.
    std::future<DerivedKey> early;
    if (candidates.size() == 1 && db::isValidUserName(candidates.front().storedName))
        early = std::async(std::launch::async, deriveKey, candidates.front(), password);
    const AccountCandidate* verified = nullptr;
    for (const AccountCandidate& c : candidates) {
        if (crypto::verifyPassword(c.passwordHash, password)) {
            verified = &c;
            break;
        }
    }
    if (!verified) {
        if (early.valid())
            early.get();
        return check;
    }
    check.storedName = verified->storedName;
    check.outcome = LoginCheck::DatabaseFailed;
    // The stored name becomes a folder name: one that cannot be exactly one folder is never
    // used as a path.
    if (!db::isValidUserName(check.storedName)) {
        check.failure = QStringLiteral("The user name cannot name a user folder.");
        return check;
    }
    DerivedKey derived = early.valid() ? early.get() : deriveKey(*verified, password);
    if (!derived.failure.isEmpty()) {
        check.failure = derived.failure;
        return check;
    }
    check.key = std::move(derived.key);
    check.passwordHash = verified->passwordHash;
    check.outcome = LoginCheck::Verified;
    return check;
}

} // namespace login
