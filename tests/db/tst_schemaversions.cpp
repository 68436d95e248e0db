/*
 * Checks how a database file carries its version in SQLite's application_id and user_version, and
 * how opening an older user database upgrades it. The tests lay out a file as some version, open
 * it through the program, then read it back over a raw connection that skips the program's checks.
 * They compare the stamp, the tables, the records and the copy set aside beside the file. Versions
 * up to 8 are the program's own; tests that add the throwaway step to 9 build their file first, so
 * that it is older than the newest version known.
 */
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "support/ReadOnlyDatabase.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using db::Database;
using Moment = db::testing::UpgradeMoment;

namespace {

const QString kUser = QStringLiteral("budi");
const QString kHash = QStringLiteral("hash");

// A throwaway version 9 of the user database: one table more, with a row the step puts in it.
const db::UpgradeStep kVersion9{
    db::DatabaseKind::User, 8, 9, {{"tbCoba", {"Isi"}}}, {"INSERT INTO \"tbCoba\" (\"Isi\") VALUES ('empat')"}};

// Gives empty bytes when the file cannot be opened. The upgrade test relies on this: in the rows
// without a link the file elsewhere does not exist and must compare equal to an empty QByteArray.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a file's header says, read without the program's checks.
QString stampOf(const QString& path)
{
    // Opened with openSealed() because openUserDatabase() would stamp or upgrade the file and so
    // change the very numbers to be read.
    Database raw;
    testsupport::openSealed(raw, path);
    db::Statement read = raw.prepare(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id), "
                                                    "(SELECT user_version FROM pragma_user_version)"));
    read.step();
    return QStringLiteral("application_id=%1 user_version=%2").arg(read.int64(0)).arg(read.int64(1));
}

// Runs SQL without the version check, so it can also make files that the program refuses. The text
// may hold several statements separated by semicolons.
void execRaw(const QString& path, const QString& sql)
{
    Database raw;
    testsupport::openSealed(raw, path);
    raw.exec(sql);
}

// Puts the names in one string, so a single comparison checks both the names and their number: a
// lost record would show, and so would one doubled by an upgrade, as Ani,Ani.
QString birthdays(const Database& database)
{
    db::Statement read = database.prepare(QStringLiteral("SELECT group_concat(Nama) FROM tbUlangTahun"));
    read.step();
    return read.text(0);
}

} // namespace

