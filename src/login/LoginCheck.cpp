#include "login/LoginCheck.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/Recordset.h"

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

LoginCheck checkLogin(const QList<AccountCandidate>& candidates, const QString& password)
{
    LoginCheck check;
    for (const AccountCandidate& c : candidates) {
        if (crypto::verifyPassword(c.passwordHash, password)) {
            check.storedName = c.storedName;
            break;
        }
    }
    if (check.storedName.isEmpty())
        return check;

    check.outcome = LoginCheck::DatabaseFailed;
    // The stored name becomes a folder name: one that cannot be exactly one folder is never
    // used as a path.
    if (!db::isValidUserName(check.storedName)) {
        check.failure = QStringLiteral("The user name cannot name a user folder.");
        return check;
    }
    try {
        db::Database user;
        db::openUserDatabase(user, db::userDatabasePath(check.storedName));
        db::Recordset dataLogin(user);
        dataLogin.open(QStringLiteral("SELECT * FROM tbDataLogin"));
        if (dataLogin.eof()) {
            check.failure = QStringLiteral("The user database holds no login record.");
            return check;
        }
        // The record key belongs to the hash the user's own data was bound to.
        check.key = crypto::RecordKey::derive(password, dataLogin.field(QStringLiteral("Password")));
    } catch (const db::Error& error) {
        check.failure = error.description();
        return check;
    }
    if (!check.key.isValid()) {
        check.failure = QStringLiteral("The login record of the user database holds no usable password hash.");
        return check;
    }
    check.outcome = LoginCheck::Verified;
    return check;
}

} // namespace login
