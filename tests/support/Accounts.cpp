// Account fixtures: accounts made and checked the way the program does it, and the rows of
// a table as stored.
#include "TestEnvironment.h"

#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "login/Account.h"
#include "login/LoginCheck.h"
#include "support/ScratchUserDatabase.h"

#include <QDir>

namespace testsupport {
// Adds the account to the login database, then derives its record key from the stored row, without
// logging in. A failure is reported and gives a default Account, so a caller can tell it by the
// empty userName.
Account TestEnvironment::createAccount(const QString& userName, const QString& password)
{
    // The name becomes a folder name, so it is checked before anything is written to disk.
    if (!db::isValidUserName(userName)) {
        reportFailure(QStringLiteral("createAccount: \"%1\" cannot be the name of a user folder").arg(userName));
        return {};
    }
    Account a;
    a.userName = userName;
    a.password = password;
    a.realName = QStringLiteral("Pengguna %1").arg(userName);
    a.secretAnswer = QStringLiteral("Kucing");
    a.userFolder = db::userFolder(userName);
    a.databasePath = db::userDatabasePath(userName);

    login::AccountEntry entry;
    entry.userName = userName;
    entry.password = entry.confirmation = password;
    entry.realName = a.realName;
    entry.birthPlace = QStringLiteral("Jakarta");
    entry.birthDay = QStringLiteral("17");
    entry.birthMonth = QStringLiteral("Agustus");
    entry.birthYear = QStringLiteral("1990");
    entry.gender = QStringLiteral("Laki-laki");
    entry.religion = QStringLiteral("Islam");
    entry.hobby = QStringLiteral("Membaca");
    entry.address = QStringLiteral("Jl. Merdeka 1");
    entry.phone = QStringLiteral("0211234567");
    entry.email = userName + QStringLiteral("@contoh.id");
    entry.webScheme = QStringLiteral("http://");
    entry.webAddress = QStringLiteral("www.contoh.id");
    entry.activityStatus = QStringLiteral("Karyawan");
    entry.relationshipStatus = QStringLiteral("Lajang");
    entry.secretQuestion = QStringLiteral("Apa nama hewan peliharaan pertama Anda?");
    entry.secretAnswer = a.secretAnswer;
    try {
        // Runs for each account made. The check for a taken name below only means something
        // because accounts stored earlier survive this call.
        db::installLoginDatabase(db::loginDatabasePath());
        db::Database login;
        login.open(db::loginDatabasePath());
        // Taken is the only answer that stops the fixture; a name refused for another reason is
        // still stored.
        if (login::checkUserName(login, userName) == login::NameRefusal::Taken) {
            reportFailure(QStringLiteral("createAccount: \"%1\" already has an account").arg(userName));
            return {};
        }
        login::storeAccount(login, entry);
        // The stored verifier is read back because the key comes from it together with the
        // password; the password alone is not enough.
        db::Statement stored = login.prepare(QStringLiteral("SELECT Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
        stored.bind(1, userName);
        if (stored.step())
            a.passwordHash = stored.text(0);
        a.key = std::make_shared<const crypto::RecordKey>(crypto::keyFromVerifier(a.passwordHash, password));
        // Recorded under the exact path string, which is how keyFor looks it up when a test opens
        // this database without being logged in.
        keys_.insert(a.databasePath, a.key);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("createAccount(\"%1\"): %2").arg(userName, QString::fromUtf8(e.what())));
        return {};
    }
    return a;
}

// Makes an account under a temporary name, then renames it in the login row, the folder and the
// user's own database. The final name therefore never passes the isValidUserName check in
// createAccount. Renaming also frees the temporary name for the next call.
void TestEnvironment::createOlderAccount(const QString& userName, const QString& password)
{
    const QString plain = QStringLiteral("lama-sementara");
    const Account made = createAccount(plain, password);
    try {
        db::Database login;
        login.open(db::loginDatabasePath());
        db::Statement rename =
            login.prepare(QStringLiteral("UPDATE tbLogin SET Nama_Pengguna = ?1 WHERE Nama_Pengguna = ?2"));
        rename.bind(1, userName);
        rename.bind(2, plain);
        rename.step();
        // The folder must move before the database is opened, since the path built from the new
        // name does not exist until then.
        if (!QDir().rename(db::userFolder(plain), db::userFolder(userName))) {
            reportFailure(QStringLiteral("createOlderAccount: the folder of \"%1\" cannot be renamed").arg(userName));
            return;
        }
        db::Database user;
        // The key depends on the verifier and the password, and the rename changes neither, so the
        // same key is recorded again under the new path.
        keys_.insert(db::userDatabasePath(userName), made.key);
        db::openUserDatabase(user, db::userDatabasePath(userName), made.key);
        // There is no WHERE clause: every row of tbDataLogin takes the new name.
        db::Statement own = user.prepare(QStringLiteral("UPDATE tbDataLogin SET Nama_Pengguna = ?1"));
        own.bind(1, userName);
        own.step();
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("createOlderAccount(\"%1\"): %2").arg(userName, QString::fromUtf8(e.what())));
    }
}

// Returns true once the session is set and the user connection reopened. A refused password or a
// failed look-up returns before the session is touched, so an earlier login stays; an exception
// logs out whoever was logged in.
bool TestEnvironment::logIn(const QString& userName, const QString& password)
{
    try {
        // The program's own login: look-up, verification and the record key.
        core::OpenLoginDatabase();
        login::LoginCheck check = login::checkLogin(login::findAccounts(core::LoginConnection(), userName), password);
        if (check.outcome == login::LoginCheck::Refused) {
            reportFailure(QStringLiteral("logIn: no account \"%1\" with that password").arg(userName));
            return false;
        }
        if (check.outcome == login::LoginCheck::DatabaseFailed) {
            reportFailure(QStringLiteral("logIn(\"%1\"): %2").arg(userName, check.failure));
            return false;
        }
        // A plain database of a release before the page cipher is moved in as the login window does.
        if ((check.needsSealing || check.keepsPlainCopies) &&
            db::sealUserDatabase(db::userDatabasePath(check.storedName), {check.storedName, check.passwordHash},
                                 std::make_shared<const crypto::RecordKey>(check.key.copy())) ==
                db::SealOutcome::Cancelled)
            throw db::Error(QStringLiteral("the move into sealed pages stopped"));
        // The key is moved out of check here, which is why the sealing step above works on a copy
        // and has to come first. The session must be set before the reopening, which takes no
        // arguments and so depends on state set earlier.
        core::Session::instance().logIn(check.storedName, check.passwordHash, std::move(check.key));
        core::ReopenUserConnection();
    } catch (const std::exception& e) {
        // The exception may come from the reopening, after the session was set; logging out avoids
        // a session without its connection.
        core::Session::instance().logOut();
        reportFailure(QStringLiteral("logIn(\"%1\"): %2").arg(userName, QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

// Gives the rows as stored, or with secret columns decrypted by the session's key. An empty list
// can mean an empty table or a failure, but only the failure is reported; rows read before an
// error are dropped.
QList<QStringList> TestEnvironment::rows(db::Database& database, const QString& table, Secrets secrets)
{
    const core::Session& session = core::Session::instance();
    if (secrets == Secrets::Clear && !session.recordKey().isValid()) {
        reportFailure(QStringLiteral("rows(%1): clear secrets need a logged-in session").arg(table));
        return {};
    }
    const db::TableSchema* schema = db::findTable(table);
    const QString name = schema ? schema->name : table; // the name the secrets are bound to
    QList<QStringList> result;
    try {
        // Ordering by rowid lets tests pick records by position: after five records are added to
        // an empty table, value(2) is the third one added. A table name cannot be a bound
        // parameter, so it is quoted into the text.
        db::Statement st =
            database.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdentifier(name)));
        // Worked out once per column before the rows are read; every flag is false when stored
        // forms are wanted.
        QList<bool> secret;
        for (int c = 0; c < st.columnCount(); ++c)
            secret << (secrets == Secrets::Clear && (db::isSecretColumn(name, st.columnName(c)) ||
                                                     db::isAccountSecretColumn(name, st.columnName(c))));
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < st.columnCount(); ++c)
                row << (secret[c] ? crypto::decryptField(session.recordKey(), name, st.columnName(c), st.text(c))
                                  : st.text(c));
            result << row;
        }
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("rows(%1): %2").arg(table, QString::fromUtf8(e.what())));
        return {};
    }
    return result;
}

