// The change of an account's login password below the windows: every sealed value and page of the
// account sealed again under the new key, the old one refused from the commit on, a cut-off change
// (killed at each of its writes) finished or undone by the next login, a cancel that leaves
// nothing, and the scan that finds what is still under an old key.
#include "support/OldKeyScan.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"

#include "crypto/Secrets.h"
#include "db/BrowserPairs.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/RecordPastWrites.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/Rekey.h"
#include "db/Schema.h"
#include "db/TwoFactor.h"
#include "db/Upgrade.h"
#include "login/LoginCheck.h"
#include "login/PasswordChange.h"
#include "support/ScratchUserDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>
#include <optional>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("budi");
const QString kOld = QStringLiteral("sandi-lama-budi");
const QString kNew = QStringLiteral("sandi-baru-budi");
const QString kTwoFactorUri = QStringLiteral("otpauth://totp/budi?secret=JBSWY3DPEHPK3PXP");
const QByteArray kBrowserPublic = QByteArray(32, '\x42');
const QByteArray kBrowserPairSecret = QByteArray(32, '\x24');
const QList<db::CustomField> kFields = {{"PIN", "1234", true, {{"0000", 5}}}, {"Nasabah", "0042", false, {}}};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record of `table` whose every column reads "<column> <tag>".
QStringList recordOf(const QString& table, const QString& tag)
{
    QStringList values;
    for (const QString& column : db::installedCategoryTable(table)->columns)
        values << column + u' ' + tag;
    return values;
}

std::shared_ptr<const crypto::RecordKey> sharedCopy(const crypto::RecordKey& key)
{
    return std::make_shared<const crypto::RecordKey>(key.copy());
}

