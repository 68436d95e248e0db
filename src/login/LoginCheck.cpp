#include "login/LoginCheck.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/Rekey.h"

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

// Replaces an account's old password hash by the verifier of its record key, which keeps the
// hash's salt and cost, so the key and every stored secret stay as they are. The user database's
// login record is changed first, then the tbLogin row: a crash between the two leaves a login
// record that already holds the verifier of this very key, which the next login recognises and
// finishes. Returns the verifier; throws db::Error when either file cannot be changed.
QString convertToVerifier(const AccountCandidate& account, const crypto::RecordKey& key)
{
    const QString verifier = crypto::keyVerifierFor(key, account.passwordHash);
    if (verifier.isEmpty())
        throw db::Error(QStringLiteral("The login record of the user database holds no usable password hash."));
    const QString path = db::userDatabasePath(account.storedName);
    // An account of a release before the verifier may also be one before the page cipher: its
    // file is plain until the move that follows the login.
    const auto openUser = [&key, &path](db::Database& user, const db::DatabaseOwner& owner) {
        db::openUserDatabaseSealedOrPlain(user, path, owner, std::make_shared<const crypto::RecordKey>(key.copy()));
    };
    db::Database user;
    try {
        openUser(user, {account.storedName, account.passwordHash});
        db::Database::Transaction transaction(user);
        db::Statement update = user.prepare(QStringLiteral(
            "UPDATE tbDataLogin SET Password = ?1 WHERE rowid = (SELECT rowid FROM tbDataLogin ORDER BY rowid LIMIT 1) "
            "AND Password = ?2"));
        update.bind(1, verifier);
        update.bind(2, account.passwordHash);
        update.step();
        transaction.commit();
    } catch (const db::Error& error) {
        if (error.kind() != db::Error::Kind::Foreign)
            throw;
        // Done before a crash, or another account's file: only the first passes this check.
        openUser(user, {account.storedName, verifier});
    }
    db::Database logins;
    db::openLoginDatabase(logins, db::loginDatabasePath());
    db::Statement update =
        logins.prepare(QStringLiteral("UPDATE tbLogin SET Password = ?1 WHERE Nama_Pengguna = ?2 AND Password = ?3"));
    update.bind(1, verifier);
    update.bind(2, account.storedName);
    update.bind(3, account.passwordHash);
    update.step();
    return verifier;
}

} // namespace

LoginCheck checkLogin(const QList<AccountCandidate>& candidates, const QString& password)
{
    LoginCheck check;
    // One Argon2id per candidate, and one at a time: a verifier is checked by deriving the record
    // key itself; an old hash is verified first, and the key derived after it only when it took
    // the password.
    const AccountCandidate* verified = nullptr;
    const AccountCandidate* damaged = nullptr;
    crypto::RecordKey key;
    for (const AccountCandidate& c : candidates) {
        // A cost below the program's own or beyond all reason is never derived with: the first
        // is a weakened record, which cannot be told from an attack, the second would take
        // minutes and gigabytes on every attempt.
        if (!crypto::hasAcceptedCost(c.passwordHash)) {
            damaged = damaged ? damaged : &c;
            continue;
        }
        if (crypto::isKeyVerifier(c.passwordHash)) {
            key = crypto::keyFromVerifier(c.passwordHash, password);
            if (key.isValid()) {
                verified = &c;
                break;
            }
        } else if (crypto::verifyPassword(c.passwordHash, password)) {
            verified = &c;
            break;
        }
    }
    if (!verified) {
        if (damaged) {
            check.outcome = LoginCheck::DatabaseFailed;
            check.storedName = damaged->storedName;
            check.failure = QStringLiteral(
                "The account's stored password record is damaged: it names a key derivation cost this program "
                "never uses, so no password is tried against it.");
        }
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
    QString hash = verified->passwordHash;
    try {
        if (!key.isValid()) {
            key = crypto::RecordKey::derive(password, hash);
            if (!key.isValid())
                throw db::Error(QStringLiteral("The login record of the user database holds no usable password hash."));
            hash = convertToVerifier(*verified, key);
        }
        // The record key belongs to the hash the user's own data was bound to: the login record
        // of the user's database. That record must be the account's own, made with its tbLogin
        // row (the same name and the same hash): a database copied or linked in from another
        // account would otherwise take the user's new records and hand over its own.
        db::Database user;
        const QString path = db::userDatabasePath(check.storedName);
        // A change of the password cut off before its end: finished when this password's
        // verifier was committed, undone when it never was.
        db::settleRekey(path, {check.storedName, hash}, key);
        // A file of a release before the page cipher is checked as it is here, and moved in once
        // the login has been handed over (after the automatic backup).
        check.needsSealing = db::openUserDatabaseSealedOrPlain(user, path, {check.storedName, hash},
                                                               std::make_shared<const crypto::RecordKey>(key.copy()));
        // Beneath the schema: two tables made to share pages, a damaged page. Here, on the
        // login's worker, it costs nothing a person waits for.
        user.requireIntact();
        check.keepsPlainCopies = !db::plainKeptCopies(path).isEmpty();
    } catch (const db::Error& error) {
        check.failure = error.description();
        if (error.description(0) != error.description())
            check.failureIndonesian = error.description(0);
        return check;
    }
    check.key = std::move(key);
    check.passwordHash = hash;
    check.outcome = LoginCheck::Verified;
    return check;
}

} // namespace login