// Opens its own connection for the read. The pages open with the key for this path, but clear
// secrets use the logged-in user's key, so ask for them only on that user's database.
QList<QStringList> TestEnvironment::rows(const QString& databasePath, const QString& table, Secrets secrets)
{
    db::Database database;
    try {
        openSealed(database, databasePath);
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("rows(%1): %2").arg(table, QString::fromUtf8(e.what())));
        return {};
    }
    return rows(database, table, secrets);
}

std::shared_ptr<const crypto::RecordKey> TestEnvironment::keyFor(const QString& databasePath) const
{
    const core::Session& session = core::Session::instance();
    if (databasePath == db::loginDatabasePath())
        return nullptr; // the login database is never sealed
    // The session comes before keys_, so a key recorded earlier cannot override the one in use.
    if (session.isLoggedIn() && db::userDatabasePath(session.userName()) == databasePath &&
        session.recordKey().isValid())
        return session.sharedRecordKey();
    // A path with no recorded key gets the scratch key.
    return keys_.value(databasePath, scratchKey());
}

// Records the key of an existing account from its current verifier, replacing any key held for
// that path.
void TestEnvironment::learnKey(const QString& userName, const QString& password)
{
    try {
        db::Database login;
        login.open(db::loginDatabasePath());
        db::Statement stored = login.prepare(QStringLiteral("SELECT Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
        stored.bind(1, userName);
        // Caught below, so an unknown name is reported and keys_ stays as it was.
        if (!stored.step())
            throw db::Error(QStringLiteral("no such account"));
        keys_.insert(db::userDatabasePath(userName),
                     std::make_shared<const crypto::RecordKey>(crypto::keyFromVerifier(stored.text(0), password)));
    } catch (const std::exception& e) {
        reportFailure(QStringLiteral("learnKey(\"%1\"): %2").arg(userName, QString::fromUtf8(e.what())));
    }
}

// Also works with no current environment, falling back to the scratch key.
std::shared_ptr<const crypto::RecordKey> sealKeyFor(const QString& path)
{
    TestEnvironment* env = TestEnvironment::current();
    return env ? env->keyFor(path) : scratchKey();
}

// Lets errors reach the caller instead of reporting them. The sort and search tests use it for a
// second connection that drops a table behind the grid.
void openSealed(db::Database& database, const QString& path)
{
    database.open(path, db::Database::OpenMode::ReadWrite, sealKeyFor(path));
}

} // namespace testsupport
