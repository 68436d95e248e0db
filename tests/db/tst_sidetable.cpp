// A table that rides with records, declared by this test alone (its descriptor and the upgrade
// step that makes it): the merge, the bin, the digest and ktn's own CSV take it with no code of
// its own.
#include "backup/BackupWriter.h"
#include "core/CategoryDescriptor.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Merge.h"
#include "db/RecordPast.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/SideTables.h"
#include "platform/SystemInfo.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportFormat.h"
#include "transfer/ImportPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <memory>

using db::Database;
using namespace std::chrono_literals;

namespace {
const QString kFtp = QStringLiteral("tbFTP");
const QString kNotes = QStringLiteral("tbCatatanUji");

// Teks is held sealed and Label in clear, so both kinds of column ride along. The 3 is the most
// rows one record may have: aCopyBeyondTheBoundsIsRefused writes four to go past it.
db::SideTable notes()
{
    return {kNotes, {"Teks", "Label"}, {"Teks"}, "catatan", 3, 1024};
}

// The table behind notes(), which names its columns other than Id, so the two must agree. Types
// pair with columns by position. Several rows may share one Id, as a record can have more than one
// note.
db::TableSchema notesTable()
{
    db::TableSchema table{kNotes, {"Id", "Teks", "Label"}};
    table.types = {"BLOB NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL"};
    table.secrets = {"Teks"};
    return table;
}

// One memo a record, with a column of its own in every category's CSV.
const QString kMemos = QStringLiteral("tbMemoUji");

// Unlike notes(), this one has a CSV column, headed Memo_Uji. Only ridesThroughKtnsCsv registers
// it, so in the other tests its table exists but no descriptor points to it.
db::SideTable memos()
{
    db::SideTable side{kMemos, {"Teks"}, {"Teks"}, "memo"};
    side.csv = {"Memo_Uji", "memo", false, db::SideTable::Csv::Cell::AsIs};
    return side;
}

db::TableSchema memosTable()
{
    db::TableSchema table{kMemos, {"Id", "Teks"}};
    table.types = {"BLOB NOT NULL", "TEXT NOT NULL"};
    table.secrets = {"Teks"};
    return table;
}

// A fixed key for the second copy when the two are to be sealed differently. It is static, so each
// call hands out the same key object.
std::shared_ptr<const crypto::RecordKey> otherKey()
{
    static const std::shared_ptr<const crypto::RecordKey> key = std::make_shared<const crypto::RecordKey>(
        crypto::RecordKey::fromBytes(QByteArray(int(crypto::RecordKey::kSize), '\x5a')));
    return key;
}

// Looks the host up in the first column of tbFTP and gives the id of the record found. The id is
// empty when the category has no such host, which is also the case while the record is in the bin.
db::RecordId idOf(const Database& copy, const QString& host)
{
    db::Recordset rs(copy);
    rs.open(db::Query::all(kFtp));
    if (!rs.find(0, host))
        return {};
    return db::recordFacts(copy, kFtp, rs.rowidAt(rs.position()))->id;
}

// The record's notes become `texts` ("teks/label" each; none removes them), a change of the record.
void setNotes(Database& copy, const QString& host, const QStringList& texts)
{
    const db::RecordId id = idOf(copy, host);
    Database::Transaction transaction(copy);
    // The old rows go first, so the call replaces the whole set: with `texts` empty, nothing is
    // inserted afterwards and the record ends with no notes.
    db::Statement remove = copy.prepare(QStringLiteral("DELETE FROM tbCatatanUji WHERE Id = ?1"));
    remove.bindId(1, id);
    remove.step();
    for (const QString& text : texts) {
        db::Statement insert = copy.prepare(QStringLiteral("INSERT INTO tbCatatanUji VALUES (?1, ?2, ?3)"));
        insert.bindId(1, id);
        // "pin/kantor" is cut at the first slash: "pin" is sealed into Teks and "kantor" goes into
        // Label as it is. The table and column names given here must be given again to decrypt, as
        // notesOf does.
        insert.bind(2, crypto::encryptField(*copy.recordKey(), kNotes, "Teks", text.section(u'/', 0, 0)));
        insert.bind(3, text.section(u'/', 1));
        insert.step();
    }
    // Note rows have no time of their own, so the record's is set to the clock's. Merges weigh a
    // change of notes by it, and without this line a later change could not win. It shares the
    // transaction with the rows, so neither is kept without the other.
    db::RecordStore(copy).touch(id, platform::Clock::now().toMSecsSinceEpoch());
    transaction.commit();
}

// Every note the copy keeps, "host: teks/label", in order; a record in the bin by its id's
// absence from the category ("-: teks/label").
QStringList notesOf(const Database& copy)
{
    QStringList out;
    db::Statement read = copy.prepare(QStringLiteral("SELECT Id, Teks, Label FROM tbCatatanUji"));
    while (read.step()) {
        // The dash stays unless a record of the category has the note's id; the scan below
        // compares ids, not hosts.
        QString host = QStringLiteral("-");
        db::Recordset rs(copy);
        rs.open(db::Query::all(kFtp));
        for (int r = 0; r < rs.recordCount(); ++r)
            if (db::recordFacts(copy, kFtp, rs.rowidAt(r))->id == db::RecordId::at(read, 0))
                host = rs.rowAt(r).at(0);
        out << host + ": " + crypto::decryptField(*copy.recordKey(), kNotes, "Teks", read.text(1)) + "/" + read.text(2);
    }
    // The SELECT asks for no order, so the lines are sorted here. Expected lists must be sorted
    // too: "kode/rumah" stands before "pin/kantor" though it was written second.
    out.sort();
    return out;
}

// Runs one step written as words parted by spaces: "add HOST" or "notes HOST teks/label ...", so
// no value may hold a space. "notes ftp.satu.id pin/kantor kode/rumah" hands setNotes the last two
// words; with none after the host, the notes are removed. "tick" never gets here, as
// mergesInBothOrders handles it itself.
void apply(Database& copy, const QString& step)
{
    const QStringList words = step.split(u' ');
    if (words[0] == "add") {
        db::Recordset rs(copy);
        rs.open(db::Query::all(kFtp));
        // The values follow the column order of tbFTP, with the host first, where idOf and notesOf
        // look for it.
        rs.addNew({words[1], "21", "server", "budi", "budi@contoh.id", "sandi", "1 Mei 2026", "-"});
    } else if (words[0] == "notes") {
        setNotes(copy, words[1], words.mid(2));
    } else {
        // QFAIL marks the test failed but returns from this function alone; the caller goes on
        // with its next step.
        QFAIL(qPrintable("unknown step " + step));
    }
}
} // namespace