// The first format a bin entry was packed in: each value's storage class, then a text's length
// (four bytes, little-endian) and its bytes.
QByteArray packedInTheFirstFormat(const std::vector<db::past::StoredField>& fields)
{
    QByteArray out(1, '\x01');
    for (const db::past::StoredField& f : fields) {
        out.append(char(f.type));
        if (f.type == 3) {
            const quint32 length = qToLittleEndian(quint32(f.bytes.size()));
            out.append(reinterpret_cast<const char*>(&length), 4);
            out.append(f.bytes);
        }
    }
    return out;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestPasswordChange : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    testsupport::Account budi;

    QString path() const { return db::userDatabasePath(kUser); }
    QString kept() const { return db::keptCopyPath(path(), 1); }

    // budi's account: records in four categories, a secret replaced (its earlier value and the
    // previous version), a record in the bin (its packed row in the first format), a two-factor
    // secret, fields of a record's own and a file, a paired browser's keys, the biography and the
    // secret question of the account, and a copy an upgrade kept beside the database, at version
    // 1, holding a record with a secret.
    void makeAccount(int manyRecords = 0)
    {
        budi = env->createAccount(kUser, kOld);
        db::Database user;
        testsupport::openSealed(user, path());
        if (manyRecords > 0) {
            db::RecordWriter writer(user);
            const int ftp = writer.addTable("tbFTP", db::installedCategoryTable("tbFTP")->columns);
            int written = 0;
            writer.write(manyRecords, [&written, ftp, manyRecords](db::RecordWriter::Row& row) {
                if (written == manyRecords)
                    return false;
                row = {ftp, recordOf("tbFTP", QString::number(++written))};
                return true;
            });
        }
        for (const char* table : {"tbFTP", "tbElectronicMail", "tbRegistrasiSoftware", "tbUlangTahun"}) {
            db::Recordset records(user);
            records.open(db::Query::all(table));
            records.addNew(recordOf(table, "satu"));
            records.addNew(recordOf(table, "dua"));
        }
        {
            // One secret sealed beside another an earlier release left clear: the row is written
            // again with the clear one as it was read.
            db::Recordset mail(user);
            mail.open(db::Query::all("tbElectronicMail"));
            const db::TableSchema* schema = db::installedCategoryTable("tbElectronicMail");
            QVERIFY(schema->secrets.size() >= 2);
            mail.addNew(recordOf("tbElectronicMail", "empat"));
            db::Statement clear = user.prepare(
                QStringLiteral("UPDATE tbElectronicMail SET %1 = 'terbuka' WHERE rowid = ?1").arg(schema->secrets.last()));
            clear.bindInt(1, mail.rowidAt(mail.position()));
            clear.step();
        }
        {
            db::Recordset ftp(user);
            ftp.open(db::Query::all("tbFTP"));
            ftp.moveFirst();
            ftp.replaceCurrent(recordOf("tbFTP", "tiga"));
            const auto facts = db::recordFacts(user, "tbFTP", ftp.rowidAt(ftp.position()));
            db::setTwoFactorSecret(user, facts->id, kTwoFactorUri);
            db::writeCustomFields(user, facts->id, kFields);
            db::writeAttachments(user, facts->id, {{0, "kunci.txt", 9, 1000, "isi kunci"}});
        }
        {
            crypto::GuardedBytes secret(32);
            std::copy(kBrowserPairSecret.begin(), kBrowserPairSecret.end(), secret.data());
            db::addBrowserPair(user, QStringLiteral("Firefox"), kBrowserPublic, secret, QDateTime::currentDateTimeUtc());
        }
        {
            db::Recordset mail(user);
            mail.open(db::Query::all("tbElectronicMail"));
            mail.moveFirst();
            mail.deleteCurrent();
        }
        db::Statement packed = user.prepare("SELECT Entri, Isi FROM tbTempatSampah");
        QVERIFY(packed.step());
        const qint64 entry = packed.int64(0);
        const QByteArray first = packedInTheFirstFormat(db::past::unpackRow(packed.blob(1)));
        db::Statement repack = user.prepare("UPDATE tbTempatSampah SET Isi = ?1 WHERE Entri = ?2");
        repack.bindBlob(1, first);
        repack.bindInt(2, entry);
        repack.step();
        user.close();

        testsupport::makeVersion1UserDatabase(kept(), budi.key, {kUser, budi.passwordHash, budi.realName});
        db::Database old;
        old.open(kept(), db::Database::OpenMode::ReadWrite, budi.key);
        db::Statement insert = old.prepare("INSERT INTO tbFTP (Nama_Host, Password) VALUES ('ftp.lama.id', ?1)");
        insert.bind(1, crypto::encryptField(*budi.key, "tbFTP", "Password", "sandi-ftp-lama"));
        insert.step();
    }

    // The digest of every row, in clear, of the database and of its kept copy, and the account's
    // row (accountRow).
    QStringList digests(const crypto::RecordKey& key)
    {
        QStringList out;
        for (const QString& file : {path(), kept()}) {
            db::Database database;
            database.open(file, db::Database::OpenMode::ReadWrite, sharedCopy(key));
            out << QString::fromLatin1(db::clearRowDigest(database, key).toHex());
        }
        return out << accountRow(key);
    }

    // The account's biography and secret question in clear, each told when it is padded.
    QStringList accountRow(const crypto::RecordKey& key)
    {
        QStringList out;
        db::Database login;
        login.open(db::loginDatabasePath());
        db::Statement row = login.prepare("SELECT Real_Name, Hobby, Secret_Question FROM tbLogin WHERE Nama_Pengguna = ?1");
        row.bind(1, kUser);
        const QStringList columns{"Real_Name", "Hobby", "Secret_Question"};
        if (row.step())
            for (int c = 0; c < columns.size(); ++c) {
                const QString stored = row.text(c);
                out << columns[c] + u'=' + crypto::decryptField(key, "tbLogin", columns[c], stored) +
                           (crypto::isPaddedField(stored) ? " (padded)" : "");
            }
        return out;
    }

    login::PasswordChangeRequest request() const
    {
        return {kUser, budi.passwordHash, budi.key, kNew};
    }

    login::LoginCheck logInWith(const QString& password)
    {
        db::Database login;
        login.open(db::loginDatabasePath());
        return login::checkLogin(login::findAccounts(login, kUser), password);
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        db::testing::setRekeyStepHook({});
        env.reset();
    }

    // The change seals everything again: the old password is refused, the new one logs in, the
    // records read as before, every value keeps its form, and nothing in the data root opens
    // under the old key any more; a table of many records is gone through in several batches.
    void everythingIsSealedAgain_data()
    {
        QTest::addColumn<int>("manyRecords");
        QTest::newRow("a few records") << 0;
        QTest::newRow("many records in one table") << 10000;
    }
    void everythingIsSealedAgain()
    {
        QFETCH(int, manyRecords);
        makeAccount(manyRecords);
        const QStringList before = digests(*budi.key);
        QCOMPARE(before.mid(2), QStringList({"Real_Name=Pengguna budi (padded)", "Hobby=Membaca (padded)",
                                             "Secret_Question=Apa nama hewan peliharaan pertama Anda? (padded)"}));
        QVERIFY(!testsupport::findUnderOldKey(env->dataRoot(), *budi.key, {budi.key.get()}).isEmpty());

        const login::PasswordChangeResult result = login::changeLoginPassword(request());
        QVERIFY(result.changed);
        QCOMPARE(result.unfinished, QString());
        QVERIFY(result.newKey && result.newKey->isValid());
        QVERIFY(crypto::verifierTakes(result.newVerifier, *result.newKey));

        QCOMPARE(logInWith(kOld).outcome, login::LoginCheck::Refused);
        const login::LoginCheck check = logInWith(kNew);
        QCOMPARE(check.outcome, login::LoginCheck::Verified);
        QCOMPARE(check.passwordHash, result.newVerifier);
        QCOMPARE(digests(check.key), before);
        QCOMPARE(filesIn(budi.userFolder), QStringList({"data.vtd", "data.vtd.v1"}));
        QCOMPARE(testsupport::findUnderOldKey(env->dataRoot(), *budi.key, {result.newKey.get()}), QStringList());

        db::Database user;
        db::openUserDatabase(user, path(), {kUser, result.newVerifier}, result.newKey);
        db::Statement bin = user.prepare("SELECT substr(Isi, 1, 1) FROM tbTempatSampah");
        QVERIFY(bin.step());
        QCOMPARE(bin.blob(0), QByteArray("\x01"));
        // The record in the bin comes back whole, its secret open under the new key.
        QStringList restored;
        QCOMPARE(db::restoreFromBin(user, db::binEntries(user).front().entry,
                                    [&restored](const QString&, const QStringList& values) {
                                        restored = values;
                                        return false;
                                    }),
                 db::BinRestore::Restored);
        QCOMPARE(restored, recordOf("tbElectronicMail", "satu"));
        const std::vector<db::RecordId> withTwoFactor = db::recordIdsWithTwoFactor(user);
        QCOMPARE(withTwoFactor.size(), std::size_t(1));
        QCOMPARE(db::twoFactorSecret(user, withTwoFactor.front()), std::optional<QString>(kTwoFactorUri));
        // The record's own fields and its file, sealed again by their tables' own seals.
        QCOMPARE(db::customFields(user, withTwoFactor.front()), kFields);
        const QList<db::Attachment> files = db::attachments(user, withTwoFactor.front());
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.front().name, "kunci.txt");
        QCOMPARE(db::attachmentBytes(user, withTwoFactor.front(), files.front().row), QByteArray("isi kunci"));
        const std::optional<db::BrowserPair> pair = db::browserPair(user, db::browserPairs(user).front().id);
        QVERIFY(pair);
        QCOMPARE(pair->browserPublic, kBrowserPublic);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(pair->ownSecret.data()), 32), kBrowserPairSecret);
    }

    // Given another computer's verifier of the new password, the change stores it as it is and
    // seals everything under that computer's key: the same password gives both the same key.
    void anotherComputersVerifierGivesItsKey()
    {
        makeAccount();
        crypto::RecordKey theirs;
        const QString verifier = crypto::makeKeyVerifier(kNew, &theirs);
        login::PasswordChangeRequest asked = request();
        asked.sameKeyAs = verifier;
        const login::PasswordChangeResult result = login::changeLoginPassword(asked);
        QVERIFY(result.changed);
        QCOMPARE(result.newVerifier, verifier);
        QVERIFY(result.newKey);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(result.newKey->data()), crypto::RecordKey::kSize),
                 QByteArray(reinterpret_cast<const char*>(theirs.data()), crypto::RecordKey::kSize));
        const login::LoginCheck check = logInWith(kNew);
        QCOMPARE(check.outcome, login::LoginCheck::Verified);
        QCOMPARE(check.passwordHash, verifier);
        QCOMPARE(logInWith(kOld).outcome, login::LoginCheck::Refused);
    }

    // Killed at each write of the change (and inside a copy), the next login with the password
    // that holds from that moment (the old one before the commit, the new one from it on) finds
    // every row as it was and nothing of the change left over; the other password is refused.
    void aChangeKilledAtEachStep_data()
    {
        QTest::addColumn<int>("step"); // 0: inside a copy, at the first look `at` of the way or more
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("holds");
        QTest::newRow("inside the database's copy") << 0 << 0.1 << "old";
        QTest::newRow("the database's copy written") << 1 << 0.0 << "old";
        QTest::newRow("its pages sealed") << 2 << 0.0 << "old";
        QTest::newRow("its values sealed again") << 3 << 0.0 << "old";
        QTest::newRow("its copy checked") << 4 << 0.0 << "old";
        QTest::newRow("inside the kept copy's copy") << 0 << 0.6 << "old";
        QTest::newRow("the kept copy's copy written") << 11 << 0.0 << "old";
        QTest::newRow("the kept copy's pages sealed") << 12 << 0.0 << "old";
        QTest::newRow("the kept copy's values sealed again") << 13 << 0.0 << "old";
        QTest::newRow("the kept copy's copy checked") << 14 << 0.0 << "old";
        QTest::newRow("the marker written") << 50 << 0.0 << "old";
        QTest::newRow("about to commit") << 51 << 0.0 << "old";
        QTest::newRow("committed") << 52 << 0.0 << "new";
        QTest::newRow("the database renamed into place") << 60 << 0.0 << "new";
        QTest::newRow("the kept copy renamed into place") << 61 << 0.0 << "new";
        QTest::newRow("the marker removed") << 70 << 0.0 << "new";
        QTest::newRow("never killed") << 99 << 0.0 << "new";
    }
    void aChangeKilledAtEachStep()
    {
        QFETCH(int, step);
        QFETCH(double, at);
        QFETCH(QString, holds);
        makeAccount();
        const QStringList before = digests(*budi.key);

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            db::testing::setRekeyStepHook([step](int reached) {
                if (reached == step)
                    ::raise(SIGKILL);
            });
            try {
                login::changeLoginPassword(request(), [step, at](qint64 done, qint64 total) {
                    if (step == 0 && done > 0 && done >= at * double(total))
                        ::raise(SIGKILL);
                    return true;
                });
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (step == 99)
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the change failed");
        else
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the change was not killed");

        const QString refused = holds == "old" ? kNew : kOld;
        const QString taken = holds == "old" ? kOld : kNew;
        QCOMPARE(logInWith(refused).outcome, login::LoginCheck::Refused);
        const login::LoginCheck check = logInWith(taken);
        QCOMPARE(check.outcome, login::LoginCheck::Verified);
        QCOMPARE(digests(check.key), before);
        QCOMPARE(filesIn(budi.userFolder), QStringList({"data.vtd", "data.vtd.v1"}));
        QCOMPARE(logInWith(refused).outcome, login::LoginCheck::Refused);
        if (holds == "new")
            QCOMPARE(testsupport::findUnderOldKey(env->dataRoot(), *budi.key, {&check.key}), QStringList());
        else
            QCOMPARE(crypto::verifierTakes(check.passwordHash, *budi.key), true);
    }

    // A cancel at any look before the marker leaves the files as they were and nothing beside
    // them; the old password still logs in.
    void aCancelLeavesNothing_data()
    {
        QTest::addColumn<double>("at"); // the first look this far of the way or more
        QTest::newRow("before anything") << 0.0;
        QTest::newRow("inside the database's copy") << 0.1;
        QTest::newRow("inside the kept copy's copy") << 0.6;
    }
    void aCancelLeavesNothing()
    {
        QFETCH(double, at);
        makeAccount();
        const QByteArray database = bytesOf(path());
        const QByteArray keptBytes = bytesOf(kept());
        int looksAfter = -1;
        const login::PasswordChangeResult result =
            login::changeLoginPassword(request(), [at, &looksAfter](qint64 done, qint64 total) {
                if (looksAfter < 0 && (at == 0 || total > 0) && done >= at * double(total))
                    looksAfter = 0;
                else if (looksAfter >= 0)
                    ++looksAfter;
                return looksAfter < 0;
            });
        QVERIFY(!result.changed);
        QCOMPARE(looksAfter, 0);
        QCOMPARE(filesIn(budi.userFolder), QStringList({"data.vtd", "data.vtd.v1"}));
        QCOMPARE(bytesOf(path()), database);
        QCOMPARE(bytesOf(kept()), keptBytes);
        QCOMPARE(logInWith(kNew).outcome, login::LoginCheck::Refused);
        QCOMPARE(logInWith(kOld).outcome, login::LoginCheck::Verified);
    }

    // A change that cannot be made safely is refused before the commit, with nothing changed.
    void aChangeIsRefused_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("kind");
        QTest::newRow("the password changed meanwhile") << "changed" << int(db::Error::Kind::Changed);
        QTest::newRow("a secret that does not open") << "foreign secret" << int(db::Error::Kind::Other);
        QTest::newRow("a packed secret that does not open") << "foreign packed" << int(db::Error::Kind::Other);
        QTest::newRow("another computer's verifier of another password") << "other verifier"
                                                                         << int(db::Error::Kind::Other);
        // The login database refuses the commit itself: the copies are undone.
        QTest::newRow("the commit refused") << "commit refused" << int(db::Error::Kind::Constraint);
    }
    void aChangeIsRefused()
    {
        QFETCH(QString, why);
        QFETCH(int, kind);
        makeAccount();
        const auto other = std::make_shared<const crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, 'o')));
        std::optional<testsupport::TemporaryTrigger> refuse;
        if (why == "changed") {
            // Another change commits while the copies are made.
            db::testing::setRekeyStepHook([](int step) {
                if (step != 50)
                    return;
                db::Database login;
                login.open(db::loginDatabasePath());
                login.exec("UPDATE tbLogin SET Password = 'diubah'");
            });
        } else if (why == "commit refused") {
            db::testing::setRekeyStepHook([&refuse](int step) {
                if (step == 50)
                    refuse.emplace("BEFORE UPDATE ON tbLogin BEGIN SELECT RAISE(ABORT, 'ditolak'); END");
            });
        } else if (why != "other verifier") {
            db::Database user;
            testsupport::openSealed(user, path());
            const QString foreign = crypto::encryptField(*other, "tbFTP", "Password", "sandi-lain");
            if (why == "foreign secret") {
                db::Statement write = user.prepare("UPDATE tbFTP SET Password = ?1");
                write.bind(1, foreign);
                write.step();
            } else {
                db::Statement read = user.prepare("SELECT Isi FROM tbVersiData");
                QVERIFY(read.step());
                std::vector<db::past::StoredField> fields = db::past::unpackRow(read.blob(0));
                fields[5].bytes = foreign.toUtf8();
                db::Statement write = user.prepare("UPDATE tbVersiData SET Isi = ?1");
                write.bindBlob(1, db::past::packFields(fields));
                write.step();
            }
        }
        const QStringList before = accountRow(*budi.key);
        const QByteArray database = bytesOf(path());
        const QByteArray keptBytes = bytesOf(kept());
        int noReturn = 0;
        login::PasswordChangeRequest asked = request();
        asked.noReturn = [&noReturn] { ++noReturn; };
        if (why == "other verifier")
            asked.sameKeyAs = crypto::makeKeyVerifier("lain-lagi");
        try {
            login::changeLoginPassword(asked);
            QFAIL("the change was made");
        } catch (const db::Error& error) {
            QCOMPARE(int(error.kind()), kind);
        }
        // Told only once every copy was made and checked.
        QCOMPARE(noReturn, why == "changed" || why == "commit refused" ? 1 : 0);
        QCOMPARE(filesIn(budi.userFolder), QStringList({"data.vtd", "data.vtd.v1"}));
        QCOMPARE(bytesOf(path()), database);
        if (why == "changed") {
            db::Database login;
            login.open(db::loginDatabasePath());
            QCOMPARE(env->rows(login, "tbLogin").value(0).value(16), QStringLiteral("diubah"));
            db::Statement back = login.prepare("UPDATE tbLogin SET Password = ?1");
            back.bind(1, budi.passwordHash);
            back.step();
        }
        QCOMPARE(bytesOf(kept()), keptBytes);
        QCOMPARE(accountRow(*budi.key), before);
        QCOMPARE(logInWith(kNew).outcome, login::LoginCheck::Refused);
        QCOMPARE(logInWith(kOld).outcome, login::LoginCheck::Verified);
    }

    // The scan finds a value sealed under the old key wherever it stands: in a sealed database's
    // cell, inside a packed row, in the login database, in a file that is no database; and a
    // database whose pages open under it.
    void theScanFindsWhatIsUnderTheOldKey_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("nowhere") << "nowhere" << QStringList();
        QTest::newRow("a cell of a sealed database")
            << "cell" << QStringList{"pggn/budi/data.vtd: tbFTP.Password"};
        QTest::newRow("inside a packed row")
            << "packed" << QStringList{"pggn/budi/data.vtd: tbRegistrasiSoftware.Serial_Key"};
        QTest::newRow("the login database")
            << "login" << QStringList{"vtdln/lgn.vtd: tbLogin.Hobby"};
        QTest::newRow("a file that is no database")
            << "text" << QStringList{"pggn/budi/catatan.txt: tbRahasia2FA.Nilai"};
        QTest::newRow("pages under the old key") << "pages" << QStringList{"pggn/budi/lama.vtd: pages"};
    }
    void theScanFindsWhatIsUnderTheOldKey()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, found);
        db::installLoginDatabase(db::loginDatabasePath());
        const auto old = std::make_shared<const crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, 'l')));
        const auto now = testsupport::scratchKey();
        db::Database user;
        testsupport::openScratchUserDatabase(user, kUser);
        db::Recordset records(user);
        records.open(db::Query::all("tbRegistrasiSoftware"));
        records.addNew(recordOf("tbRegistrasiSoftware", "satu"));
        records.deleteCurrent();
        const QString folder = db::userFolder(kUser);
        if (where == "cell") {
            user.exec(QStringLiteral("INSERT INTO tbFTP (Nama_Host, Password) VALUES ('ftp.id', '%1')")
                          .arg(crypto::encryptField(*old, "tbFTP", "Password", "lama")));
        } else if (where == "packed") {
            db::Statement read = user.prepare("SELECT Isi FROM tbTempatSampah");
            QVERIFY(read.step());
            std::vector<db::past::StoredField> fields = db::past::unpackRow(read.blob(0));
            fields[4].bytes = crypto::encryptField(*old, "tbRegistrasiSoftware", "Serial_Key", "lama").toUtf8();
            db::Statement write = user.prepare("UPDATE tbTempatSampah SET Isi = ?1");
            write.bindBlob(1, db::past::packFields(fields));
            write.step();
        } else if (where == "login") {
            db::Database login;
            login.open(db::loginDatabasePath());
            login.exec(QStringLiteral("INSERT INTO tbLogin (Nama_Pengguna, Hobby) VALUES ('ani', '%1')")
                           .arg(crypto::encryptField(*old, "tbLogin", "Hobby", "lama", crypto::FieldPadding::Bucket)));
        } else if (where == "text") {
            QFile text(folder + "/catatan.txt");
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("x " + crypto::encryptField(*old, "tbRahasia2FA", "Nilai", kTwoFactorUri).toUtf8() + "\n");
        } else if (where == "pages") {
            db::createUserDatabase(folder, "lama.vtd", old);
        }
        user.close();
        QStringList relative;
        for (const QString& finding : testsupport::findUnderOldKey(env->dataRoot(), *old, {now.get()}))
            relative << QDir(env->dataRoot()).relativeFilePath(finding);
        QCOMPARE(relative, found);
    }
};

QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