// The environment is the only state the tests share, and it is made anew for each test and data
// row. The rest is in the files that the helpers build.
class TestSchemaVersions : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // A user database of today's version (or laid out as an older one) with one record in it.
    QString userDatabase(int version = db::currentVersion(db::DatabaseKind::User))
    {
        const QString folder = db::userFolder(kUser);
        QDir().mkpath(folder);
        const QString path = folder + "/data.vtd";
        // Version 1 has a maker of its own; a later version is today's file with tables taken
        // away.
        if (version == 1)
            testsupport::makeVersion1UserDatabase(path, testsupport::scratchKey(),
                                                  {kUser, kHash, QStringLiteral("Budi")});
        else
            db::createUserDatabase(folder, QStringLiteral("data.vtd"), testsupport::scratchKey(),
                                   {kUser, kHash, QStringLiteral("Budi")});
        execRaw(path, QStringLiteral("INSERT INTO tbUlangTahun VALUES ('Ani', '1 Mei', '-')"));
        if (version > 1)
            takeBackTo(path, version);
        return path;
    }

    // A file of today's version laid out as the older `version`: the tables later steps added
    // dropped, the stamp set back.
    static void takeBackTo(const QString& path, int version)
    {
        // For version 2, 15 of today's 23 tables are kept and 8 dropped. Only whole tables can be
        // taken back this way: a step that changed the columns of a table would need more here.
        QStringList kept;
        for (const db::TableSchema& table : db::schemaOf(db::DatabaseKind::User, version))
            kept << table.name;
        for (const db::TableSchema& table :
             db::schemaOf(db::DatabaseKind::User, db::currentVersion(db::DatabaseKind::User)))
            if (!kept.contains(table.name))
                execRaw(path, QStringLiteral("DROP TABLE %1").arg(db::quoteIdentifier(table.name)));
        execRaw(path, QStringLiteral("PRAGMA user_version = %1").arg(version));
    }

    // Installs the login database at its own path. Its current version is 1, so unlike a user
    // database it needs a stamp at most, not an upgrade.
    QString loginDatabase()
    {
        const QString path = db::loginDatabasePath();
        db::installLoginDatabase(path);
        return path;
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Every file made by the releases before the stamp carries neither number: it is version 1,
    // stamped (a user database upgraded) when a connection can write and read as it is when none
    // can.
    void eachDatabaseSaysItsVersion_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("made");     // else an earlier release's file, without the stamp
        QTest::addColumn<bool>("readOnly"); // the connection cannot write
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("opens"); // else refused: an older user database must be upgraded
        const QString one = QStringLiteral("application_id=1802792548 user_version=1");
        const QString eight = QStringLiteral("application_id=1802792548 user_version=8");
        const QString none = QStringLiteral("application_id=0 user_version=0");
        QTest::newRow("a new login database") << true << true << false << one << true;
        QTest::newRow("a new user database") << false << true << false << eight << true;
        QTest::newRow("an earlier login database") << true << false << false << one << true;
        QTest::newRow("an earlier user database") << false << false << false << eight << true;
        // An unstamped login file counts as version 1, which is current, and opens without a
        // write. An unstamped user file would need an upgrade, so it is refused. Neither file may
        // change.
        QTest::newRow("an earlier login database, read only") << true << false << true << none << true;
        QTest::newRow("an earlier user database, read only") << false << false << true << none << false;
    }
    void eachDatabaseSaysItsVersion()
    {
        QFETCH(bool, login);
        QFETCH(bool, made);
        QFETCH(bool, readOnly);
        QFETCH(QString, stamp);
        QFETCH(bool, opens);
        // A stamped user file starts at version 4 here and an unstamped one at 1, so in both
        // writable rows opening has to upgrade it to 8.
        const QString path = login ? loginDatabase() : userDatabase(made ? 4 : 1);
        // Zero is what SQLite reports for numbers that were not set, so this gives the file of a
        // release that knew no stamp.
        if (!made)
            execRaw(path, QStringLiteral("PRAGMA application_id = 0; PRAGMA user_version = 0"));
        const QByteArray before = contents(path);
        {
            // Declared before the connection, so the connection is destroyed first. Both are gone
            // at the end of the block, before stampOf() opens the file.
            std::unique_ptr<testsupport::ReadOnlyDatabase> noWrites;
            if (readOnly)
                noWrites = std::make_unique<testsupport::ReadOnlyDatabase>(path);
            Database opened;
            try {
                if (login)
                    db::openLoginDatabase(opened, path);
                else
                    db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
            } catch (const db::Error&) {
            }
            QCOMPARE(opened.isOpen(), opens);
        }
        QCOMPARE(stampOf(path), stamp);
        if (readOnly)
            QCOMPARE(contents(path), before);
    }

    // An older file opens upgraded: the copy beside it is the file as it was, the user's alone
    // and never written through a link; the file itself holds what the step made and every
    // record it held.
    void anOlderFileOpensUpgraded_data()
    {
        // Holds the word link or copy for what to plant in the copy's place, or SQL to run on the
        // file, or nothing.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from");
        // The test adds a step to version 9, which makes version 8 an older one too.
        QTest::newRow("version 8") << "" << 8;
        QTest::newRow("version 7") << "" << 7;
        QTest::newRow("version 6") << "" << 6;
        QTest::newRow("version 5") << "" << 5;
        QTest::newRow("version 4") << "" << 4;
        QTest::newRow("version 3") << "" << 3;
        QTest::newRow("version 2") << "" << 2;
        QTest::newRow("version 1") << "" << 1;
        QTest::newRow("an earlier release's file") << "PRAGMA application_id = 0; PRAGMA user_version = 0" << 1;
        QTest::newRow("a link where the copy goes") << "link" << 7;
        QTest::newRow("a copy left by an earlier try") << "copy" << 7;
    }
    void anOlderFileOpensUpgraded()
    {
        QFETCH(QString, before);
        QFETCH(int, from);
        const QString path = userDatabase(from);
        // The copy is named after the version upgraded from: data.vtd.v7 for version 7, and
        // data.vtd.v1 for a file without a stamp.
        const QString copy = path + QStringLiteral(".v%1").arg(from);
        const QString elsewhere = env->dataRoot() + "/elsewhere";
        // An upgrade that wrote through the link would overwrite this target, so it has to replace
        // the link itself.
        if (before == "link") {
            QFile target(elsewhere);
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write("not a copy");
            target.close();
            QVERIFY(QFile::link(elsewhere, copy));
        } else if (before == "copy") {
            QFile left(copy);
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write("half a copy");
        } else if (!before.isEmpty()) {
            execRaw(path, before);
        }
        db::testing::addUpgradeStep(kVersion9);

        Database opened;
        db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
        QCOMPARE(stampOf(path), QString("application_id=1802792548 user_version=9"));
        QCOMPARE(opened.tableNames().last(), QString("tbCoba"));
        db::Statement added = opened.prepare(QStringLiteral("SELECT Isi FROM tbCoba"));
        QVERIFY(added.step());
        QCOMPARE(added.text(0), QString("empat"));
        QCOMPARE(birthdays(opened), QString("Ani"));

        QVERIFY(!QFileInfo(copy).isSymLink());
        struct stat st {};
        // lstat() looks at the name itself; stat() would follow a link and give the mode of its
        // target.
        QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(contents(elsewhere), before == "link" ? QByteArray("not a copy") : QByteArray());
        Database kept;
        testsupport::openSealed(kept, copy);
        // The copy must have the table count of the version it came from, such as 19 for version 6
        // and 21 for version 7. The upgraded file also has tbCoba, so a copy taken after the step
        // would fail here.
        QCOMPARE(kept.tableNames().size(), from == 1 ? 12 : from == 2 ? 15 : from == 3 ? 16 : from == 4 ? 17 : from == 5 ? 18 : from == 6 ? 19 : from == 7 ? 21 : 23);
        QCOMPARE(birthdays(kept), QString("Ani"));
        // A second open finds nothing left to do.
        const QByteArray upgraded = contents(path);
        db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
        QCOMPARE(contents(path), upgraded);
    }

    // A file of version 2 keeps its bin and finds a deletion mark for each record in it, with the
    // time it was deleted; a record that stands in its category gets none.
    void aVersion2FileMarksWhatItsBinHolds()
    {
        const QString path = userDatabase();
        {
            // The deletion goes through the program's own recordset, so that the record lands in
            // the bin with its id and the time.
            Database opened;
            db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
            db::Recordset records(opened);
            records.open(db::Query::all(QStringLiteral("tbUlangTahun")));
            records.addNew({QStringLiteral("Budi"), QStringLiteral("2 Mei"), QStringLiteral("-")});
            // The clock moves on an hour between adding and deleting, so a mark that took the time
            // of the adding would not match.
            env->advanceClock(std::chrono::hours(1));
            records.moveFirst();
            QVERIFY(records.find(0, QStringLiteral("Ani")));
            records.deleteCurrent();
        }
        // The bin belongs to version 2 and stays, while the table of deletion marks came later and
        // is dropped, so the upgrade has to fill it from the bin.
        takeBackTo(path, 2);
        QString binned;
        qint64 deletedMs = 0;
        {
            Database raw;
            testsupport::openSealed(raw, path);
            db::Statement bin = raw.prepare(QStringLiteral("SELECT hex(Id), Dihapus FROM tbTempatSampah"));
            QVERIFY(bin.step());
            binned = bin.text(0);
            deletedMs = bin.int64(1);
        }

        Database opened;
        db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
        QCOMPARE(stampOf(path), QString("application_id=1802792548 user_version=8"));
        QCOMPARE(db::binEntries(opened).size(), std::size_t(1));
        const std::vector<db::DeletionMark> marks = db::deletionMarks(opened);
        QCOMPARE(marks.size(), std::size_t(1));
        // hex() gives upper case without dashes, so the id's text is brought to the same form
        // before the two are compared.
        QCOMPARE(marks[0].id.text().toUpper().remove(u'-'), binned);
        QCOMPARE(marks[0].table, QString("tbUlangTahun"));
        QCOMPARE(marks[0].deletedMs, deletedMs);
        QCOMPARE(birthdays(opened), QString("Budi"));
    }

    // A file the program cannot read at its version is refused before anything is written; a
    // newer one says so in both languages.
    void aFileThatCannotBeReadIsRefused_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("another"); // opened as another account's
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("indonesian"); // empty: the English text in both
        const QString layout = "The database file does not have the layout this program keeps its data in (%1): ";
        QTest::newRow("a newer version")
            << "PRAGMA user_version = 10" << false << false
            << "The database file was made by a newer ktn (version 10); this ktn knows versions up to 9 and changes "
               "nothing in it (%1)."
            << "File database ini dibuat oleh ktn yang lebih baru (versi 10); ktn ini mengenal versi sampai 9 saja dan "
               "tidak mengubah apa pun di dalamnya (%1).";
        QTest::newRow("another program's number")
            << "PRAGMA application_id = 1234" << false << false << layout + "it is marked as another program's file."
            << "";
        // Version 0 beside the program's own application_id is refused, whereas zero in both
        // numbers is taken as a version 1 file.
        QTest::newRow("a version never made")
            << "PRAGMA user_version = 0" << false << false << layout + "its version 0 is not one this program has made."
            << "";
        // No stamp is set here: the file stays at version 8, older than the added 9, and only the
        // missing right to write stops the upgrade.
        QTest::newRow("an older file that cannot be written")
            << "" << true << false
            << "The database file is of an older version (8) and cannot be upgraded: it cannot be written (%1)."
            << "";
        QTest::newRow("an older file of another account")
            << "" << false << true << "The user database belongs to another account."
            << "";
    }
    void aFileThatCannotBeReadIsRefused()
    {
        QFETCH(QString, stamp);
        QFETCH(bool, readOnly);
        QFETCH(bool, another);
        QFETCH(QString, english);
        QFETCH(QString, indonesian);
        const QString path = userDatabase();
        if (!stamp.isEmpty())
            execRaw(path, stamp);
        db::testing::addUpgradeStep(kVersion9);
        const QByteArray before = contents(path);
        std::unique_ptr<testsupport::ReadOnlyDatabase> noWrites;
        if (readOnly)
            noWrites = std::make_unique<testsupport::ReadOnlyDatabase>(path);

        Database opened;
        try {
            db::openUserDatabase(opened, path, {kUser, another ? QStringLiteral("another hash") : kHash},
                                 testsupport::sealKeyFor(path));
            QFAIL("the file was opened");
        } catch (const db::Error& e) {
            // Without an argument the text is the English one; 1 asks for English and 0 for
            // Indonesian.
            QCOMPARE(e.description(), english.arg(path));
            QCOMPARE(e.description(1), english.arg(path));
            QCOMPARE(e.description(0), (indonesian.isEmpty() ? english : indonesian).arg(path));
        }
        QVERIFY(!opened.isOpen());
        QCOMPARE(contents(path), before);
        // The refusal has to come before the copy is made, so none may be left beside the file.
        QVERIFY(!QFileInfo::exists(path + ".v8"));
    }

    // An upgrade is one transaction: a step that fails, or one that leaves a schema other than
    // its version's, leaves the file as it was.
    void anUpgradeThatFailsChangesNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("why");
        QTest::newRow("a statement fails") << "INSERT INTO tbTiada VALUES (1)"
                                           << "The database call failed: no such table: tbTiada (%1)";
        // This statement succeeds, so only the comparison with the schema of version 9 can stop
        // the upgrade. It names tbCoba, so the step's tables have to exist before its statements
        // run.
        QTest::newRow("a schema other than its version's")
            << "CREATE INDEX urut ON tbCoba (Isi)"
            << "The database file does not have the layout this program keeps its data in (%1): the index urut is "
               "not part of it.";
    }
    void anUpgradeThatFailsChangesNothing()
    {
        QFETCH(QString, statement);
        QFETCH(QString, why);
        const QString path = userDatabase();
        // Only the statements differ from the good step. Its table is still declared, so a failure
        // leaves something to roll back, and the file must end with its 23 tables.
        db::UpgradeStep failing = kVersion9;
        failing.statements = {statement};
        db::testing::addUpgradeStep(failing);

        Database opened;
        try {
            db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
            QFAIL("the upgrade went through");
        } catch (const db::Error& e) {
            QCOMPARE(e.description(), why.arg(path));
        }
        QCOMPARE(stampOf(path), QString("application_id=1802792548 user_version=8"));
        Database raw;
        testsupport::openSealed(raw, path);
        QCOMPARE(raw.tableNames().size(), 23);
    }

    // A process killed at any moment of an upgrade leaves a file that is whole at the old or the
    // new version, and it opens at the new one.
    void aKillAtEachMomentLeavesAWholeFile_data()
    {
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("left"); // the version the kill leaves
        QTest::addColumn<bool>("copied");
        QTest::newRow("before the copy") << int(Moment::BeforeCopy) << 1 << false;
        QTest::newRow("after the copy") << int(Moment::Copied) << 1 << true;
        // The steps from 1 to 8 share one commit: a kill just before it leaves version 1 and a
        // kill just after it version 8, with nothing in between.
        QTest::newRow("inside the transaction") << int(Moment::BeforeCommit) << 1 << true;
        QTest::newRow("after the commit") << int(Moment::Committed) << 8 << true;
    }
    void aKillAtEachMomentLeavesAWholeFile()
    {
        QFETCH(int, moment);
        QFETCH(int, left);
        QFETCH(bool, copied);
        const QString path = userDatabase(1); // the program's own steps, from version 1 to 8

        // The upgrade runs in a child process, so SIGKILL ends it with no unwinding or clean-up
        // while the test goes on. The hook is set in the child's memory and does not reach the
        // parent, which opens the file again later.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            db::testing::setUpgradeHook([moment](Moment reached) {
                if (int(reached) == moment)
                    ::raise(SIGKILL);
            });
            // A child that gets past its moment, by finishing or by an error, leaves through
            // _exit(0) instead of running on into the remaining tests. The parent then sees a
            // normal exit and fails the test.
            try {
                Database opened;
                db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the upgrade was not killed at its moment");

        // This is the first connection after the kill; what the dead process had not committed
        // must not show through it.
        QCOMPARE(stampOf(path), QString("application_id=1802792548 user_version=%1").arg(left));
        {
            Database raw;
            testsupport::openSealed(raw, path);
            raw.requireIntact();
            QCOMPARE(raw.tableNames().size(), left == 1 ? 12 : 23);
        }
        QCOMPARE(QFileInfo::exists(path + ".v1"), copied);
        // Where the kill left version 1, the upgrade starts over here, in two of the rows with the
        // copy of the killed try already in place.
        Database opened;
        db::openUserDatabase(opened, path, {kUser, kHash}, testsupport::sealKeyFor(path));
        opened.requireIntact();
        QCOMPARE(stampOf(path), QString("application_id=1802792548 user_version=8"));
        QCOMPARE(birthdays(opened), QString("Ani"));
        // The record has its id once, whichever open gave it.
        db::Statement facts = opened.prepare(QStringLiteral("SELECT count(*) FROM tbFaktaData"));
        QVERIFY(facts.step());
        // One record was put in, so a second row would mean that the later open had given it
        // another id.
        QCOMPARE(facts.int64(0), 1);
        QVERIFY(db::recordFacts(opened, QStringLiteral("tbUlangTahun"), 1).has_value());
    }
};

QTEST_MAIN(TestSchemaVersions)
#include "tst_schemaversions.moc"
