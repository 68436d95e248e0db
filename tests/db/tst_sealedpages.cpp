// Each user database sealed page by page under its account's key: what another program, another
// key and damage see of it, and the move of a plain file of an earlier release into sealed pages,
// killed at each of its writes.
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/Schema.h"
#include "db/SealedPages.h"
#include "db/Upgrade.h"
#include "login/LoginCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-budi");

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A digest of every row of every user table, in rowid order, read through `database`.
QByteArray digestOfRows(db::Database& database)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const db::TableSchema& table : db::userTables()) {
        hash.addData(table.name.toUtf8());
        db::Statement rows =
            database.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdentifier(table.name)));
        while (rows.step())
            for (int c = 0; c < rows.columnCount(); ++c)
                hash.addData(rows.text(c).toUtf8().append('\x1f'));
    }
    return hash.result();
}

// What SQLite itself, without a key, makes of the file: its result code and message.
QPair<int, QString> readWithoutKey(const QString& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const int rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const QString message = QString::fromUtf8(sqlite3_errmsg(raw));
    sqlite3_close(raw);
    return {rc, message};
}

} // namespace

class TestSealedPages : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // budi's account with rows in three tables, its database made plain as an earlier release
    // kept it; returns the digest of its rows.
    QByteArray plainAccountOfAnEarlierRelease(int rows = 50)
    {
        const testsupport::Account budi = env->createAccount(kUser, kPassword);
        db::Database user;
        testsupport::openSealed(user, budi.databasePath);
        db::Database::Transaction transaction(user);
        for (int i = 0; i < rows; ++i) {
            user.exec(
                QStringLiteral("INSERT INTO tbUlangTahun VALUES ('Teman %1', '1 - 1 - 2000', 'catatan %1')").arg(i));
            user.exec(QStringLiteral("INSERT INTO tbAgenda (Nama_Agenda) VALUES ('Rapat %1')").arg(i));
        }
        user.exec("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.contoh.id')");
        transaction.commit();
        const QByteArray digest = digestOfRows(user);
        user.close();
        db::testing::unseal(budi.databasePath, *budi.key);
        return digest;
    }

    static QString storedHash()
    {
        db::Database login;
        login.open(db::loginDatabasePath());
        db::Statement hash = login.prepare("SELECT Password FROM tbLogin WHERE Nama_Pengguna = 'budi'");
        return hash.step() ? hash.text(0) : QString();
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        db::testing::setSealingStepHook({});
        env.reset();
    }

    // Another program reading the file with SQLite finds no database at all, not even its layout.
    void plainSqliteCannotReadIt()
    {
        const testsupport::Account budi = env->createAccount(kUser, kPassword);
        const QPair<int, QString> seen = readWithoutKey(budi.databasePath);
        QCOMPARE(seen.first, SQLITE_NOTADB);
        QCOMPARE(seen.second, QStringLiteral("file is not a database"));
        QVERIFY(!bytesOf(budi.databasePath).contains("tbDataLogin"));
    }

    // Every way a file fails to open under the account's key is told apart where it can be and
    // worded for a person; the file is left as it was.
    void aFileThatDoesNotOpenUnderTheKey_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QString sealed = QStringLiteral("The database file does not open with this account's key: it is damaged, "
                                              "belongs to another account, or is not a database (%1). Nothing was "
                                              "written.");
        QTest::newRow("a wrong key") << "wrong key" << int(db::Error::Kind::Foreign) << sealed;
        QTest::newRow("another account's sealed file") << "other" << int(db::Error::Kind::Foreign) << sealed;
        QTest::newRow("a damaged first page") << "damaged" << int(db::Error::Kind::Foreign) << sealed;
        QTest::newRow("a plain file of an earlier release")
            << "plain" << int(db::Error::Kind::NotSealed) << "The user database is not yet encrypted (%1).";
    }
    void aFileThatDoesNotOpenUnderTheKey()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const testsupport::Account budi = env->createAccount(kUser, kPassword);
        auto key = budi.key;
        if (file == "wrong key") {
            key = std::make_shared<const crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, 'w')));
        } else if (file == "other") {
            const testsupport::Account ani = env->createAccount("ani", "rahasia-ani");
            QVERIFY(QFile::remove(budi.databasePath));
            QVERIFY(QFile::copy(ani.databasePath, budi.databasePath));
        } else if (file == "damaged") {
            QFile f(budi.databasePath);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(100));
            f.write(QByteArray(8, '\0'));
        } else {
            db::testing::unseal(budi.databasePath, *budi.key);
        }
        const QByteArray before = bytesOf(budi.databasePath);
        try {
            db::Database user;
            db::openUserDatabase(user, budi.databasePath, {kUser, budi.passwordHash}, key);
            QFAIL("the file opened");
        } catch (const db::Error& error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.description(), text.arg(budi.databasePath));
        }
        QCOMPARE(bytesOf(budi.databasePath), before);
        QCOMPARE(db::sealedConnectionCount(), 0);
    }

    // Damage below the first page opens, and SQLite's check of the file finds it (the page does not
    // authenticate), in words, before anything is read.
    void aDamagedPageIsFoundByTheCheck()
    {
        const testsupport::Account budi = env->createAccount(kUser, kPassword);
        {
            db::Database user;
            testsupport::openSealed(user, budi.databasePath);
            user.exec("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.contoh.id')");
        }
        QFile f(budi.databasePath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 3 * 4096);
        QVERIFY(f.seek(f.size() - 2000));
        f.write(QByteArray(16, 'x'));
        f.close();
        db::Database user;
        testsupport::openSealed(user, budi.databasePath);
        QVERIFY_THROWS_EXCEPTION(db::Error, user.requireIntact());
    }

    // A snapshot (the backup's) and a kept copy are sealed under the same key as their source.
    void copiesAreSealedToo()
    {
        const testsupport::Account budi = env->createAccount(kUser, kPassword);
        db::Database user;
        testsupport::openSealed(user, budi.databasePath);
        user.exec("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.rahasia.id')");
        const QString snapshot = budi.userFolder + "/snapshot.vtd";
        QVERIFY(user.snapshotTo(snapshot));
        const QString kept = budi.userFolder + "/kept.vtd";
        QFile(kept).open(QIODevice::WriteOnly);
        db::Database::copyFile(budi.databasePath, kept, budi.key.get());
        for (const QString& copy : {snapshot, kept}) {
            QCOMPARE(readWithoutKey(copy).first, SQLITE_NOTADB);
            QVERIFY(!bytesOf(copy).contains("ftp.rahasia.id"));
            db::Database opened;
            opened.open(copy, db::Database::OpenMode::ReadWrite, budi.key);
            QCOMPARE(digestOfRows(opened), digestOfRows(user));
        }
    }

    // A private copy written without a journal writes none, though every connection is opened
    // defensive (which refuses journal_mode=OFF when asked plainly): pages sealed in place would
    // otherwise leave their clear form in the journal, and every value written again would be
    // written twice.
    void aPrivateCopyWritesNoJournal_data()
    {
        QTest::addColumn<bool>("sealedInPlace");
        QTest::newRow("values written again") << false;
        QTest::newRow("pages sealed in place") << true;
    }
    void aPrivateCopyWritesNoJournal()
    {
        QFETCH(bool, sealedInPlace);
        const testsupport::Account budi = env->createAccount(kUser, kPassword);
        const QString copy = budi.userFolder + "/private.vtd";
        db::Database database;
        database.open(copy, db::Database::OpenMode::Create);
        database.exec("CREATE TABLE t (v TEXT)");
        if (sealedInPlace)
            db::sealInPlace(database.handle(), *budi.key, copy);
        else
            db::writeWithoutJournal(database.handle(), copy);
        {
            db::Database::Transaction transaction(database);
            database.exec("INSERT INTO t VALUES ('rahasia')");
            QVERIFY(!QFileInfo::exists(copy + "-journal"));
            transaction.commit();
        }
        database.close();
        db::Database again;
        again.open(copy, db::Database::OpenMode::ReadWrite, sealedInPlace ? budi.key : nullptr);
        db::Statement value = again.prepare("SELECT v FROM t");
        QVERIFY(value.step());
        QCOMPARE(value.text(0), QStringLiteral("rahasia"));
    }

    // The move of a plain file: every row comes over, the file is sealed, a second move finds
    // nothing to do, and a cancel leaves the plain file as it was and nothing beside it.
    void thePlainFileIsMovedIn()
    {
        const QByteArray digest = plainAccountOfAnEarlierRelease();
        const QString path = db::userDatabasePath(kUser);
        const auto key = env->keyFor(path);
        const db::DatabaseOwner budi{kUser, storedHash()};

        const QByteArray plain = bytesOf(path);
        QCOMPARE(db::sealUserDatabase(path, budi, key, [](qint64, qint64) { return false; }),
                 db::SealOutcome::Cancelled);
        QCOMPARE(bytesOf(path), plain);
        QVERIFY(!QFileInfo::exists(path + ".sealing"));

        QCOMPARE(db::sealUserDatabase(path, budi, key), db::SealOutcome::Sealed);
        QCOMPARE(readWithoutKey(path).first, SQLITE_NOTADB);
        QVERIFY(!QFileInfo::exists(path + ".sealing"));
        db::Database sealed;
        db::openUserDatabase(sealed, path, budi, key);
        QCOMPARE(digestOfRows(sealed), digest);
        sealed.close();
        QCOMPARE(db::sealUserDatabase(path, budi, key), db::SealOutcome::AlreadySealed);
    }

    // Killed at each write the move makes (the copy begun, the copy made, the copy checked, the
    // rename done; then the same for the plain copy an upgrade kept beside the file), the next
    // login with the right password finishes or finds the move done, and every row is there, in
    // the file and in its kept copy, both sealed; a wrong password never logs in.
    void aMoveKilledAtEachWrite_data()
    {
        QTest::addColumn<int>("step"); // 0: inside the copy
        QTest::newRow("inside the copy") << 0;
        QTest::newRow("the copy made") << 1;
        QTest::newRow("the copy checked") << 2;
        QTest::newRow("renamed into place") << 3;
        QTest::newRow("the kept copy's sealed copy made") << 11;
        QTest::newRow("the kept copy's sealed copy checked") << 12;
        QTest::newRow("the kept copy renamed into place") << 13;
        QTest::newRow("never killed") << 99;
    }
    void aMoveKilledAtEachWrite()
    {
        QFETCH(int, step);
        // Enough rows for the copy to take several steps.
        const QByteArray digest = plainAccountOfAnEarlierRelease(6000);
        const QString path = db::userDatabasePath(kUser);
        const auto key = env->keyFor(path);
        const db::DatabaseOwner budi{kUser, storedHash()};
        // The copy an upgrade of the plain file kept beside it, plain as the file.
        const QString kept = db::keptCopyPath(path, 1);
        QVERIFY(QFile::copy(path, kept));
        QCOMPARE(db::plainKeptCopies(path), QStringList{kept});

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            db::testing::setSealingStepHook([step](int reached) {
                if (reached == step)
                    ::raise(SIGKILL);
            });
            int asked = 0;
            db::sealUserDatabase(path, budi, key, [step, &asked](qint64, qint64) {
                if (step == 0 && ++asked == 2)
                    ::raise(SIGKILL);
                return true;
            });
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (step == 99)
            QVERIFY2(WIFEXITED(status), "the move was killed");
        else
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the move was not killed");

        const QByteArray left = bytesOf(path);
        {
            db::Database login;
            login.open(db::loginDatabasePath());
            QCOMPARE(login::checkLogin(login::findAccounts(login, kUser), "salah-sandi").outcome,
                     login::LoginCheck::Refused);
        }
        QCOMPARE(bytesOf(path), left);
        QVERIFY(env->logIn(kUser, kPassword));
        for (const QString& file : {path, kept}) {
            QCOMPARE(readWithoutKey(file).first, SQLITE_NOTADB);
            QVERIFY(!QFileInfo::exists(file + ".sealing"));
            db::Database sealed;
            sealed.open(file, db::Database::OpenMode::ReadWrite, key);
            QCOMPARE(digestOfRows(sealed), digest);
        }
        QCOMPARE(db::plainKeptCopies(path), QStringList());
    }
};

QTEST_MAIN(TestSealedPages)
#include "tst_sealedpages.moc"