// Each test works on real database files, one folder a device, inside an environment made anew by
// init. The upgrade step and the descriptors are registered for the whole process, so init must
// add them before a database is created and cleanup must take them out before the next test.
class TestSideTable : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    QString pathOf(const QString& device) const { return env->dataRoot() + "/" + device + "/data.vtd"; }

    void create(Database& copy, const QString& device, const std::shared_ptr<const crypto::RecordKey>& key)
    {
        const QString folder = env->dataRoot() + "/" + device;
        QDir().mkpath(folder);
        db::createUserDatabase(folder, QStringLiteral("data.vtd"), key);
        db::openUserDatabase(copy, pathOf(device), key);
    }

    // Two copies of one start (ftp.satu.id with `start` notes): the second a copy of the first's
    // file, or, when `keysDiffer`, one of its own under another password that the first was
    // merged into.
    void twoCopies(Database& a, Database& b, const QStringList& start, bool keysDiffer, const QString& names = "")
    {
        // `names` keeps pairs apart within one environment: mergesInBothOrders makes a1 and b1,
        // then a2 and b2.
        create(a, "a" + names, testsupport::scratchKey());
        apply(a, "add ftp.satu.id");
        if (!start.isEmpty())
            setNotes(a, "ftp.satu.id", start);
        if (keysDiffer) {
            create(b, "b" + names, otherKey());
            // Merging into the empty copy gives b the same record ids as a, while its secrets end
            // up under b's own key. Later merges therefore meet the same record on both sides.
            db::merge(b, a);
        } else {
            QDir().mkpath(env->dataRoot() + "/b" + names);
            QVERIFY(QFile::copy(pathOf("a" + names), pathOf("b" + names)));
            QFile::setPermissions(pathOf("b" + names), QFile::ReadOwner | QFile::WriteOwner);
            // The copied file is still sealed under a's key, so it has to be opened with that one.
            db::openUserDatabase(b, pathOf("b" + names), testsupport::scratchKey());
        }
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // The step leads from the present version to the next and makes both tables. Both versions
        // are read before the step is added, so they speak of the same starting point.
        db::testing::addUpgradeStep({db::DatabaseKind::User,
                                     db::currentVersion(db::DatabaseKind::User),
                                     db::currentVersion(db::DatabaseKind::User) + 1,
                                     {notesTable(), memosTable()}});
        db::testing::addSideTable(notes());
    }
    // Qt Test runs this after a failed test as well, so a test that registers memos need not
    // remove it itself. The memo table is removed after every test, whether it was added or not.
    void cleanup()
    {
        db::testing::removeSideTable(kNotes);
        db::testing::removeSideTable(kMemos);
        db::testing::forgetTestSteps();
        env.reset();
    }

    // Each copy's steps from one start, a millisecond apart (this one's first); then the copies
    // are merged both ways, in either order: both end with `expected`, equal digests, and a
    // second merge writes nothing.
    void mergesInBothOrders_data()
    {
        QTest::addColumn<bool>("keysDiffer");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("expected");
        // Every case runs with one shared key and with two. The suffix keeps the row names
        // distinct.
        for (const bool keysDiffer : {false, true}) {
            const QString keys = keysDiffer ? " (keys differ)" : "";
            QTest::addRow("set there%s", qPrintable(keys))
                << keysDiffer << QStringList() << QStringList() << QStringList{"notes ftp.satu.id pin/kantor"}
                << QStringList{"ftp.satu.id: pin/kantor"};
            QTest::addRow("two rows set there%s", qPrintable(keys))
                << keysDiffer << QStringList() << QStringList()
                << QStringList{"notes ftp.satu.id pin/kantor kode/rumah"}
                << QStringList{"ftp.satu.id: kode/rumah", "ftp.satu.id: pin/kantor"};
            // Removal is a change like any other: this copy still has the note, but the other's
            // record was touched later, so the note goes from both.
            QTest::addRow("removed there later%s", qPrintable(keys))
                << keysDiffer << QStringList{"pin/kantor"} << QStringList() << QStringList{"notes ftp.satu.id"}
                << QStringList();
            // This copy writes at from + 1 ms and the other at from + 2 ms, so the other wins. Its
            // set replaces this one's whole: the result is "sana/b" alone, not both notes.
            QTest::addRow("changed on both, there later%s", qPrintable(keys))
                << keysDiffer << QStringList{"pin/kantor"} << QStringList{"notes ftp.satu.id sini/a"}
                << QStringList{"notes ftp.satu.id sana/b"} << QStringList{"ftp.satu.id: sana/b"};
            // The tick puts this copy's change at from + 1001 ms, after the other's at from + 2
            // ms, so here "sini/a" wins.
            QTest::addRow("changed here later%s", qPrintable(keys))
                << keysDiffer << QStringList{"pin/kantor"} << QStringList{"tick", "notes ftp.satu.id sini/a"}
                << QStringList{"notes ftp.satu.id sana/b"} << QStringList{"ftp.satu.id: sini/a"};
            QTest::addRow("with a record added there%s", qPrintable(keys))
                << keysDiffer << QStringList() << QStringList()
                << QStringList{"add ftp.dua.id", "notes ftp.dua.id kunci/lemari"}
                << QStringList{"ftp.dua.id: kunci/lemari"};
        }
    }
    void mergesInBothOrders()
    {
        QFETCH(bool, keysDiffer);
        QFETCH(QStringList, start);
        QFETCH(QStringList, mine);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, expected);
        for (const bool theirsFirst : {false, true}) {
            Database a, b;
            twoCopies(a, b, start, keysDiffer, theirsFirst ? "2" : "1");
            // A second ahead of the clock, so every step falls later than the changes twoCopies
            // made to build the start.
            const QDateTime from = platform::Clock::now().addSecs(1);
            for (auto [copy, steps] : {std::pair{&a, &mine}, std::pair{&b, &theirs}}) {
                // The clock is set afresh for each copy. Without it, a tick in the first copy's
                // steps would carry over and make the second copy's changes the later ones.
                platform::Clock::setFixed(copy == &a ? from : from.addMSecs(1));
                for (const QString& step : *steps) {
                    // Time moves before the step, so two steps of one copy never share a
                    // millisecond.
                    env->advanceClock(step == "tick" ? 1000ms : 1ms);
                    if (step != "tick")
                        apply(*copy, step);
                }
            }
            if (theirsFirst) {
                db::merge(b, a);
                db::merge(a, b);
            } else {
                db::merge(a, b);
                db::merge(b, a);
            }
            QCOMPARE(notesOf(a), expected);
            QCOMPARE(notesOf(b), expected);
            QCOMPARE(db::mergeDigest(a), db::mergeDigest(b));
            // A merge that still wrote here would mean the copies had not settled and would go on
            // changing at each exchange.
            QCOMPARE(db::merge(a, b).writes, 0);
            QCOMPARE(db::merge(b, a).writes, 0);
        }
    }

    // The merge's digest holds the notes in clear: one changed tells two copies apart, the same
    // note sealed anew does not. The backup's change digest, from the stored bytes, tells both
    // apart.
    void theDigestsHoldTheNotes()
    {
        Database a, b;
        twoCopies(a, b, {"pin/kantor"}, false);
        QCOMPARE(db::mergeDigest(a), db::mergeDigest(b));
        const crypto::RecordKey& key = *a.recordKey();
        const QByteArray stored = backup::recordsDigest(a, key);
        QCOMPARE(backup::recordsDigest(b, key), stored);
        // Written directly, without touching the record, so its time stays the same and whatever a
        // digest shows comes from the note itself. There is one note, so no WHERE is needed.
        db::Statement seal = b.prepare(QStringLiteral("UPDATE tbCatatanUji SET Teks = ?1"));
        seal.bind(1, crypto::encryptField(*b.recordKey(), kNotes, "Teks", "pin"));
        seal.step();
        QCOMPARE(db::mergeDigest(a), db::mergeDigest(b));
        const QByteArray resealed = backup::recordsDigest(b, key);
        QVERIFY(resealed != stored);
        b.exec(QStringLiteral("UPDATE tbCatatanUji SET Label = 'rumah'"));
        QVERIFY(db::mergeDigest(a) != db::mergeDigest(b));
        // Compared with the digest taken after resealing, not with `stored`, which already
        // differed before the label changed.
        QVERIFY(backup::recordsDigest(b, key) != resealed);
    }

    // The notes stay by id while the record is in the bin, come back with it, and go with it for
    // good.
    void ridesThroughTheBin()
    {
        Database a;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id");
        setNotes(a, "ftp.satu.id", {"pin/kantor"});
        db::Recordset rs(a);
        rs.open(db::Query::all(kFtp));
        rs.deleteCurrent();
        QCOMPARE(notesOf(a), QStringList{"-: pin/kantor"});
        QCOMPARE(db::restoreFromBin(a, db::binEntries(a).at(0).entry, {}), db::BinRestore::Restored);
        QCOMPARE(notesOf(a), QStringList{"ftp.satu.id: pin/kantor"});
        // The restore went past this recordset, so it is read again before the record can be its
        // current row.
        rs.refresh();
        rs.deleteCurrent();
        db::deleteFromBin(a, db::binEntries(a).at(0).entry);
        QCOMPARE(notesOf(a), QStringList());
    }

    // A side table's CSV column comes after the category's (and a web category's two-factor
    // column), holds the clear value, and an import keeps it sealed by the record again.
    void ridesThroughKtnsCsv_data()
    {
        // `header`, `line` and `blank` are only the ends of their lines. In the web row,
        // ",-,,,\"pin, kantor\"" is the category's last value "-", two empty cells for Rahasia_2FA
        // and Data_Tambahan, then the memo, quoted because it holds a comma. The other category
        // has no Rahasia_2FA and so one comma fewer.
        QTest::addColumn<core::DataCategory>("category");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("blank");
        // After the category's own columns and values:
        QTest::newRow("web") << core::DataCategory::FTP << ",Rahasia_2FA,Data_Tambahan,Memo_Uji"
                             << ",-,,,\"pin, kantor\""
                             << ",-,,,";
        QTest::newRow("other") << core::DataCategory::IdentitasPribadi << ",Data_Tambahan,Memo_Uji"
                               << ",-,,\"pin, kantor\""
                               << ",-,,";
    }
    void ridesThroughKtnsCsv()
    {
        QFETCH(core::DataCategory, category);
        QFETCH(QString, header);
        QFETCH(QString, line);
        QFETCH(QString, blank);
        db::testing::addSideTable(memos());
        // Has to follow the registration above: the last side table is then the memo one.
        const db::SideTable& side = db::sideTables().back();
        const core::CategoryDescriptor& d = core::descriptor(category);
        const QString table = QString::fromLatin1(d.table);
        Database a;
        create(a, "a", testsupport::scratchKey());
        db::Recordset rs(a);
        rs.open(db::Query::all(table));
        for (const char* name : {"Satu", "Dua"}) {
            // All values but the name are "-", so a line can be told by its start and its end is
            // known in either category.
            QStringList row(qsizetype(d.columns.size()), "-");
            row[0] = name;
            rs.addNew(row);
        }
        rs.refresh();
        // Looks the id up by name on each call, because the rows imported further down are new
        // records. It moves the recordset's position.
        const auto idOfRow = [&](const QString& name) {
            rs.find(0, name);
            return db::recordFacts(a, table, rs.rowidAt(rs.position()))->id;
        };
        // Only Satu gets a memo; Dua shows how a record without one is exported and read back.
        db::writeSideValue(a, side, idOfRow("Satu"), db::sealSideValue(*a.recordKey(), side, "pin, kantor"));

        QTemporaryDir folder;
        const QString path = folder.path() + "/ktn-" + table + ".csv";
        QCOMPARE(transfer::writeExport(a, folder.path(),
                                       transfer::exportFiles({.categories = {category}, .browserCsv = false, .ktnCsv = true}),
                                       QDateTime(QDate(2026, 12, 17), QTime(10, 30), QTimeZone::utc()), 0)
                     .written,
                 QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        QVERIFY(lines.size() > 2);
        QStringList columns;
        for (const core::TableColumn& c : d.columns)
            columns << QString::fromLatin1(c.column);
        QCOMPARE(lines[0], columns.join(',') + header);
        QVERIFY2(lines[1].startsWith("Satu,") && lines[1].endsWith(line), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith("Dua,") && lines[2].endsWith(blank), qPrintable(lines[2]));

        // Both tables are emptied directly, so whatever is found after the import can only have
        // come from the CSV file.
        a.exec("DELETE FROM " + table);
        a.exec("DELETE FROM tbMemoUji");
        const transfer::ImportPlan plan(transfer::readImportFile(path, transfer::importFormat("ktn-csv")), {});
        QVERIFY(transfer::writeImport(a, plan));
        rs.refresh();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(db::sideClearValue(a, side, idOfRow("Satu")), std::optional<QString>("pin, kantor"));
        // An empty cell comes back as no value at all, not as an empty text.
        QCOMPARE(db::sideClearValue(a, side, idOfRow("Dua")), std::optional<QString>());
        db::Statement stored = a.prepare("SELECT Teks FROM tbMemoUji");
        QVERIFY(stored.step());
        // Dua has no memo, so this row is Satu's: the file held it in clear, and the import sealed
        // it again.
        QVERIFY(crypto::looksEncrypted(stored.text(0)));
    }

    // More rows a record than the descriptor allows, from another copy: nothing is merged.
    void aCopyBeyondTheBoundsIsRefused()
    {
        Database a, b;
        twoCopies(a, b, {}, false);
        // Makes the other copy's change the later one, so the merge has a reason to take its
        // notes.
        env->advanceClock(1s);
        setNotes(b, "ftp.satu.id", {"1/a", "2/b", "3/c", "4/d"});
        const QByteArray before = db::mergeDigest(a);
        QVERIFY_THROWS_EXCEPTION(db::Error, db::merge(a, b));
        // The refusal must leave nothing half merged: the digest, which covers the notes in clear,
        // is the same as before.
        QCOMPARE(db::mergeDigest(a), before);
    }
};

// The guiless main runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSideTable)
#include "tst_sidetable.moc"
