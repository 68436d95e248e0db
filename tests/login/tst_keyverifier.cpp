// The login's one key derivation: a password is checked through the record key it derives, an
// account made with an older hash logs in by it once and is converted, and the stored form of the
// verifier is fixed (a change of it would lock every account out).
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "login/Account.h"
#include "login/LoginCheck.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

using testsupport::TestEnvironment;

namespace {
const QString kUser = QStringLiteral("lama");
const QString kPassword = QStringLiteral("Rahasia-Lama1");
// An account stored by the version before: libsodium's own Argon2id string of kPassword (at the
// lowest cost), the verifier the same key gives, and a password field encrypted with that key.
const QString kOldHash =
    QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$DMmsNe6/qvnu3VB/BbaChA$X3h/5FDt5dHsEp3ruIDBxHODZz3+W/6Ld1t7XTGgr2k");
const QString kVerifier = QStringLiteral(
    "$ktn-argon2id-key$v=19$m=8,t=1,p=1$DMmsNe6/qvnu3VB/BbaChA$xjpKjr3yWY2q4uzLkw4xl5u0Ov1qM7g+So6C4skfsGk");
const QString kStoredSecret =
    QStringLiteral("enc1:T53ngrgb827Ue1ptsdAjP28IFjMXRvK44z3dcXemDKSLvew+bmfthvvBfN32YZu2uhutD3mp");

login::AccountEntry oldEntry()
{
    login::AccountEntry e;
    e.userName = kUser;
    e.password = e.confirmation = kPassword;
    e.realName = QStringLiteral("Pengguna Lama");
    for (QString* v : {&e.birthPlace, &e.gender, &e.religion, &e.hobby, &e.address, &e.phone, &e.email, &e.webScheme,
                       &e.webAddress, &e.activityStatus, &e.relationshipStatus})
        *v = QStringLiteral("-");
    e.birthDay = QStringLiteral("1");
    e.birthMonth = QStringLiteral("1");
    e.birthYear = QStringLiteral("1990");
    e.secretQuestion = QStringLiteral("Warna?");
    e.secretAnswer = QStringLiteral("Biru");
    return e;
}

QString loginRowHash()
{
    db::Database login;
    login.open(db::loginDatabasePath());
    db::Statement s = login.prepare(QStringLiteral("SELECT Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    s.bind(1, kUser);
    return s.step() ? s.text(0) : QString();
}

QString userRecordHash()
{
    db::Database user;
    user.open(db::userDatabasePath(kUser));
    db::Statement s = user.prepare(QStringLiteral("SELECT Password FROM tbDataLogin ORDER BY rowid LIMIT 1"));
    return s.step() ? s.text(0) : QString();
}

void setUserRecordHash(const QString& hash)
{
    db::Database user;
    user.open(db::userDatabasePath(kUser));
    db::Statement s = user.prepare(QStringLiteral("UPDATE tbDataLogin SET Password = ?1"));
    s.bind(1, hash);
    s.step();
}

login::LoginCheck logIn(const QString& password)
{
    db::Database login;
    login.open(db::loginDatabasePath());
    return login::checkLogin(login::findAccounts(login, kUser), password);
}
} // namespace

class TestKeyVerifier : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The old account, with one record whose password was encrypted under its key.
    void storeOldAccount()
    {
        db::installLoginDatabase(db::loginDatabasePath());
        db::Database login;
        login.open(db::loginDatabasePath());
        login::storeAccount(login, oldEntry(),
                            {kOldHash, crypto::hashPassword(QStringLiteral("Biru")),
                             std::make_shared<crypto::RecordKey>(crypto::RecordKey::derive(kPassword, kOldHash))});
        db::Database user;
        user.open(db::userDatabasePath(kUser));
        db::Statement insert = user.prepare(
            QStringLiteral("INSERT INTO tbJejaringSosial (Nama_Jejaring, Password) VALUES ('Contoh', ?1)"));
        insert.bind(1, kStoredSecret);
        insert.step();
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void theVerifiersFormIsFixed()
    {
        const crypto::RecordKey key = crypto::RecordKey::derive(kPassword, kOldHash);
        QCOMPARE(crypto::keyVerifierFor(key, kOldHash), kVerifier);
        QCOMPARE(crypto::saltOfHash(kVerifier), crypto::saltOfHash(kOldHash));
        QVERIFY(crypto::isKeyVerifier(kVerifier));
        QVERIFY(!crypto::isKeyVerifier(kOldHash));

        const QString fresh = crypto::makeKeyVerifier(kPassword);
        static const QRegularExpression form(
            QStringLiteral(R"(^\$ktn-argon2id-key\$v=19\$m=8,t=1,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}$)"));
        QVERIFY2(form.match(fresh).hasMatch(), qPrintable(fresh));
        QVERIFY(fresh != crypto::makeKeyVerifier(kPassword)); // a salt of its own each time
    }

    void thePasswordCheckTakesOnlyThePassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("takes");
        QTest::newRow("verifier, right") << kVerifier << kPassword << true;
        QTest::newRow("verifier, other case") << kVerifier << kPassword.toLower() << false;
        QTest::newRow("verifier, empty") << kVerifier << QString() << false;
        QTest::newRow("old hash, right") << kOldHash << kPassword << true;
        QTest::newRow("old hash, wrong") << kOldHash << QStringLiteral("Rahasia-Lama2") << false;
        QTest::newRow("verifier, check altered")
            << QString(kVerifier).replace(QStringLiteral("xjpK"), QStringLiteral("xjpL")) << kPassword << false;
        QTest::newRow("verifier, check cut") << kVerifier.chopped(4) << kPassword << false;
        QTest::newRow("verifier, no salt")
            << QString(kVerifier).replace(QStringLiteral("DMmsNe6/qvnu3VB/BbaChA"), QString()) << kPassword << false;
    }

    void thePasswordCheckTakesOnlyThePassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, takes);
        QCOMPARE(crypto::passwordTakes(stored, typed), takes);
        // Asked for the key as well (the unlock): the same answer, and the account's key when it
        // takes; an old hash and the verifier it became give one key. A key held before goes.
        crypto::RecordKey key = crypto::RecordKey::fromBytes(QByteArray(32, 'x'));
        QCOMPARE(crypto::passwordTakes(stored, typed, &key), takes);
        QCOMPARE(key.isValid(), takes);
        if (takes)
            QCOMPARE(crypto::decryptField(key, QStringLiteral("tbJejaringSosial"), QStringLiteral("Password"),
                                          kStoredSecret),
                     QStringLiteral("sandi-facebook"));
    }

    void anOldAccountLogsInOnceByItsHashAndIsConverted()
    {
        storeOldAccount();
        QCOMPARE(logIn(QStringLiteral("Rahasia-Lama2")).outcome, login::LoginCheck::Refused);
        QCOMPARE(loginRowHash(), kOldHash); // a wrong password converts nothing

        login::LoginCheck first = logIn(kPassword);
        QCOMPARE(first.outcome, login::LoginCheck::Verified);
        QCOMPARE(first.passwordHash, kVerifier);
        QCOMPARE(crypto::decryptField(first.key, QStringLiteral("tbJejaringSosial"), QStringLiteral("Password"),
                                      kStoredSecret),
                 QStringLiteral("sandi-facebook"));
        QCOMPARE(loginRowHash(), kVerifier);
        QCOMPARE(userRecordHash(), kVerifier);

        login::LoginCheck again = logIn(kPassword);
        QCOMPARE(again.outcome, login::LoginCheck::Verified);
        QCOMPARE(again.passwordHash, kVerifier);
        QCOMPARE(crypto::decryptField(again.key, QStringLiteral("tbJejaringSosial"), QStringLiteral("Password"),
                                      kStoredSecret),
                 QStringLiteral("sandi-facebook"));
        QCOMPARE(logIn(QStringLiteral("Rahasia-Lama2")).outcome, login::LoginCheck::Refused);
    }

    void aConversionCutBetweenTheTwoFilesIsFinishedAtTheNextLogin()
    {
        storeOldAccount();
        setUserRecordHash(kVerifier); // the user database was changed, the login row not yet
        const login::LoginCheck check = logIn(kPassword);
        QCOMPARE(check.outcome, login::LoginCheck::Verified);
        QCOMPARE(loginRowHash(), kVerifier);
    }

    // The cost a stored record names is never taken as written: one below the program's own (a
    // weakened record cannot be told from an attack) or past the ceiling is refused as damaged
    // before anything is derived, and nothing is converted.
    void aStoredCostOutOfBoundsIsRefusedAsDamaged_data()
    {
        QTest::addColumn<QString>("stored");     // what the account's tbLogin row holds
        QTest::addColumn<bool>("dearerProgram"); // the program's own cost raised above the record's
        const auto edited = [](QString hash, const char* from, const char* to) {
            return hash.replace(QLatin1String(from), QLatin1String(to));
        };
        // Only costs that are cheap even if derived with, so that a broken bound fails fast; the
        // absurd ones are held to the same bounds in tst_secrets, where nothing derives.
        QTest::newRow("verifier, one pass past the ceiling") << edited(kVerifier, "t=1,", "t=33,") << false;
        QTest::newRow("verifier, below the program's cost") << kVerifier << true;
        QTest::newRow("old hash, one pass past the ceiling") << edited(kOldHash, "t=1,", "t=33,") << false;
        QTest::newRow("old hash, below the program's cost") << kOldHash << true;
        QTest::newRow("verifier naming no cost") << edited(kVerifier, "m=8,t=1,p=1", "p=1") << false;
    }
    void aStoredCostOutOfBoundsIsRefusedAsDamaged()
    {
        QFETCH(QString, stored);
        QFETCH(bool, dearerProgram);
        storeOldAccount();
        {
            db::Database login;
            login.open(db::loginDatabasePath());
            db::Statement s = login.prepare(QStringLiteral("UPDATE tbLogin SET Password = ?1"));
            s.bind(1, stored);
            s.step();
        }
        if (dearerProgram)
            crypto::useTestCost({2, 16 * 1024});

        const login::LoginCheck check = logIn(kPassword);
        QCOMPARE(check.outcome, login::LoginCheck::DatabaseFailed);
        QCOMPARE(check.storedName, kUser);
        QCOMPARE(check.failure, QStringLiteral("The account's stored password record is damaged: it names a key "
                                               "derivation cost this program never uses, so no password is tried "
                                               "against it."));
        QVERIFY(!check.key.isValid());
        QCOMPARE(loginRowHash(), stored);
        QCOMPARE(userRecordHash(), kOldHash);
        QVERIFY(!crypto::passwordTakes(stored, kPassword));
    }

    // An account made when the program's cost was higher keeps logging in after it is lowered:
    // only a cost below the program's own is refused.
    void anAccountDearerThanTheProgramsCostLogsIn()
    {
        crypto::useTestCost({2, 16 * 1024});
        env->createAccount(QStringLiteral("mahal"), kPassword);
        crypto::useTestCost();
        QVERIFY(env->logIn(QStringLiteral("mahal"), kPassword));
    }

    void aUserRecordOfAnotherKeyIsStillRefused()
    {
        storeOldAccount();
        setUserRecordHash(crypto::makeKeyVerifier(kPassword)); // the same password, another salt: another key
        const login::LoginCheck check = logIn(kPassword);
        QCOMPARE(check.outcome, login::LoginCheck::DatabaseFailed);
        QCOMPARE(loginRowHash(), kOldHash);
    }
};

QTEST_GUILESS_MAIN(TestKeyVerifier)
#include "tst_keyverifier.moc"
