/*
 * Exercises the database layer on real files: building, layout checks on opening, sealing, edits
 * through recordsets, and failures from damage, limits or stale lists. A test usually takes a path
 * from freshUserDatabase(), acts through Recordset or raw SQL, and then checks the result through
 * another recordset, a new connection or the bytes on disk. testsupport::openSealed() opens a file
 * without judging its layout, so tests can put damage in; db::openUserDatabase() and
 * db::openLoginDatabase() are the openers that refuse it. init() and cleanup() give each test, and
 * each data row, its own environment and record key. The table descriptions behind
 * db::userTables() are shared by the whole process, so no test may leave them changed.
 */
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TextCompare.h"
#include "support/ReadOnlyDatabase.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using db::Database;
using db::Recordset;

namespace {
// Runs when any connection opens (registered with sqlite3_auto_extension).
int startWithoutSecureDelete(sqlite3* db, char**, const sqlite3_api_routines*)
{
    return sqlite3_exec(db, "PRAGMA secure_delete = OFF", nullptr, nullptr, nullptr);
}
} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows its namesake runs
// over. QtTest calls init() and cleanup() around every row, so a row cannot rely on what an
// earlier one left on disk.
class TestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Given to a handle with setRecordKey() by the tests that write secret columns. Without it a
    // write to such a column throws and the column reads as empty text.
    std::shared_ptr<crypto::RecordKey> key;

    // Builds an empty user database and returns its path. The builder refuses a file that already
    // exists, so a test may call this once for each user name; a test needing two files passes two
    // names.
    QString freshUserDatabase(const QString& user = "budi")
    {
        const QString folder = db::userFolder(user);
        // The builder does not make the folder itself: in a missing one it throws, as
        // buildInMissingFolderFailsWithoutLeftovers() shows.
        QDir().mkpath(folder);
        db::createUserDatabase(folder, "data.vtd", testsupport::scratchKey());
        return folder + "/data.vtd";
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        key = std::make_shared<crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, 'k')));
    }
    void cleanup()
    {
        // Handles share this key object rather than own it, so it is emptied here explicitly;
        // init() makes a new one for the next test.
        key->clear();
        env.reset();
    }

    // ---- schema and builder ----

    void userDatabaseHasTheTwelveTablesInOrder()
    {
        // The expected list has 23 names, the whole file in the order the tables were made. The
        // loop below covers only those that userTables() describes, so the column total is theirs
        // and not the file's.
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        const QStringList expectedTables = {
            "tbDataLogin",          "tbIdentitasPribadi", "tbBukuAlamat",     "tbUlangTahun",    "tbAgenda",
            "tbRegistrasiSoftware", "tbJejaringSosial",   "tbElectronicMail", "tbForumInternet", "tbFTP",
            "tbBlogging",           "tbRiwayat",          "tbFaktaData",      "tbRiwayatSandi",  "tbTempatSampah",
            "tbTandaHapus",         "tbRahasia2FA",       "tbVersiData",      "tbHapusPermanen", "tbPasanganBrowser",
            "tbIzinIsiBrowser",     "tbIsianTambahan",    "tbLampiran"};
        QCOMPARE(d.tableNames(), expectedTables);
        int columns = 0;
        for (const db::TableSchema& t : db::userTables()) {
            // Order counts as much as the names, because records are read and written by column
            // position.
            QCOMPARE(d.columnNames(t.name), t.columns);
            columns += int(t.columns.size());
            db::Statement count = d.prepare("SELECT count(*) FROM " + db::quoteIdentifier(t.name));
            QVERIFY(count.step());
            QCOMPARE(count.int64(0), 0);
        }
        // The loop proves only that the file and userTables() agree with each other. The fixed
        // total catches a column added to or lost from both at once.
        QCOMPARE(columns, 105);
        QCOMPARE(d.columnNames("tbDataLogin"), QStringList({"Nama_Pengguna", "Password", "Nama_Asli"}));
        // Position 5 is the sixth column; rows written elsewhere in these tests as plain lists put
        // the FTP password there.
        QCOMPARE(d.columnNames("tbFTP").at(5), QString("Password"));
    }

    // The record secrets are exactly these seven columns, whatever layer describes the tables:
    // a secret that is not marked would be written in clear.
    void secretColumnsAreTheSeven()
    {
        // Asks about every described column of both the user and the login tables, so a mark too
        // many shows up as surely as one too few. The result follows table order, then column
        // order, and the expected list must do the same.
        QStringList secret;
        for (const auto* tables : {&db::userTables(), &db::loginTables()})
            for (const db::TableSchema& t : *tables)
                for (const QString& column : t.columns)
                    if (db::isSecretColumn(t.name, column))
                        secret << t.name + "." + column;
        const QStringList expected = {"tbRegistrasiSoftware.Serial_Key",
                                      "tbJejaringSosial.Password",
                                      "tbElectronicMail.Password",
                                      "tbElectronicMail.Jawaban_Pertanyaan",
                                      "tbForumInternet.Password",
                                      "tbFTP.Password",
                                      "tbBlogging.Password"};
        QCOMPARE(secret, expected);
        // The lookup ignores case in both names. SQL names do too, so a differently spelled query
        // must not slip past the encryption.
        QVERIFY(db::isSecretColumn("TBFTP", "password"));
    }

    // The category tables are handed over once: the same shapes again change nothing, other
    // shapes are refused and the check keeps the ones it had.
    void categoryTablesCannotBeReshaped()
    {
        const QList<db::TableSchema> before = db::userTables();
        // mid(1, size - 2) starts at the second entry and stops before the last, which leaves just
        // the tables that installCategoryTables() is handed.
        const QList<db::TableSchema> categories = before.mid(1, before.size() - 2); // without tbDataLogin, tbRiwayat
        db::installCategoryTables(categories);
        QCOMPARE(db::userTables(), before);

        QList<db::TableSchema> reshaped = categories;
        reshaped[5].secrets.clear(); // tbJejaringSosial without its secret
        // One missing secret mark is enough for a refusal, even though table names, columns and
        // order are all unchanged.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::installCategoryTables(reshaped));
        QList<db::TableSchema> fewer = categories;
        fewer.removeLast();
        QVERIFY_THROWS_EXCEPTION(db::Error, db::installCategoryTables(fewer));
        // A refused call must not leave a half-applied list: the later tests build and check their
        // files from these same descriptions.
        QCOMPARE(db::userTables(), before);
        QVERIFY(db::isSecretColumn("tbJejaringSosial", "Password"));
    }

    // Building over an existing database must fail without touching it. The record added first
    // gives the file something to lose: a builder that put a new empty database in its place would
    // change the bytes compared at the end.
    void secondBuildFailsAndLeavesTheFileAlone()
    {
        const QString path = freshUserDatabase();
        {
            Database d;
            testsupport::openSealed(d, path);
            Recordset rs(d);
            rs.open(db::Query::all("tbDataLogin"));
            rs.addNew({"budi", "hash", "Budi Santoso"});
        }
        // Read only after the scope above has closed the connection, so the bytes are those the
        // finished write left behind.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 db::createUserDatabase(db::userFolder("budi"), "data.vtd", testsupport::scratchKey()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Two folder levels are missing here. The failure has to arrive as a db::Error, and no file
    // may appear at the path asked for.
    void buildInMissingFolderFailsWithoutLeftovers()
    {
        QVERIFY_THROWS_EXCEPTION(
            db::Error, db::createUserDatabase(env->dataRoot() + "/nope/deeper", "data.vtd", testsupport::scratchKey()));
        QVERIFY(!QFile::exists(env->dataRoot() + "/nope/deeper/data.vtd"));
    }

    // The table has no unique key, so a person may enter the same row twice. Deleting must go by
    // the row's identity and not by its values: a delete matching on values would take both rows
    // and leave 0 instead of 1.
    void equalRowsMayStandSideBySideAndAreDeletedOneAtATime()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        rs.addNew({"Ani", "1 Mei", "-"});
        rs.addNew({"Ani", "1 Mei", "-"});
        QCOMPARE(rs.recordCount(), 2);
        rs.moveFirst();
        rs.deleteCurrent();
        rs.refresh();
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.values(), QStringList({"Ani", "1 Mei", "-"}));
    }

    // A crash half-way through the build (here: the file-size limit, with its signal's default
    // action, kills the builder at its first write) leaves no database file behind, and the
    // account can be made afterwards.
    void aBuildKilledHalfWayLeavesNoDatabase()
    {
        const QString folder = db::userFolder("budi");
        QDir().mkpath(folder);
        // The limit and the signal action belong to the whole process, so they are set in a forked
        // child and the test runner keeps its own. The child leaves by _exit(), which runs no
        // destructors, so it cannot clean away the environment the parent still uses.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            // No file may grow past one byte, so the build cannot get its first page written. The
            // kernel then raises SIGXFSZ, whose default action ends the process on the spot, with
            // no chance to tidy up.
            const rlimit limit{1, 1};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Whether the build finishes or throws, the child then exits normally. The parent
            // takes a normal exit as a failed test, since only death by the signal leaves the
            // half-made state wanted here.
            try {
                db::createUserDatabase(folder, "data.vtd", testsupport::scratchKey());
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the builder was not killed half-way");
        QVERIFY(!QFile::exists(folder + "/data.vtd"));
        // The same folder is used again with whatever the killed build left in it; those leftovers
        // must not block a new build.
        db::createUserDatabase(folder, "data.vtd", testsupport::scratchKey());
        Database d;
        // This opener checks the layout, so it also proves that the second build is complete and
        // did not carry on from a partial file.
        db::openUserDatabase(d, folder + "/data.vtd", testsupport::sealKeyFor(folder + "/data.vtd"));
        QCOMPARE(d.tableNames().size(), 23);
        QVERIFY(!QFile::exists(folder + "/data.vtd.part"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder + "/data.vtd").constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits: the owner may read and write, group
        // and others nothing.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    // A write that would take the file past the file-size limit fails with an error the
    // windows show; the process goes on, and the file stays whole.
    void aWritePastTheFileSizeLimitFailsWithAnError()
    {
        const QString path = freshUserDatabase();
        // Forked for the same reason as in the test above: once lowered, the hard limit could not
        // be raised again for the runner. This time the child must survive and report through its
        // exit code: 0 for the expected error, 2 for another db::Error, 1 when every write
        // succeeded.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit limit{60000, 60000}; // a few pages more than the empty database
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                Database d;
                testsupport::openSealed(d, path);
                Recordset rs(d);
                rs.open(db::Query::all("tbUlangTahun"));
                // A thousand rows of 250 characters need at least 250,000 bytes, far above the
                // limit of 60,000, so the loop must hit it well before it ends.
                for (int i = 0; i < 1000; ++i)
                    rs.addNew({QString(250, 'n'), "-", "-"});
            } catch (const db::Error& e) {
                // The whole message is compared, path included, because it is what the user gets
                // to read.
                const bool expected =
                    e.description() ==
                    "The database file has reached the largest size the system allows; nothing was written (" + path +
                        ").";
                if (!expected)
                    qWarning("%s", qPrintable(e.description()));
                ::_exit(expected ? 0 : 2);
            }
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status), "the writer was killed");
        // Code 1 is singled out so that its message says what happened; the comparison after it
        // catches code 2, where the child has already printed the unexpected text.
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) != 1, "every write went through");
        QCOMPARE(WEXITSTATUS(status), 0);
        Database d;
        db::openUserDatabase(d, path, testsupport::sealKeyFor(path));
        // integrity_check walks the whole file and answers with a single row "ok" when it finds
        // nothing wrong, so it would notice a page left half written by the failed insert.
        db::Statement check = d.prepare("PRAGMA integrity_check");
        QVERIFY(check.step());
        QCOMPARE(check.text(0), QString("ok"));
    }

    // A link where the journal goes beside the database stops every use of it (SQLite never
    // follows one there, not even to look for a journal to roll back before a read): the message
    // says so, and the link's target is left alone.
    void aLinkWhereTheJournalGoesIsNamed_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a link to itself") << "loop";
        QTest::newRow("a link that leads nowhere") << "dangling";
        QTest::newRow("a link to a file") << "file";
    }
    void aLinkWhereTheJournalGoesIsNamed()
    {
        QFETCH(QString, obstacle);
        const QString path = freshUserDatabase();
        const QString journal = path + "-journal";
        const QString target = env->dataRoot() + "/sasaran";
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("berharga");
        precious.close();
        // The link is made before any handle opens the file. In the loop case it points to its own
        // path, so following it can never end; in the dangling case following it would create a
        // file elsewhere.
        if (obstacle == "loop")
            QVERIFY(QFile::link(journal, journal));
        else if (obstacle == "dangling")
            QVERIFY(QFile::link(env->dataRoot() + "/tidak-ada", journal));
        else
            QVERIFY(QFile::link(target, journal));
        // Opening, reading and writing all stand in one try block: the link may be noticed at any
        // of them, and the message must be the same whichever comes first.
        try {
            Database d;
            db::openUserDatabase(d, path, testsupport::sealKeyFor(path));
            Recordset rs(d);
            rs.open(db::Query::all("tbUlangTahun"));
            rs.addNew({"Ani", "-", "-"});
            QFAIL("the write went through");
        } catch (const db::Error& e) {
            QCOMPARE(e.description(),
                     "The database file cannot be used: a link stands where its journal goes (" + journal + ").");
        }
        // In the file case, a journal written through the link would have overwritten this text.
        // The other two cases leave the file unlinked, and the check simply holds.
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("berharga"));
    }

    // Every reader goes by position: a file of another layout must not be read at all.
    void misshapenUserDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("renamed column") << "ALTER TABLE tbJejaringSosial RENAME COLUMN Password TO Sandi";
        QTest::newRow("dropped column") << "ALTER TABLE tbFTP DROP COLUMN Keterangan";
        QTest::newRow("added column") << "ALTER TABLE tbBlogging ADD COLUMN Extra TEXT";
        QTest::newRow("missing table") << "DROP TABLE tbRiwayat";
        // Two names cannot be swapped directly, since one would exist twice for a moment, so Nama
        // goes through x. The result is TTL, Nama, Keterangan: the right names and the right
        // count, wrong only in order, which a check on the set of names would let through.
        QTest::newRow("columns swapped")
            << "ALTER TABLE tbUlangTahun RENAME COLUMN Nama TO x; ALTER TABLE tbUlangTahun RENAME COLUMN TTL TO Nama; "
               "ALTER TABLE tbUlangTahun RENAME COLUMN x TO TTL";
        QTest::newRow("zero-length file") << "";
    }
    void misshapenUserDatabaseIsRefused()
    {
        QFETCH(QString, damage);
        const QString path = freshUserDatabase();
        if (damage.isEmpty()) {
            // Opening with Truncate is enough to empty the file. SQLite takes a zero-length file
            // for a valid empty database, so it is the layout check that has to refuse it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            Database d;
            // The handle is closed at the end of this block, so the damage is committed and the
            // opener below meets it as a file from disk.
            testsupport::openSealed(d, path);
            d.exec(damage);
        }
        Database d;
        try {
            db::openUserDatabase(d, path, testsupport::sealKeyFor(path));
            QFAIL("a misshapen database was opened");
        } catch (const db::Error& e) {
            QVERIFY2(e.description().contains("layout"), qPrintable(e.description()));
        }
        // A refused open must leave the handle closed; otherwise a caller that caught the error
        // could go on to read by position from the wrong layout.
        QVERIFY(!d.isOpen());
    }

    // A schema that is not the program's own is refused before anything is read or written:
    // whatever a trigger, view, index or table option would do to the program's own writes
    // never happens. The file is left byte for byte as it was.
    void aHostileSchemaIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<bool>("login"); // else a user database
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        // %1 goes right after the Nama column and %2 after the closing bracket. With " PRIMARY
        // KEY" and " WITHOUT ROWID" the first column becomes a primary key and the table loses its
        // rowids. Names, order and types stay as they should be in every variant, so only a
        // comparison of the full definition tells them apart.
        const QString birthdays = "DROP TABLE tbUlangTahun; CREATE TABLE \"tbUlangTahun\" (\"Nama\" TEXT COLLATE "
                                  "NOCASE%1, \"TTL\" TEXT COLLATE NOCASE, \"Keterangan\" TEXT COLLATE NOCASE)%2";
        const QString notOurs = "the table tbUlangTahun is not made as this program makes it.";
        QTest::newRow("a trigger")
            << false
            << "CREATE TRIGGER wipe AFTER DELETE ON tbUlangTahun BEGIN DELETE FROM tbBukuAlamat; "
               "END"
            << "the trigger wipe is not part of it.";
        // The view gives its columns the table's own names in the table's own order, so comparing
        // column names would not find it; the kind of the object has to be checked too.
        QTest::newRow("a view in place of a table")
            << false
            << "DROP TABLE tbUlangTahun; CREATE VIEW tbUlangTahun AS SELECT Nama_Kontak AS Nama, Fax AS TTL, "
               "Keterangan FROM tbBukuAlamat"
            << "tbUlangTahun is a view, not a table.";
        QTest::newRow("a view beside the tables") << false << "CREATE VIEW semua AS SELECT * FROM tbBukuAlamat"
                                                  << "the view semua is not part of it.";
        QTest::newRow("an index") << false << "CREATE INDEX urut ON tbBukuAlamat (Nama_Kontak)"
                                  << "the index urut is not part of it.";
        QTest::newRow("unique on conflict replace")
            << false << birthdays.arg(" UNIQUE ON CONFLICT REPLACE", "") << notOurs;
        QTest::newRow("without rowid") << false << birthdays.arg(" PRIMARY KEY", " WITHOUT ROWID") << notOurs;
        QTest::newRow("a check") << false << birthdays.arg(" CHECK (length(Nama) < 5)", "") << notOurs;
        QTest::newRow("a default") << false << birthdays.arg(" DEFAULT 'x'", "") << notOurs;
        QTest::newRow("not null on conflict ignore")
            << false << birthdays.arg(" NOT NULL ON CONFLICT IGNORE", "") << notOurs;
        QTest::newRow("another collation") << false << birthdays.arg(" COLLATE BINARY", "") << notOurs;
        QTest::newRow("a table of its own") << false << "CREATE TABLE catatan (isi TEXT)"
                                            << "the table catatan is not part of it.";
        // ANALYZE makes SQLite itself create sqlite_stat1. A table is therefore not accepted
        // merely because its name has SQLite's reserved prefix.
        QTest::newRow("statistics") << false << "ANALYZE"
                                    << "the table sqlite_stat1 is not part of it.";
        // SQLite creates sqlite_sequence for AUTOINCREMENT tables and keeps it after they are
        // dropped. With those tables gone and user_version set to 1, it remains as something this
        // layout does not account for.
        QTest::newRow("a sequence the program never makes here")
            << false
            << "DROP TABLE tbFaktaData; DROP TABLE tbRiwayatSandi; DROP TABLE tbTempatSampah; PRAGMA user_version = 1"
            << "the table sqlite_sequence is not part of it.";
        QTest::newRow("an index on a table with keys") << false << "CREATE INDEX urut ON tbFaktaData (Diubah)"
                                                       << "the index urut is not part of it.";
        QTest::newRow("login: a trigger")
            << true << "CREATE TRIGGER lupa AFTER INSERT ON tbLogin BEGIN DELETE FROM tbAgama; END"
            << "the trigger lupa is not part of it.";
        QTest::newRow("login: an index") << true << "CREATE INDEX nama ON tbLogin (Nama_Pengguna)"
                                         << "the index nama is not part of it.";
        // With this clause a repeated entry would silently replace the older row instead of
        // standing beside it, although the single column still has its right name.
        QTest::newRow("login: a unique list")
            << true
            << "DROP TABLE tbGolonganDarah; CREATE TABLE \"tbGolonganDarah\" (\"Entry_Text\" TEXT COLLATE NOCASE "
               "UNIQUE ON CONFLICT REPLACE)"
            << "the table tbGolonganDarah is not made as this program makes it.";
    }
    void aHostileSchemaIsRefusedAndNothingIsWritten()
    {
        QFETCH(bool, login);
        QFETCH(QString, damage);
        QFETCH(QString, why);
        QString path;
        if (login) {
            path = db::loginDatabasePath();
            // True means that the file was made just now, so the damage below starts from a new
            // login database and not from one found in place.
            QVERIFY(db::installLoginDatabase(path));
        } else {
            path = freshUserDatabase();
        }
        {
            Database d;
            testsupport::openSealed(d, path);
            d.exec(damage);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Taken after the damage is committed and before the opener runs, so the later comparison
        // shows what the refused open did and nothing else.
        const QByteArray before = file.readAll();
        file.close();

        Database d;
        try {
            if (login)
                db::openLoginDatabase(d, path);
            else
                db::openUserDatabase(d, path, testsupport::sealKeyFor(path));
            QFAIL("a hostile database was opened");
        } catch (const db::Error& e) {
            // Comparing the full text ties each row to its own reason: a file refused for
            // something other than the planted object would fail the test.
            QCOMPARE(e.description(), "The database file does not have the layout this program keeps its data in (" +
                                          path + "): " + why);
        }
        QVERIFY(!d.isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Equal bytes mean the opener neither repaired, upgraded nor wiped anything before it made
        // up its mind.
        QCOMPARE(file.readAll(), before);
    }

    // The program's own files open as they are made.
    void theProgramsOwnDatabasesOpen()
    {
        // The counterpart of the refusals above: a check that turned down everything would pass
        // those tests and fail here. The same handle is then reused for the second file without
        // being closed in between.
        const QString login = db::loginDatabasePath();
        QVERIFY(db::installLoginDatabase(login));
        Database d;
        db::openLoginDatabase(d, login);
        QVERIFY(d.isOpen());
        const QString user = freshUserDatabase();
        db::openUserDatabase(d, user, testsupport::sealKeyFor(user));
        QVERIFY(d.isOpen());
    }

    // A connection never rewrites a schema behind SQLite's back, and a file's schema may not call
    // functions with effects outside the statement.
    void everyConnectionIsDefensive()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        int defensive = -1;
        int trusted = -1;
        // A negative third argument asks for the setting without changing it, and SQLite writes 0
        // or 1 through the pointer. Both variables start at -1, so an answer that was never
        // written cannot pass for a real one.
        QCOMPARE(sqlite3_db_config(d.handle(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive), SQLITE_OK);
        QCOMPARE(sqlite3_db_config(d.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted), SQLITE_OK);
        QCOMPARE(defensive, 1);
        QCOMPARE(trusted, 0);
        QVERIFY_THROWS_EXCEPTION(db::Error, d.exec("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                                   "replace(sql, 'NOCASE', 'BINARY') WHERE name = 'tbFTP'"));
    }

    // The first open shows that the untouched file is accepted, so the second can fail only
    // because of the renamed column. The rename goes through the very handle that is opened again,
    // which must not spare the file a new check.
    void loginDatabaseLayoutIsChecked()
    {
        const QString path = db::loginDatabasePath();
        db::installLoginDatabase(path);
        Database d;
        db::openLoginDatabase(d, path);
        QVERIFY(d.isOpen());
        d.exec("ALTER TABLE tbLogin RENAME COLUMN Password TO Sandi");
        QVERIFY_THROWS_EXCEPTION(db::Error, db::openLoginDatabase(d, path));
    }

    // Deleted records are wiped from the file, not only unlinked from its pages, whatever the
    // SQLite build's default: here every connection starts with secure_delete off. Seen in a plain
    // file, whose bytes show what a page keeps (a sealed one shows nothing either way).
    void deletedRecordsLeaveNoTraceInTheFile()
    {
        const QString path = freshUserDatabase();
        // Must come before any handle opens the file; from here on it is plain and is opened
        // without a key.
        db::testing::unseal(path, *testsupport::sealKeyFor(path));
        // The registration holds for every connection this process opens afterwards. The cast is
        // what the SQLite interface expects: it takes a bare function pointer and calls it with
        // the extension arguments.
        QCOMPARE(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&startWithoutSecureDelete)), SQLITE_OK);
        // Takes the registration back on every way out, including the early return of a failed
        // check, so that later tests do not run with secure_delete off.
        const auto cancel =
            qScopeGuard([] { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&startWithoutSecureDelete)); });
        {
            Database d;
            d.open(path);
            Recordset rs(d);
            rs.open(db::Query::all("tbUlangTahun"));
            rs.addNew({"Kept-Record", "-", "-"});
            rs.addNew({"Forgotten-Record-4711", "-", "-"});
            rs.deleteCurrent(); // into the bin, then out of it for good
            // The database is new, so the bin holds just the record deleted on the line before,
            // and entry 0 is that one.
            db::deleteFromBin(d, db::binEntries(d).at(0).entry);
            db::Statement pragma = d.prepare("PRAGMA secure_delete");
            QVERIFY(pragma.step());
            // The extension turned the setting off as the connection opened, so reading 1 here
            // shows that the layer turned it on itself afterwards.
            QCOMPARE(pragma.int64(0), 1);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The control for the next check: since this record can be found in the bytes, not finding
        // the deleted one means it was wiped and not that the file is unreadable.
        QVERIFY(bytes.contains("Kept-Record"));
        QVERIFY(!bytes.contains("Forgotten-Record-4711"));
    }

    // Copies of a handle share one connection; reopening one handle leaves the others on the
    // file they were opened on.
    void reopeningAHandleLeavesItsCopiesAlone()
    {
        const QString first = freshUserDatabase("ani");
        const QString second = freshUserDatabase("budi");
        Database shared;
        testsupport::openSealed(shared, first);
        // The recordset keeps its own copy of the handle. Closing and reopening shared gives that
        // variable a new connection, while this copy holds on to the first file.
        Recordset bound(shared);
        bound.open(db::Query::all("tbUlangTahun"));
        shared.close();
        testsupport::openSealed(shared, second);
        bound.addNew({"Ani", "-", "-"});
        bound.refresh();
        QCOMPARE(bound.recordCount(), 1);
        QCOMPARE(bound.connection().path(), first);
        Recordset other(shared);
        other.open(db::Query::all("tbUlangTahun"));
        // The row added through bound went to the first user's file, so the second user's table is
        // still empty.
        QCOMPARE(other.recordCount(), 0);
    }

    // ---- login database ----

    void loginDatabaseIsInstalledOnceWithItsSeed()
    {
        const QString path = db::loginDatabasePath();
        QCOMPARE(path, env->dataRoot() + "/vtdln/lgn.vtd");
        // Returns true when it made the file and false when it found one, which the second call
        // below relies on.
        QVERIFY(db::installLoginDatabase(path));
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + ".part"));
        Database d;
        testsupport::openSealed(d, path);
        QCOMPARE(d.columnNames("tbLogin").size(), 19);
        QCOMPARE(d.columnNames("tbLogin").at(15), QString("Nama_Pengguna"));
        QCOMPARE(d.columnNames("tbLogin").at(16), QString("Password"));
        QCOMPARE(d.columnNames("tbAgama"), QStringList({"Entry_Key", "Entry_Text"}));

        const QList<QPair<QString, QStringList>> seeds = {
            {"tbAgama", {"-", "Islam", "Kristen Protestan", "Katolik", "Hindu", "Buddha", "Khonghucu"}},
            {"tbGolonganDarah", {"-", "A", "B", "AB", "O"}},
            {"tbStatusHubungan", {"-", "Lajang", "Berpacaran", "Bertunangan", "Menikah", "Cerai"}},
            {"tbKategoriSoftware",
             {"-", "Sistem Operasi", "Perkantoran", "Multimedia", "Grafis", "Pengembangan", "Internet", "Keamanan",
              "Utilitas", "Permainan"}},
            {"tbJenisLisensi", {"-", "Freeware", "Shareware", "Trial", "Komersial", "Open Source"}},
            {"tbPertanyaanRahasia", {}},
            {"tbLogin", {}},
        };
        for (const auto& [table, entries] : seeds) {
            Recordset rs(d);
            rs.open(db::Query::all(table));
            QStringList got;
            // Looked up by name because the position differs: tbAgama has Entry_Key in front, so
            // its text is field 1. The two tables with an empty list have no rows, so the loop
            // reads nothing from them.
            const int textField = rs.fieldIndex("Entry_Text");
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                got << rs.field(textField);
            QCOMPARE(got, entries);
        }

        // A second start finds the file and leaves it alone.
        Recordset rs(d);
        rs.open(db::Query::all("tbGolonganDarah"));
        // The list has five seeded entries and this makes six. A second install that rebuilt the
        // file would bring the count back to 5, and one that seeded it again would give 11.
        rs.addNew({"A+"});
        d.close();
        QVERIFY(!db::installLoginDatabase(path));
        testsupport::openSealed(d, path);
        Recordset again(d);
        again.open(db::Query::all("tbGolonganDarah"));
        QCOMPARE(again.recordCount(), 6);
    }

    // Entry_Key is handed out by the database, not by the caller, and a key once used does not
    // come back for a later entry.
    void religionKeysComeFromTheDatabase()
    {
        db::installLoginDatabase(db::loginDatabasePath());
        Database d;
        d.open(db::loginDatabasePath());
        Recordset rs(d);
        rs.open(db::Query::all("TbAgama")); // table names match without regard to case
        QCOMPARE(rs.table(), QString("tbAgama"));
        // The second argument is the field where the values start: 1 skips Entry_Key and leaves it
        // for the database to fill.
        rs.addNew({"Kepercayaan"}, 1);
        const QString key1 = rs.field(0);
        QVERIFY(!key1.isEmpty());
        QCOMPARE(rs.field(1), QString("Kepercayaan"));
        // The old key is passed in with the new text, yet the stored row gets another one, so
        // whoever holds a key must read it again after a rename.
        rs.replaceCurrent({key1, "Kepercayaan Lain"}); // a rename is a delete plus an append: new key
        QVERIFY(rs.field(0) != key1);
        QCOMPARE(rs.field(1), QString("Kepercayaan Lain"));
        rs.addNew({"Kepercayaan Lain"}, 1);
        // Compared as numbers, since as text "10" would sort before "9".
        QVERIFY(rs.field(0).toLongLong() > key1.toLongLong());
    }

    // ---- recordset ----

    void listingOrderIgnoresCaseAndKeepsTies()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        // The second value of each row records the order of insertion, so the checks can tell
        // apart the three spellings of the same name.
        for (const QStringList& row : QList<QStringList>{{"bima", "1", "-"},
                                                         {"Ani", "2", "-"},
                                                         {"ani", "3", "-"},
                                                         {"Citra", "4", "-"},
                                                         {QString::fromUtf8("Éva"), "5", "-"},
                                                         {"ANI", "6", "-"}})
            rs.addNew(row);
        rs.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        QStringList order;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            order << rs.field(1);
        // The three spellings of Ani tie and stay in insertion order (2, 3, 6), then come bima (1)
        // and Citra (4). Éva (5) comes last because its first letter sorts after the plain Latin
        // ones, not beside E.
        QCOMPARE(order, QStringList({"2", "3", "6", "1", "4", "5"}));
        rs.open(db::Query::all("tbUlangTahun").orderedBy("Nama", false));
        QCOMPARE(rs.rowAt(0).at(1), QString("5"));
        QVERIFY(rs.find(0, "ani"));
        // Ties keep their insertion order in a descending list as well: find() stops at the first
        // match, which is 2. Reversing the ascending list would have put 6 there.
        QCOMPARE(rs.field(1), QString("2"));
        QVERIFY(!rs.find(0, "nobody"));
        // A search without a match leaves the recordset past its end, where field() gives empty
        // text instead of failing. Callers have to test the result before they use the record.
        QVERIFY(rs.eof());
        QCOMPARE(rs.field(0), QString(""));

        // The database's own comparisons agree with the program's.
        db::Statement st = d.prepare("SELECT count(*) FROM tbUlangTahun WHERE Nama = ?1");
        // SQLite's built-in NOCASE folds only the letters A to Z. Matching é with É therefore
        // shows that queries run under the program's own folding.
        st.bind(1, QString::fromUtf8("éVA"));
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), 1);
        QVERIFY(db::textLess(u"ani", u"Bima"));
        QVERIFY(db::textEquals(QString::fromUtf8("ÉVA"), QString::fromUtf8("éva")));
    }

    // A SortKey is prepared once and compared many times, so it has to give exactly the answer
    // compareText() gives. The pairs aim at places where a shortcut could differ: empty text, one
    // text being the start of the other, letters outside ASCII, and differences that appear late.
    void preparedKeysOrderLikeTheComparator_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The two long texts agree, apart from case, in all but the last of their 28 characters,
        // so a comparison that stopped after a fixed prefix would call them equal. left(16) cuts
        // right after "Facebook Account".
        const QString longA = "Facebook Account Number 0001";
        const QString longB = "facebook account number 0002";
        const QList<QPair<QString, QString>> pairs = {
            {"ani", "ANI"},
            {"ani", "anita"},
            {"", "a"},
            {"", ""},
            {"Bima", "ani"},
            {longA, longB},
            {longA, longA.toUpper()},
            {longA.left(16), longA},
            {longA.left(16), longA.left(16).toLower()},
            {QString::fromUtf8("Éva"), "eva"},
            {QString::fromUtf8("ÉVA"), QString::fromUtf8("éva")},
            {QString::fromUtf8("abcé"), "abcd"},
            {QString::fromUtf8("abcé"), "abc"},
            {QString::fromUtf8("K"), "k"},
            {"a_b", "a-b"},
            {QString(16, 'x') + QString::fromUtf8("é"), QString(16, 'X')},
            // Either side of the eighth byte, where the prepared prefixes are compared a word at a time.
            {"abcdefgA", "abcdefgb"},
            {"abcdefgh", "abcdefgi"},
            {"abcdefghij", "abcdefghiK"},
            {"abcdefgh", "abcdefghi"},
            {"abcdefg", "abcdefgh"},
            {QString::fromUtf8("abcdefgé"), "abcdefgz"},
            {QString::fromUtf8("abcdefghé"), "abcdefghZ"},
        };
        for (const auto& [a, b] : pairs)
            QTest::addRow("%s | %s", qPrintable(a), qPrintable(b)) << a << b;
    }
    void preparedKeysOrderLikeTheComparator()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const db::SortKey ka(a), kb(b);
        QCOMPARE(db::compareKeys(ka, kb), db::compareText(a, b));
        // The reverse direction is checked as well: a comparison that wrongly favoured its left
        // side could still be right one way round.
        QCOMPARE(db::compareKeys(kb, ka), db::compareText(b, a));
        QCOMPARE(db::compareKeys(ka, ka), 0);
        // The same texts as the database stores them.
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        // The keys are built from views, which own no bytes, so the two arrays have names and
        // outlive the comparisons.
        const db::SortKey ua8(QByteArrayView{ua}), ub8(QByteArrayView{ub});
        QCOMPARE(db::compareKeys(ua8, ub8), db::compareText(a, b));
        QCOMPARE(db::compareKeys(ub8, ua8), db::compareText(b, a));
        QCOMPARE(db::compareKeys(ua8, ua8), 0);
    }

    // A value read as bytes: NULL stays apart from a zero-length value, a zero byte does not end
    // it, and a text gives its UTF-8 bytes.
    void aColumnReadsAsItsStoredBytes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("NULL") << "NULL" << true << QByteArray();
        QTest::newRow("zero-length blob") << "x''" << false << QByteArray("");
        QTest::newRow("zero-length text") << "''" << false << QByteArray("");
        // The length 4 is given because the constructor would otherwise stop at the first zero and
        // expect only "a". The value is the four bytes 61 00 62 00.
        QTest::newRow("blob with a zero inside") << "x'61006200'" << false << QByteArray("a\0b\0", 4);
        QTest::newRow("text") << "'K\xc3\xa9'" << false << QByteArray("K\xc3\xa9");
    }
    void aColumnReadsAsItsStoredBytes()
    {
        QFETCH(QString, value);
        QFETCH(bool, null);
        QFETCH(QByteArray, bytes);
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        db::Statement st = d.prepare("SELECT " + value);
        QVERIFY(st.step());
        const QByteArray read = st.blob(0);
        // Checked apart from the content, because QByteArray's comparison treats a null array and
        // an empty one as equal.
        QCOMPARE(read.isNull(), null);
        QCOMPARE(read, bytes);
    }

    // The raw INSERT fills only Nama, so TTL and Keterangan are NULL in the file. The recordset
    // turns them into empty strings that are not null; since QString compares the two as equal,
    // isNull() is asked separately.
    void nullFieldsReadAsEmptyText()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        d.exec("INSERT INTO tbUlangTahun (Nama) VALUES ('Ani')");
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        QCOMPARE(rs.values(), QStringList({"Ani", "", ""}));
        QVERIFY(!rs.field(1).isNull());
    }

    // The limit is 254 characters, for plain and secret columns alike. Field 3 is the password:
    // its length is judged on the clear text, so 254 characters must go through although the
    // encrypted form stored for them is another text.
    void tooLongTextIsRefusedAndNothingIsWritten()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        d.setRecordKey(key);
        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        const QString longText(255, 'x');
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.addNew({"Net", "u", "e", "pw", longText, "-", "-", "-"}));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.addNew({"Net", "u", "e", longText, "-", "-", "-", "-"}));
        rs.addNew({"Net", "u", "e", QString(254, 'p'), QString(254, 'x'), "-", "-", "-"}); // 254 is fine, secret too
        rs.refresh();
        // One record, so neither of the two refused adds had written anything.
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.field(3), QString(254, 'p'));

        // An edit that cannot be stored leaves the old row in place.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.replaceCurrent({"Net2", "u", "e", "pw", longText, "-", "-", "-"}));
        rs.refresh();
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.field(0), QString("Net"));
    }

    // An edit is carried out as a delete followed by an insert. If the insert fails after the
    // delete has run, both must be undone, or the record would be lost.
    void replaceFailingInsideTheDatabaseKeepsTheOldRow()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        rs.addNew({"Ani", "1 Mei", "-"});
        // Any failure of the insert must undo the delete: make inserts fail for this table.
        d.exec("CREATE TRIGGER no_insert BEFORE INSERT ON tbUlangTahun BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.replaceCurrent({"Ani", "2 Mei", "-"}));
        // A new recordset reads the table itself; rs might still show its own list from before the
        // failure.
        Recordset check(d);
        check.open(db::Query::all("tbUlangTahun"));
        QCOMPARE(check.recordCount(), 1);
        QCOMPARE(check.values(), QStringList({"Ani", "1 Mei", "-"}));
    }

    // The windows report the generic failure number as an entry that already exists: only a row
    // the database refused carries it; any other failure carries SQLite's own code.
    void onlyARefusedRowCarriesTheGenericFailureNumber_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<long>("number");
        QTest::newRow("refused row") << "refused" << -2147467259L;
        // 8 is SQLITE_READONLY and 14, in the next row, is SQLITE_CANTOPEN.
        QTest::newRow("read-only file") << "read-only" << 8L;
        QTest::newRow("missing file") << "missing" << 14L;
    }
    void onlyARefusedRowCarriesTheGenericFailureNumber()
    {
        QFETCH(QString, failure);
        QFETCH(long, number);
        const QString path = freshUserDatabase();
        if (failure == "refused") {
            Database setup;
            testsupport::openSealed(setup, path);
            setup.exec("CREATE TRIGGER no_insert BEFORE INSERT ON tbUlangTahun BEGIN SELECT RAISE(ABORT, 'no'); END");
        }
        // Filled only for the read-only row, and declared outside the try block so that the file
        // stays read-only until the test function returns.
        std::optional<testsupport::ReadOnlyDatabase> readOnly;
        if (failure == "read-only")
            readOnly.emplace(path);
        try {
            Database d;
            // The missing file fails right here, the other two at the INSERT, so both calls share
            // the try block.
            testsupport::openSealed(d, failure == "missing" ? path + ".gone" : path);
            d.exec("INSERT INTO tbUlangTahun (Nama) VALUES ('Ani')");
            QFAIL("the insert went through");
        } catch (const db::Error& e) {
            QCOMPARE(e.number(), number);
        }
    }

    // replaceCurrent() and deleteCurrent() do their work as a unit of their own. Inside a caller's
    // transaction that unit must not become final by itself: the outer guard decides for
    // everything.
    void editsNestInsideACallersTransaction()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        rs.addNew({"Ani", "1", "-"});
        rs.addNew({"Budi", "2", "-"});
        {
            Database::Transaction outer(d);
            rs.moveFirst();
            rs.replaceCurrent({"Ani", "10", "-"});
            rs.moveLast();
            rs.deleteCurrent();
            // no commit: everything inside is undone together
        }
        // rs has followed edits that were then undone, so the outcome is read through a new
        // recordset.
        Recordset check(d);
        check.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        QCOMPARE(check.recordCount(), 2);
        QCOMPARE(check.rowAt(0), QStringList({"Ani", "1", "-"}));
        {
            Database::Transaction outer(d);
            QVERIFY(check.find(0, "Budi"));
            check.replaceCurrent({"Budi", "20", "-"});
            outer.commit();
        }
        check.refresh();
        QVERIFY(check.find(0, "Budi"));
        QCOMPARE(check.field(1), QString("20"));
    }

    // The listing leaves out Password, as a window that does not show it would. Replacing the row
    // through it must carry the stored password over from the old record; otherwise editing a
    // remark would erase it.
    void replaceThroughAPartialQueryKeepsTheOtherColumns()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        d.setRecordKey(key);
        Recordset all(d);
        all.open(db::Query::all("tbJejaringSosial"));
        all.addNew({"Net", "user", "a@b.c", "pw1", "http://x", "me", "1-1-2020", "-"});
        Recordset listing(d);
        listing.open(db::Query::all("tbJejaringSosial")
                         .selecting({"Nama_Jejaring", "Nama_Pengguna", "Alamat_Email", "URL", "Pemilik_Akun", "Tanggal",
                                     "Keterangan"}));
        QCOMPARE(listing.fieldCount(), 7);
        // Values follow the order of the query, not of the table: the URL is value 3 here but
        // column 4 in the table, where Password stands at 3.
        listing.replaceCurrent({"Net2", "user", "a@b.c", "http://x", "me", "1-1-2020", "changed"});
        all.refresh();
        QCOMPARE(all.recordCount(), 1);
        QCOMPARE(all.values(), QStringList({"Net2", "user", "a@b.c", "pw1", "http://x", "me", "1-1-2020", "changed"}));
    }

    // A recordset is a copy of what was read, and the row under a remembered rowid may have
    // changed or become another record since. Edits must therefore check that the row is still the
    // one that was read, and refuse otherwise.
    void staleListNeverTouchesAnotherRecord()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset writer(d);
        writer.open(db::Query::all("tbUlangTahun"));
        writer.addNew({"Ani", "1", "-"});
        writer.addNew({"Budi", "2", "-"});
        Recordset stale(d); // a list that was not refreshed
        stale.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        QVERIFY(stale.find(0, "Budi"));

        // Budi is deleted elsewhere and Dodi takes the freed rowid.
        writer.moveLast();
        // In the new table Ani has rowid 1 and Budi 2. Without AUTOINCREMENT, SQLite gives the
        // next row the highest rowid plus one, so once Budi is gone Dodi gets 2, the number the
        // stale list still holds for Budi.
        writer.deleteCurrent();
        writer.addNew({"Dodi", "4", "-"});
        QVERIFY_THROWS_EXCEPTION(db::Error, stale.deleteCurrent());
        QVERIFY_THROWS_EXCEPTION(db::Error, stale.replaceCurrent({"Budi", "9", "-"}));

        // Ani is edited elsewhere: the stale list may neither delete nor overwrite the edit.
        stale.moveFirst();
        QVERIFY(stale.find(0, "Ani"));
        writer.moveFirst();
        QVERIFY(writer.find(0, "Ani"));
        writer.replaceCurrent({"Ani", "10", "edited"});
        try {
            stale.replaceCurrent({"Ani", "1", "old"});
            QFAIL("a stale edit went through");
        } catch (const db::Error& e) {
            // The number lets a caller tell an outdated list from other failures. Refreshing is
            // the way out, as the end of this test shows.
            QCOMPARE(e.number(), 3021L);
        }
        Recordset check(d);
        check.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        QCOMPARE(check.recordCount(), 2);
        QCOMPARE(check.rowAt(0), QStringList({"Ani", "10", "edited"}));
        QCOMPARE(check.rowAt(1), QStringList({"Dodi", "4", "-"}));

        // Once refreshed, the list works again.
        stale.refresh();
        QVERIFY(stale.find(0, "Dodi"));
        stale.deleteCurrent();
        check.refresh();
        QCOMPARE(check.recordCount(), 1);
    }

    void queriesOfOtherShapes()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        rs.addNew({"Cici", "c", "3"});
        rs.addNew({"Ani", "a", "1"});
        rs.addNew({"Budi", "b", "2"});

        // Ordered by a column the query does not show: the database orders it.
        Recordset hidden(d);
        // The rows carry only Nama, so the recordset has no values to sort by. Descending by
        // Keterangan (3, 2, 1) gives Cici, Budi, Ani.
        hidden.open(db::Query::all("tbUlangTahun").selecting({"Nama"}).orderedBy("Keterangan", false));
        QCOMPARE(hidden.rowAt(0).at(0), QString("Cici"));
        QCOMPARE(hidden.rowAt(2).at(0), QString("Ani"));

        // Ordered by a column other than the first: adding still works and reads the new row back.
        Recordset two(d);
        two.open(db::Query::all("tbUlangTahun").orderedBy("TTL"));
        QCOMPARE(two.rowAt(0).at(0), QString("Ani"));
        two.addNew({"Dewi", "d", "4"});
        // After addNew() the new record is the current one, in an ordered list too.
        QCOMPARE(two.values(), QStringList({"Dewi", "d", "4"}));

        // Typed text is bound, never pasted into the query.
        Recordset found(d);
        // The quotes are part of the value compared, so no name matches. Pasted into the SQL, the
        // same text would have made the condition true for every row.
        found.open(db::Query::all("tbUlangTahun").where("Nama = ?1", {"budi' OR '1'='1"}));
        QCOMPARE(found.recordCount(), 0);
        found.open(db::Query::all("tbUlangTahun").where("Nama = ?1", {"BUDI"}));
        QCOMPARE(found.recordCount(), 1);
        // refresh() runs the query again with the same bound value, without the caller having to
        // hand it over a second time.
        found.refresh();
        QCOMPARE(found.recordCount(), 1);
    }

    // sort() reorders the list in memory and moves the position along with the current record;
    // refresh() drops that order and reads the table again.
    void sortKeepsTheCurrentRecordAndRefreshStandsOnTheFirst()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        for (const char* name : {"Cici", "Ani", "Budi"})
            rs.addNew({name, "-", "-"});
        QVERIFY(rs.find(0, "Budi"));
        rs.sort(0, true);
        QCOMPARE(rs.field(0), QString("Budi"));
        // Ascending, the list is Ani, Budi, Cici, so Budi has position 1.
        QCOMPARE(rs.position(), 1);
        rs.sort(0, false);
        QCOMPARE(rs.field(0), QString("Budi"));
        Recordset other(d);
        other.open(db::Query::all("tbUlangTahun"));
        QVERIFY(other.find(0, "Ani"));
        // Deleted through another recordset, so rs learns of it only when it refreshes.
        other.deleteCurrent();
        rs.refresh(); // the query's own order again, from its first record
        QCOMPARE(rs.position(), 0);
        // The order of insertion was Cici, Ani, Budi; with Ani gone, Cici stands first and Budi
        // second.
        QCOMPARE(rs.field(0), QString("Cici"));
        QCOMPARE(rs.recordCount(), 2);
    }

    // The table is empty, so there is no record to delete or replace. Two more misuses are covered
    // as well: four values for a table of three columns, and a table that does not exist.
    void operationsWithoutACurrentRowFail()
    {
        Database d;
        testsupport::openSealed(d, freshUserDatabase());
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.deleteCurrent());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.replaceCurrent({"a", "b", "c"}));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.addNew({"a", "b", "c", "d"}));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.open(db::Query::all("tbNoSuchTable")));
    }

    // ---- secrets at rest ----

    void theFileHoldsNoClearSecret()
    {
        const QString path = freshUserDatabase();
        // A column that is no secret, long enough that no sealed page holds it by chance.
        const QString plain = "PlainServer-7790-Mail";
        const QStringList secrets = {"PwSocial-7781", "PwMail-7782", "AnswerMail-7783", "PwForum-7784",
                                     "PwFtp-7785",    "PwBlog-7786", "SERIAL-7787-XYZ"};
        {
            Database d;
            testsupport::openSealed(d, path);
            d.setRecordKey(key);
            // Values go in column order, so each secret must stand exactly where its table has the
            // secret column; one place off, and it would be stored as ordinary text.
            auto add = [&](const QString& table, const QStringList& row) {
                Recordset rs(d);
                rs.open(db::Query::all(table));
                rs.addNew(row);
            };
            add("tbJejaringSosial", {"Net", "u", "e", secrets[0], "url", "me", "d", "-"});
            add("tbElectronicMail", {plain, "u", "e", secrets[1], "q", secrets[2], "url", "me", "d", "-"});
            add("tbForumInternet", {"forum", "u", "e", secrets[3], "pos", "nick", "url", "d", "-"});
            add("tbFTP", {"host", "21", plain, "u", "e", secrets[4], "d", "-"});
            add("tbBlogging", {"blog", "u", "e", secrets[5], "url", "d", "-"});
            add("tbRegistrasiSoftware", {"app", "cat", "dev", "user", secrets[6], "lic", "-"});

            // Read back in clear through the layer...
            Recordset rs(d);
            rs.open(db::Query::all("tbElectronicMail"));
            QCOMPARE(rs.field(3), secrets[1]);
            QCOMPARE(rs.field(5), secrets[2]);
            // ...stored encrypted underneath...
            rs.setDecryptSecrets(false);
            // The rows already read are in clear, so they have to be read again for the setting to
            // show.
            rs.refresh();
            QVERIFY(crypto::looksEncrypted(rs.field(3)));
            // The question in field 4 stays readable while the answer beside it does not: only the
            // marked columns are encrypted.
            QCOMPARE(rs.field(4), QString("q"));
            // ...and empty without the key, never ciphertext.
            d.setRecordKey(nullptr);
            Recordset noKey(d);
            noKey.open(db::Query::all("tbElectronicMail"));
            QCOMPARE(noKey.field(3), QString(""));
            QCOMPARE(noKey.field(0), plain);
            // Without a key the write is refused, rather than the password being stored in clear.
            QVERIFY_THROWS_EXCEPTION(db::Error, noKey.addNew({"srv", "u", "e", "pw", "q", "a", "url", "me", "d", "-"}));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Sealed: not even the file's kind nor the columns that are not secrets show.
        QVERIFY(!bytes.contains("SQLite format 3"));
        QVERIFY(!bytes.contains(plain.toUtf8()));
        for (const QString& s : secrets)
            QVERIFY2(!bytes.contains(s.toUtf8()), qPrintable(s));
    }

    // ---- damaged files ----

    void fileThatIsNotADatabaseGivesAClearError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray(8192, '\x5a');
        QTest::newRow("text") << QByteArray("Provider=Microsoft.Jet.OLEDB.4.0;\r\n");
        // The length of 16 takes in the zero byte that ends SQLite's signature. With the 84 filler
        // bytes it makes 100, the size of a SQLite file header: the signature is right and
        // everything after it is nonsense.
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("header only") << header + QByteArray(84, '\xff');
    }
    void fileThatIsNotADatabaseGivesAClearError()
    {
        QFETCH(QByteArray, content);
        const QString path = env->dataRoot() + "/bad.vtd";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Database d;
        try {
            testsupport::openSealed(d, path);
            QFAIL("opened a file that is not a database");
        } catch (const db::Error& e) {
            QVERIFY2(e.description().contains("not a database") || e.description().contains("damaged"),
                     qPrintable(e.description()));
            // SQLite's own code (not a database, damaged), never the number of a refused row.
            QVERIFY2(e.number() == 26 || e.number() == 11, qPrintable(QString::number(e.number())));
        }
        QVERIFY(!d.isOpen());
    }

    // A file cut in half may fail on opening or only when its rows are read. Both stand in the try
    // block, and either will do as long as it ends in a db::Error with a clear message.
    void truncatedDatabaseFailsWithAnErrorNotACrash()
    {
        const QString path = freshUserDatabase();
        {
            Database d;
            testsupport::openSealed(d, path);
            Recordset rs(d);
            rs.open(db::Query::all("tbUlangTahun"));
            // One transaction around all the adds, so that the file is not committed 2000 times.
            Database::Transaction tx(d);
            for (int i = 0; i < 2000; ++i)
                rs.addNew({QString("Nama %1").arg(i), QString(200, 'x'), "-"});
            tx.commit();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // 2000 rows with 200 characters each come to at least 400,000 bytes, so half of the file
        // is sure to cut away pages in use.
        QVERIFY(f.size() > 100000);
        f.resize(f.size() / 2);
        f.close();
        bool failed = false;
        try {
            Database d;
            testsupport::openSealed(d, path);
            Recordset rs(d);
            rs.open(db::Query::all("tbUlangTahun"));
        } catch (const db::Error& e) {
            failed = true;
            QVERIFY2(e.description().contains("damaged") || e.description().contains("not a database"),
                     qPrintable(e.description()));
        }
        QVERIFY(failed);
    }

    // SQLite creates a missing file by default. Here that would turn a mistyped user name into a
    // new, empty database, so open() must fail and leave nothing behind.
    void missingUserDatabaseIsNeverCreated()
    {
        Database d;
        const QString path = db::userDatabasePath("nobody");
        QVERIFY_THROWS_EXCEPTION(db::Error, d.open(path));
        QVERIFY(!QFile::exists(path));
    }

    // ---- user names ----

    void userNameMustBeOneFolderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "budi" << true;
        QTest::newRow("blank inside") << "budi santoso" << true;
        QTest::newRow("unicode") << QString::fromUtf8("Dédé") << true;
        QTest::newRow("254 chars") << QString(254, 'a') << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("255 chars") << QString(255, 'a') << false;
        // The name must fit in bytes too: é takes two bytes in UTF-8, so 128 of them make 256,
        // although 128 characters are well below the limit of 254.
        QTest::newRow("over 255 bytes") << QString(128, QChar(0x00e9)) << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // Only one dot and two dots have a meaning as folder names; three are a name like any
        // other.
        QTest::newRow("three dots") << "..." << true;
        // Of these, Linux forbids only the slash in a file name; the others are refused as well.
        for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("newline") << "a\nb" << false;
        // Put together from pieces because a plain literal would end at the zero and test just
        // "a".
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("delete") << QString("a") + QChar(0x7f) << false;
    }
    void userNameMustBeOneFolderName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(db::isValidUserName(name), valid);
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display. The .moc include has
// to follow the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
