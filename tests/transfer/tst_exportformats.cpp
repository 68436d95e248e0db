// The export's writers: ktn's CSV read back exactly by the import for every category, the
// browsers' CSV read back through the import, contact cards read back by the card reader, and
// calendars that libical parses and expands as a calendar program would; then the files as the
// export writes them (owner-only, a link at the name replaced, never followed).

#include "core/Connections.h"
#include "core/TextFile.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "support/RecordExtrasText.h"
#include "support/TestEnvironment.h"
#include "transfer/ExportFormats.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportPlan.h"
#include "transfer/VCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <libical/ical.h>
#include <memory>
#include <sys/stat.h>

using core::DataCategory;
using testsupport::TestEnvironment;

// QTest::addColumn and QFETCH carry their values in QVariants, so a type of this program needs
// this declaration before the first data table that uses it. It stands outside the unnamed
// namespace because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(DataCategory)

namespace {

using Values = QMap<QString, QString>;

// A row of `category` with the named values and "-" (a box left empty) everywhere else.
QStringList rowOf(DataCategory category, const Values& values)
{
    // Walks the category's own column list, so the cells come out in table order whatever the
    // order of `values`. A name the category does not have is simply not looked up, which lets one
    // map serve several categories. For JejaringSosial, {{"Nama_Jejaring", "B"}} gives "B" and
    // seven "-".
    QStringList row;
    for (const core::TableColumn& c : core::descriptor(category).columns)
        row << values.value(QString::fromLatin1(c.column), QStringLiteral("-"));
    return row;
}

QString tableOf(DataCategory category)
{
    // The name goes straight into SQL text and file names below, which works because it comes from
    // the category's descriptor and never from a test's data.
    return QString::fromLatin1(core::descriptor(category).table);
}

// Stores rows through the Recordset, the same class the helpers below read with. Each row must
// hold its cells in the table's column order, as rowOf() makes them. The test that needs a
// password that cannot be decrypted goes round this helper and inserts with SQL of its own.
void store(DataCategory category, const QList<QStringList>& rows)
{
    db::Recordset records(core::UserConnection());
    records.open(db::Query::all(tableOf(category)));
    for (const QStringList& row : rows)
        records.addNew(row);
}

// The category's records' two-factor secrets, as "<first column>=<URI>", in stored order; with
// `set`, each record named in it first gets its URI.
QStringList twoFactors(DataCategory category, const QMap<int, QString>& set = {})
{
    // The result names a record by its first column and holds no id. That lets a list taken before
    // an export be compared with one taken after the table was emptied and imported again.
    db::Database& connection = core::UserConnection();
    db::Recordset records(connection);
    records.open(db::Query::all(tableOf(category)));
    QStringList out;
    for (int row = 0; row < records.recordCount(); ++row) {
        // A secret belongs to a record id, while `set` speaks of places in the table: the place
        // gives the rowid, and the rowid gives the record's facts with its id.
        const db::RecordId id = db::recordFacts(connection, tableOf(category), records.rowidAt(row))->id;
        // Writing comes before reading in the same pass, so the list returned is what the database
        // gives back, not what was passed in.
        if (set.contains(row))
            db::setTwoFactorSecret(connection, id, set[row]);
        if (const std::optional<QString> uri = db::twoFactorSecret(connection, id))
            out << records.rowAt(row).at(0) + "=" + *uri;
    }
    return out;
}

// The fields and files of each record of `category` that has some, by its place in the table,
// after giving the records at the places in `set` theirs.
struct Extras {
    // Both lists are written for a record named in `set`, also when one of them is empty: a record
    // may have fields alone, files alone, or neither.
    QList<db::CustomField> fields;
    QList<db::Attachment> files;
};
QStringList extras(DataCategory category, const QMap<int, Extras>& set = {})
{
    // Works as twoFactors() does, with the two kinds of extras in place of the secret: write those
    // given, then read every record back as text.
    db::Database& connection = core::UserConnection();
    db::Recordset records(connection);
    records.open(db::Query::all(tableOf(category)));
    QStringList out;
    for (int row = 0; row < records.recordCount(); ++row) {
        const db::RecordId id = db::recordFacts(connection, tableOf(category), records.rowidAt(row))->id;
        if (set.contains(row)) {
            db::writeCustomFields(connection, id, set[row].fields);
            db::writeAttachments(connection, id, set[row].files);
        }
        // A record without extras adds no line, but the others keep their place as a prefix, so
        // extras that moved to another record change the text. Record 4 with one empty field reads
        // "4: Nomor Nasabah=", which is not the same as having no field at all.
        const QString kept = testsupport::recordExtrasText(connection, id);
        if (!kept.isEmpty())
            out << QString::number(row) + ": " + kept;
    }
    return out;
}

// For cards and calendars, whose text is split at LF alone: a CR before it would stay on the line
// and fail the exact comparisons. Folded lines are not joined, so a continuation is an entry of
// its own that begins with a blank.
QStringList linesOf(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// A CSV's lines: its rows end with CR LF.
QStringList csvLinesOf(const QString& text)
{
    // This splits inside quotation marks too, so it suits only tables whose values hold no CR LF.
    // A bare LF in a value stays within its row.
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// libical's parse of a calendar's text, freed when it goes.
struct Parsed {
    // Owns the whole component tree. It is null when libical finds nothing to parse, which is why
    // the tests check it before they use it.
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> calendar{nullptr, icalcomponent_free};
    explicit Parsed(const QString& text)
        : calendar(icalparser_parse_string(text.toUtf8().constData()), icalcomponent_free)
    {
    }
    // The components returned still belong to `calendar`: they are valid only while this Parsed
    // lives, and must not be freed by the caller.
    QList<icalcomponent*> events() const
    {
        QList<icalcomponent*> all;
        // libical keeps the position of this walk inside the calendar component itself, so a
        // second walk over the same calendar must not start before this one ends.
        for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
            all << e;
        return all;
    }
};

QString dateText(icaltimetype t)
{
    // libical hands out a buffer of its own that later calls reuse, so the text is copied into a
    // QString at once. A date gives "20000229", a UTC time "20130101T123000Z".
    return QString::fromLatin1(icaltime_as_ical_string(t));
}

// A fixed time of export keeps the written text the same on every run. Being in UTC, it appears in
// a calendar as DTSTAMP:20261217T103000Z, whatever the zone of the machine.
const QDateTime kStamp(QDate(2026, 12, 17), QTime(10, 30), QTimeZone::utc());

} // namespace

// Needed for the column of Extras in secretFieldsAndFilesAreSecretsInClear_data(). It has to come
// after the struct is complete and outside the unnamed namespace that holds it.
Q_DECLARE_METATYPE(Extras)

class TestExportFormats : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    // Every test that uses core::UserConnection() calls this first. The tests that hand rows
    // directly to a writer or a parser do without an account.
    void logIn()
    {
        env->createAccount(QStringLiteral("budi"), QStringLiteral("rahasia-1"));
        QVERIFY(env->logIn(QStringLiteral("budi"), QStringLiteral("rahasia-1")));
    }

private slots:
    // QTest calls this before each row of a data table, not just once for each test, so every row
    // starts with a new environment and no records of the row before.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Runs after a failed check too, so the environment is taken down before the next row builds
    // its own.
    void cleanup() { env.reset(); }

    // The values fall into those that need quotation marks (a comma, a quotation mark, a line
    // break, a blank at either end) and those that must be written exactly as they are.
    void csvFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "budi"
                               << "budi";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "Budi, Santoso"
                               << "\"Budi, Santoso\"";
        // Each quotation mark inside is doubled and the whole is then wrapped, so a value that
        // ends in one closes with three: two for the mark itself and one for the field.
        QTest::newRow("quotation marks doubled") << "kata \"kutip\""
                                                 << "\"kata \"\"kutip\"\"\"";
        QTest::newRow("line break") << "satu\ndua"
                                    << "\"satu\ndua\"";
        // Readers may trim blanks round a bare field. In a password they count, so the quotation
        // marks keep them.
        QTest::newRow("blank at the start") << " p@ss"
                                            << "\" p@ss\"";
        QTest::newRow("blank at the end") << "p@ss "
                                          << "\"p@ss \"";
        // Putting something before the "=" to stop a spreadsheet from calculating would change the
        // value that is read back. A password may well begin that way.
        QTest::newRow("a formula stays text") << "=SUM(A1:A9)"
                                              << "=SUM(A1:A9)";
        // The separator is the comma alone, so a semicolon gets no quotation marks.
        QTest::newRow("semicolon needs nothing") << "a;b"
                                                 << "a;b";
    }
    void csvFields()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(transfer::csvField(value), field);
    }

    // Every category's records go out as ktn's CSV and come back through the import unchanged,
    // a web account's two-factor secret with it.
    void ktnCsvRoundTrips_data()
    {
        // The rows come from the program's own list of categories, so one added there is tested
        // without a change here.
        QTest::addColumn<DataCategory>("category");
        for (const core::CategoryDescriptor& d : core::kCategories)
            QTest::newRow(d.table) << d.category;
    }
    void ktnCsvRoundTrips()
    {
        QFETCH(DataCategory, category);
        logIn();
        // Nineteen values that a CSV writer or reader can easily spoil: separators, quotation
        // marks, each kind of line break at the start, middle and end, edge blanks, U+FEFF, the
        // placeholder "-" and the empty text. The last two must stay distinct from each other.
        const QStringList tricky = {"Budi, Santoso",
                                    "kata \"kutip\" ganda",
                                    "baris satu\nbaris dua",
                                    "Ünïcødé — 日本語 🙂",
                                    " spasi di tepi ",
                                    "=SUM(A1:A9)",
                                    "-",
                                    "",
                                    "a;b\\c",
                                    "+62 812-3456-7890",
                                    "CR LF\r\ninside",
                                    "lone CR\rinside",
                                    "\r\n",
                                    "ends in CR\r",
                                    "\n\nblank lines first",
                                    QStringLiteral("\uFEFFmark first"),
                                    QStringLiteral("\uFEFF"),
                                    "\"\r\n\"",
                                    "\t tab and blank \t"};
        QList<QStringList> rows;
        // Each row starts three values further on, so a column meets different values from row to
        // row: row 2, column 4 takes number (4 + 6) % 19 = 10, the one with CR LF inside. In a
        // category of four columns or more, the seven rows bring every value at least once into a
        // column other than the first.
        for (int r = 0; r < 7; ++r) {
            QStringList row;
            for (qsizetype c = 0; c < qsizetype(core::descriptor(category).columns.size()); ++c)
                row << tricky[(c + 3 * r) % tricky.size()];
            // The first column names the record in twoFactors() and in the export's messages, so
            // it is made unique and never empty. Row 2 would otherwise be named "-" and now reads
            // "Data 2: -".
            row[0] = QStringLiteral("Data %1: ").arg(r) + row[0];
            rows << row;
        }
        store(category, rows);
        // Only web accounts are given two-factor secrets here. For the other categories `secrets`
        // stays empty, and the comparison at the end then says that none appeared.
        const bool web = core::descriptor(category).group == core::CategoryGroup::AkunWeb;
        // Records 0 and 2 get one and record 1 does not, so a secret attached to the wrong record
        // would show. The two differ in algorithm, digits and period, and the second has escaped
        // characters in its label and issuer.
        QStringList secrets;
        if (web)
            secrets =
                twoFactors(category, {{0, "otpauth://totp/Satu?secret=JBFHX9CSUMMI2IFV&algorithm=SHA1&digits=6&"
                                          "period=30"},
                                      {2, "otpauth://totp/Dua%3Aani?secret=KRSXG5CTMVRXEZLU&issuer=Dua%20%26%20Co&"
                                          "algorithm=SHA512&digits=8&period=60"}});

        // Fields clear and secret and a file of bytes that are no text ride with their record.
        const bool ownFile = category == DataCategory::BukuAlamat || category == DataCategory::UlangTahun ||
                             category == DataCategory::Agenda;
        // Stays empty for the three categories that export as cards or calendars: their CSV is
        // made below from the rows alone and has no extras to bring back.
        QStringList kept;
        // The bytes are given with their length, 10, because a plain C string would end at the NUL
        // after "halo". The field with a quotation mark, a comma and a line break tests the
        // escaping within the extras' cell.
        if (!ownFile)
            kept = extras(category, {{1,
                                      {{{"PIN", "0042", false, {}}, {"Kunci Cadangan", "k-9 \"x\", y\nz", true, {}}},
                                       {{0, "catatan.txt", 0, 1797503400123, QByteArray("halo\0dunia", 10)}}}},
                                     {4, {{{"Nomor Nasabah", "", false, {}}}, {}}}});
        // Checks the stored extras before the export. Without it, a write that stored nothing
        // would leave both sides of the last comparison empty and the test would pass. The
        // asterisk marks the secret field, and the file's bytes are shown in base64.
        if (!ownFile)
            QCOMPARE(kept, QStringList({"1: PIN=0042 | *Kunci Cadangan=k-9 \"x\", y\nz | "
                                        "catatan.txt@2026-12-17T10:30:00.123Z=aGFsbwBkdW5pYQ==",
                                        "4: Nomor Nasabah="}));

        QTemporaryDir folder;
        // The export reads the records from the database itself and is not given `rows`, so this
        // covers the reading as well as the writing.
        const transfer::ExportResult result = transfer::writeExport(
            core::UserConnection(), folder.path(),
            transfer::exportFiles({.categories = {category}, .browserCsv = false, .ktnCsv = true}), kStamp, 0);
        const QString path = folder.path() + QStringLiteral("/ktn-") + tableOf(category) + QStringLiteral(".csv");
        // LineEnds::AsWritten matters here: the text already has CR LF after its rows and single
        // CRs and LFs inside values, and converting them would change the values.
        if (ownFile) {
            // Their own files are cards and calendars; ktn's CSV of them is written by itself.
            QVERIFY(core::WriteTextFile(path, transfer::ktnCsv(category, rows), nullptr, nullptr,
                                        core::LineEnds::AsWritten));
        } else {
            QCOMPARE(result.written, QStringList{path});
        }

        // With the table emptied, the rows compared below can only have come from the file.
        core::UserConnection().exec(QStringLiteral("DELETE FROM ") + tableOf(category));
        transfer::ImportPlan plan(transfer::readImportFile(path, transfer::importFormat("ktn-csv")), {});
        // markStored() looks for records the table already has, so it must run after the deletion.
        // All seven must then still be included, since there is nothing left to match.
        plan.markStored(core::UserConnection());
        QCOMPARE(plan.includedCount(), 7);
        QVERIFY(transfer::writeImport(core::UserConnection(), plan));
        // Compares every cell, in order, with secrets shown in clear. This is stricter than the
        // browser CSV's test, where some columns are expected to be lost.
        QCOMPARE(env->rows(core::UserConnection(), tableOf(category), testsupport::Secrets::Clear), rows);
        QCOMPARE(twoFactors(category), secrets);
        // Makes sure that the comparison above was not between two empty lists.
        if (web)
            QCOMPARE(secrets.size(), 2);
        QCOMPARE(extras(category), kept);
    }

    void browserCsvReadsBack_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QList<QStringList>>("stored");
        QTest::addColumn<QList<QStringList>>("imported");
        // One map for several categories: it names columns that not all of them have, and rowOf()
        // leaves those out. The password has a comma, quotation marks and blanks at both ends, so
        // it must be quoted to survive.
        const Values full{{"Nama_Pengguna", "budi@example.com"},
                          {"Alamat_Email", "lain@example.com"},
                          {"Password", " p@ss,\"x\" "},
                          {"URL", "https://example.com/login"},
                          {"Pemilik_Akun", "Budi"},
                          {"Tanggal", "1 - 2 - 2020"},
                          {"Keterangan", "catatan; ü"}};
        // The columns that a browser's CSV has a place for, without the owner, the date and the
        // separate e-mail address.
        const Values back{{"Nama_Pengguna", "budi@example.com"},
                          {"Password", " p@ss,\"x\" "},
                          {"URL", "https://example.com/login"},
                          {"Keterangan", "catatan; ü"}};
        // Takes the map by value, so each row adds its own columns without changing `full` or
        // `back` for the rows after it.
        const auto with = [](Values v, const QString& column, const QString& value) {
            v.insert(column, value);
            return v;
        };
        QTest::newRow("tbJejaringSosial")
            << DataCategory::JejaringSosial
            << QList<QStringList>{rowOf(DataCategory::JejaringSosial, with(full, "Nama_Jejaring", "Akun, satu")),
                                  rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "Kosong"}})}
            << QList<QStringList>{{"Akun, satu", "budi@example.com", "budi@example.com", " p@ss,\"x\" ",
                                   "https://example.com/login", "-", "-", "catatan; ü"},
                                  {"Kosong", "-", "-", "-", "-", "-", "-", "-"}};
        // U+FEFF at the start of a file is a byte order mark, but here it is part of the password
        // and must come back with it.
        QTest::newRow("a password that begins with U+FEFF")
            << DataCategory::JejaringSosial
            << QList<QStringList>{rowOf(DataCategory::JejaringSosial,
                                        {{"Nama_Jejaring", "Tanda"}, {"Password", QStringLiteral("\uFEFFp@ss")}})}
            << QList<QStringList>{{"Tanda", "-", "-", QStringLiteral("\uFEFFp@ss"), "-", "-", "-", "-"}};
        // The answer to the security question, "kucing", has no column in the browsers' format, so
        // "-" is expected in its place.
        QTest::newRow("tbElectronicMail")
            << DataCategory::ElectronicMail
            << QList<QStringList>{rowOf(DataCategory::ElectronicMail,
                                        with(with(full, "Nama_Server", "Surel"), "Jawaban_Pertanyaan", "kucing"))}
            << QList<QStringList>{{"Surel", "budi@example.com", "budi@example.com", " p@ss,\"x\" ", "-", "-",
                                   "https://example.com/login", "-", "-", "catatan; ü"}};
        QTest::newRow("tbForumInternet") << DataCategory::ForumInternet
                                         << QList<QStringList>{rowOf(DataCategory::ForumInternet,
                                                                     with(full, "Nama_Forum", "Forum \"Kita\""))}
                                         << QList<QStringList>{{"Forum \"Kita\"", "budi@example.com",
                                                                "budi@example.com", " p@ss,\"x\" ", "-", "-",
                                                                "https://example.com/login", "-", "catatan; ü"}};
        QTest::newRow("tbBlogging")
            << DataCategory::Blogging
            << QList<QStringList>{rowOf(DataCategory::Blogging,
                                        with(with(back, "Nama_Penyedia_Blog", "Blog 日記"), "E_Mail", "x@example.com"))}
            << QList<QStringList>{{"Blog 日記", "budi@example.com", "budi@example.com", " p@ss,\"x\" ",
                                   "https://example.com/login", "-", "catatan; ü"}};
        // The server and its port both survive the trip, the usual 21 as well as 2121. The user
        // name "budi" is not an e-mail address, so unlike in the web rows it fills one column
        // only.
        QTest::newRow("tbFTP") << DataCategory::FTP
                               << QList<QStringList>{rowOf(DataCategory::FTP, {{"Nama_Host", "Server kantor"},
                                                                               {"Port", "2121"},
                                                                               {"Nama_Server", "ftp.example.com"},
                                                                               {"Nama_Pengguna", "budi"},
                                                                               {"Password", "rahasia"},
                                                                               {"Keterangan", "catatan"}}),
                                                     rowOf(DataCategory::FTP, {{"Nama_Host", "Rumah"},
                                                                               {"Port", "21"},
                                                                               {"Nama_Server", "files.example.org"},
                                                                               {"Password", "x"}})}
                               << QList<QStringList>{{"Server kantor", "2121", "ftp.example.com", "budi", "-",
                                                      "rahasia", "-", "catatan"},
                                                     {"Rumah", "21", "files.example.org", "-", "-", "x", "-", "-"}};
    }
    void browserCsvReadsBack()
    {
        QFETCH(DataCategory, category);
        QFETCH(QList<QStringList>, stored);
        QFETCH(QList<QStringList>, imported);
        logIn();
        store(category, stored);
        QTemporaryDir folder;
        const transfer::ExportResult result = transfer::writeExport(
            core::UserConnection(), folder.path(),
            transfer::exportFiles({.categories = {category}, .browserCsv = true, .ktnCsv = false}), kStamp, 0);
        // With ktn's CSV turned off, a category gives one file. The check also guards the uses of
        // written[0] that follow.
        QCOMPARE(result.written.size(), 1);
        QVERIFY(result.written[0].endsWith(QStringLiteral("-browser.csv")));

        // The import has to recognise the export's own file without being told its format. The
        // reading below then names the format, so the two are tested apart.
        QCOMPARE(transfer::detectImportFormat(result.written[0]).key(), "browser-csv");
        core::UserConnection().exec(QStringLiteral("DELETE FROM ") + tableOf(category));
        // The browsers' columns do not say which category a row belongs to, so the plan is told
        // where to put them.
        transfer::ImportPlan plan(transfer::readImportFile(result.written[0], transfer::importFormat("browser-csv")),
                                  {.webTarget = category});
        QVERIFY(transfer::writeImport(core::UserConnection(), plan));
        QCOMPARE(env->rows(core::UserConnection(), tableOf(category), testsupport::Secrets::Clear), imported);
    }

    void browserCsvLines()
    {
        // Builds the text from rows alone, without a database, to hold the exact header and order
        // of fields.
        const QString text = transfer::browserCsv(
            DataCategory::JejaringSosial,
            {rowOf(
                 DataCategory::JejaringSosial,
                 {{"Nama_Jejaring", "A"}, {"Nama_Pengguna", "u"}, {"Password", "=1+1"}, {"URL", "https://a.example"}}),
             rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "B"}})});
        // A stored "-" means an empty box and is written as nothing, which leaves "B,,,,": a name
        // and four empty fields. The password "=1+1" goes out unchanged.
        QCOMPARE(csvLinesOf(text),
                 (QStringList{"name,url,username,password,note", "A,https://a.example,u,=1+1,", "B,,,,"}));
    }

    // The address book's rows come back from the cards as the same rows.
    void cardsReadBack_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        constexpr DataCategory book = DataCategory::BukuAlamat;
        // Has a value in every column the cards carry, with the characters that vCard escapes:
        // comma, semicolon and backslash. The sixty "é" take 120 octets in UTF-8, so the note must
        // be folded somewhere among characters of two octets without splitting one.
        QTest::newRow("every field, escapes and a long note") << QList<QStringList>{
            rowOf(book, {{"Nama_Kontak", "Budi, Santoso; Jr."},
                         {"Nama_Panggilan", "Bud, Budi"},
                         {"Nomor_Telepon_Pribadi", "+62 812-3456-7890"},
                         {"Nomor_Telepon_Rumah", "021 555 0101"},
                         {"Nomor_Telepon_Kantor", "021 555 0202 ext. 3"},
                         {"Fax", "021 555 0303"},
                         {"Alamat_EMail", "budi@example.com"},
                         {"Website", "https://example.com/a,b;c"},
                         {"ZIP_Postal_Code", "40111"},
                         {"Alamat_Rumah", "Jl. Merdeka No. 5, Bandung; Jawa Barat"},
                         {"Keterangan", "C:\\data\\ — teman kuliah 日本語 " + QString(60, u'é') + " selesai"}})};
        // Plain ASCII folds at exactly 75 octets, where a character never has to be kept whole.
        QTest::newRow("a long plain note")
            << QList<QStringList>{rowOf(book, {{"Nama_Kontak", "Bayu"}, {"Keterangan", QString(240, u'n')}})};
        // The least a record can hold: each column left at "-" must come back as "-", not as an
        // empty text.
        QTest::newRow("a name alone") << QList<QStringList>{rowOf(book, {{"Nama_Kontak", "Ani"}})};
        // The street is missing, yet an address has to be written for the code alone, or "12345"
        // would be lost.
        QTest::newRow("a postal code without a street")
            << QList<QStringList>{rowOf(book, {{"Nama_Kontak", "Citra"}, {"ZIP_Postal_Code", "12345"}})};
        // Two records with the same content still need two UIDs, because a card program may take
        // cards with one UID for the same contact. The UID therefore cannot come from the content
        // alone.
        QTest::newRow("two equal contacts")
            << QList<QStringList>{rowOf(book, {{"Nama_Kontak", "Dewi"}}), rowOf(book, {{"Nama_Kontak", "Dewi"}})};
    }
    void cardsReadBack()
    {
        QFETCH(QList<QStringList>, rows);
        const QString text = transfer::vCards(rows);
        // Read with the program's own card reader. cardLines() holds the exact text, so that a
        // mistake shared by writer and reader does not go unseen.
        const transfer::VCardFile file = transfer::readVCards(text);
        QCOMPARE(file.problems.size(), std::size_t(0));
        QCOMPARE(file.cards.size(), std::size_t(rows.size()));
        QStringList uids;
        for (std::size_t i = 0; i < file.cards.size(); ++i) {
            QCOMPARE(file.cards[i].version, QStringLiteral("4.0"));
            QCOMPARE(file.cards[i].problems.size(), std::size_t(0));
            QCOMPARE(transfer::addressBookRow(file.cards[i]), rows[qsizetype(i)]);
        }
        // The limit is in octets of UTF-8, not in characters, and the blank that begins a
        // continuation counts. The UID line is 13 octets of prefix and a UUID of 36, 49 in all, so
        // it is never folded and can be found by its start.
        for (const QString& line : linesOf(text)) {
            QVERIFY2(line.toUtf8().size() <= 75, qPrintable(line));
            if (line.startsWith(QLatin1String("UID:")))
                uids << line;
        }
        QCOMPARE(uids.size(), rows.size());
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), rows.size()); // equal records too
        // A random UID would pass the checks above but fail here: the same rows must give the same
        // text each time, so that a second export can be matched with the first.
        QCOMPARE(transfer::vCards(rows), text);                                // the same again
    }

    void cardLines()
    {
        const QList<QStringList> rows{
            rowOf(DataCategory::BukuAlamat, {{"Nama_Kontak", "Budi, Santoso"},
                                             {"Nomor_Telepon_Pribadi", "0812"},
                                             {"Fax", "0213"},
                                             {"Alamat_Rumah", "Jl. Merdeka 5, Bandung"},
                                             {"ZIP_Postal_Code", "40111"},
                                             {"Keterangan", "satu\\dua; " + QString(70, u'x')}})};
        const QStringList lines = linesOf(transfer::vCards(rows));
        QCOMPARE(lines.mid(0, 2), (QStringList{"BEGIN:VCARD", "VERSION:4.0"}));
        // Only the form of the UID is held here, as its value is derived. cardsReadBack() checks
        // that it is unique and repeatable.
        QVERIFY(lines[2].startsWith(QLatin1String("UID:urn:uuid:")));
        // "NOTE:" and the escaped text before the x's take 17 octets, so 58 of the 70 x's fill the
        // line to 75 and the other 12 follow a blank on the next. In ADR the street is the third
        // component and the postal code the sixth; columns left at "-" give no line.
        QCOMPARE(lines.mid(3),
                 (QStringList{"FN:Budi\\, Santoso", "N:;Budi\\, Santoso;;;", "TEL;VALUE=text;TYPE=cell:0812",
                              "TEL;VALUE=text;TYPE=fax:0213", "ADR;TYPE=home:;;Jl. Merdeka 5\\, Bandung;;;40111;",
                              "NOTE:satu\\\\dua\\; " + QString(58, u'x'), " " + QString(12, u'x'), "END:VCARD"}));
    }

    void birthdays()
    {
        constexpr DataCategory birthday = DataCategory::UlangTahun;
        // One record for each case: a leap day, a birthday whose year is 0, and a day that does
        // not exist. The last argument chooses the language of the calendar's own words, and 0
        // gives "Ulang Tahun".
        const transfer::Calendar calendar = transfer::birthdayCalendar(
            {rowOf(birthday, {{"Nama", "Kabisat, Lahir"}, {"TTL", "29 - 2 - 2000"}, {"Keterangan", "kue; lilin"}}),
             rowOf(birthday, {{"Nama", "Tanpa Tahun"}, {"TTL", "7 - 3 - 0"}}),
             rowOf(birthday, {{"Nama", "Rusak"}, {"TTL", "31 - 2 - 1990"}})},
            kStamp, 0);
        QCOMPARE(calendar.events, 2);
        QCOMPARE(calendar.leftOut.size(), 1);
        // A message holds both languages, so it can be read in English although the calendar was
        // written with the other one.
        QCOMPARE(
            calendar.leftOut[0].in(1),
            QStringLiteral("Birthday: \"Rusak\" was left out, because the date \"31 - 2 - 1990\" cannot be read."));

        const QStringList lines = linesOf(calendar.text);
        // A plain yearly rule from 29 February would skip the years without that day, so this
        // birthday recurs on day -1, the last, of month 2. The one without a year starts in 2000,
        // as an event needs a full first date.
        for (const char* expected :
             {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//ktn//ktn 1.0//EN", "SUMMARY:Ulang Tahun: Kabisat\\, Lahir",
              "DTSTART;VALUE=DATE:20000229", "RRULE:FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2", "DESCRIPTION:kue\\; lilin",
              "DTSTAMP:20261217T103000Z", "SUMMARY:Ulang Tahun: Tanpa Tahun", "DTSTART;VALUE=DATE:20000307",
              "RRULE:FREQ=YEARLY", "TRANSP:TRANSPARENT", "END:VCALENDAR"})
            QVERIFY2(lines.contains(QLatin1String(expected)), expected);
        // A record left out must leave no trace in the file, not even an event without a date.
        QVERIFY(!calendar.text.contains(QLatin1String("Rusak")));

        const Parsed parsed(calendar.text);
        QVERIFY(parsed.calendar);
        // libical keeps going over a line it cannot read and notes an error in the tree, so a
        // calendar that is not null may still be partly wrong. The count shows that every line was
        // understood.
        QCOMPARE(icalcomponent_count_errors(parsed.calendar.get()), 0);
        const QList<icalcomponent*> events = parsed.events();
        QCOMPARE(events.size(), 2);
        // The leap-day birthday shows every year: on the last day of February.
        icalproperty* rule = icalcomponent_get_first_property(events[0], ICAL_RRULE_PROPERTY);
        QVERIFY(rule);
        // Expands the rule with libical, not by reading its text: this shows that the first
        // occurrence is the birthday itself and that none of the years between is missed. The
        // iterator belongs to the test and is freed below.
        icalrecur_iterator* it =
            icalrecur_iterator_new(icalproperty_get_rrule(rule), icalcomponent_get_dtstart(events[0]));
        QStringList days;
        for (int i = 0; i < 5; ++i)
            days << dateText(icalrecur_iterator_next(it));
        icalrecur_iterator_free(it);
        // Five occurrences reach from one leap year to the next, so the date is seen moving to the
        // 28th and back to the 29th.
        QCOMPARE(days, (QStringList{"20000229", "20010228", "20020228", "20030228", "20040229"}));
    }

    void agenda()
    {
        constexpr DataCategory agenda = DataCategory::Agenda;
        // Four records: both times readable, a start in words, an end after midnight, and a date
        // in words. The dates are typed with and without blanks, and the times with a dot or a
        // colon, since all of these can be stored.
        const QList<QStringList> rows{
            rowOf(agenda, {{"Kode_Agenda", "AG-1"},
                           {"Nama_Agenda", "Reuni"},
                           {"Tema", "Arisan"},
                           {"Tanggal", "1 - 1 - 2013"},
                           {"Waktu_Mulai", "20.00 PM"},
                           {"Waktu_Akhir", "22.30"},
                           {"Tempat", "Gedung A, lantai 2"},
                           {"Keterangan_Lain", "bawa makanan"}}),
            rowOf(agenda, {{"Kode_Agenda", "AG-2"},
                           {"Nama_Agenda", "Tanpa waktu"},
                           {"Tanggal", "02-01-2013"},
                           {"Waktu_Mulai", "pagi"},
                           {"Waktu_Akhir", "-"}}),
            rowOf(agenda, {{"Kode_Agenda", "AG-3"},
                           {"Nama_Agenda", "Malam"},
                           {"Tanggal", "3 - 1 - 2013"},
                           {"Waktu_Mulai", "22:00"},
                           {"Waktu_Akhir", "01.00 AM"}}),
            rowOf(agenda, {{"Kode_Agenda", "AG-4"}, {"Nama_Agenda", "Tanggal rusak"}, {"Tanggal", "besok"}})};
        // The 1 asks for English, which is why the descriptions expected below say "Theme" and
        // "Time".
        const transfer::Calendar calendar = transfer::agendaCalendar(rows, kStamp, 1);
        QCOMPARE(calendar.events, 3);
        QCOMPARE(calendar.leftOut.size(), 1);
        QCOMPARE(
            calendar.leftOut[0].in(0),
            QStringLiteral("Agenda: \"Tanggal rusak\" tidak diekspor, karena tanggal \"besok\" tidak dapat dibaca."));

        const QStringList lines = linesOf(calendar.text);
        // "20.00 PM" is taken as 20:00. An all-day event's DTEND is the first day after it, so 2
        // January ends on the 3rd. 01.00 is earlier than 22:00, so that event ends on 4 January.
        // The "\\n" is the two characters of an escaped line break.
        for (const char* expected : {"SUMMARY:Reuni", "DTSTART:20130101T200000", "DTEND:20130101T223000",
                                     "LOCATION:Gedung A\\, lantai 2", "DESCRIPTION:Theme: Arisan\\nbawa makanan",
                                     "SUMMARY:Tanpa waktu", "DTSTART;VALUE=DATE:20130102", "DTEND;VALUE=DATE:20130103",
                                     "DESCRIPTION:Time: pagi - -", "DTSTART:20130103T220000", "DTEND:20130104T010000"})
            QVERIFY2(lines.contains(QLatin1String(expected)), expected);

        const Parsed parsed(calendar.text);
        QVERIFY(parsed.calendar);
        QCOMPARE(icalcomponent_count_errors(parsed.calendar.get()), 0);
        QStringList uids;
        for (icalcomponent* e : parsed.events())
            uids << QString::fromUtf8(icalcomponent_get_uid(e));
        QCOMPARE(uids.size(), 3);
        // Distinct UIDs keep a calendar program from merging different agendas into one event.
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), 3);
        // The UID comes from the agenda's code: the same however the rest changes.
        QList<QStringList> changed = rows;
        // The name, the time of export and the language all change, and the code does not. If any
        // of them went into the UID, importing the calendar again would add a second event instead
        // of updating the first.
        changed[0][1] = QStringLiteral("Reuni akbar");
        // The parse gets a name of its own because the event taken from it on the next line lives
        // only as long as it does.
        const Parsed again(transfer::agendaCalendar(changed, kStamp.addDays(1), 0).text);
        QCOMPARE(QString::fromUtf8(icalcomponent_get_uid(again.events()[0])), uids[0]);
    }

    // An agenda's times: in the zone they name (one end's zone holds for the other), or as the
    // wall clock's; a time that does not parse is kept in the description as typed, and a start
    // that does not parse makes the day an all-day event.
    void agendaTimes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("utcStart"); // "" for a floating or all-day start
        QTest::addColumn<QString>("utcEnd");   // "" for a floating or all-day end, or none
        QTest::addColumn<int>("zones");
        // WIB is seven hours ahead of UTC, so 19.30 is 12:30Z. The end names no zone and takes the
        // start's: 21.00 is 14:00Z. One zone is written, though both ends use it.
        QTest::newRow("WIB") << "19.30 WIB"
                             << "21.00"
                             << QStringList{"DTSTART;TZID=Asia/Jakarta:20130101T193000",
                                            "DTEND;TZID=Asia/Jakarta:20130101T210000", "TZID:Asia/Jakarta",
                                            "TZOFFSETTO:+0700", "TZNAME:WIB"}
                             << "20130101T123000Z"
                             << "20130101T140000Z" << 1;
        // WITA is eight hours ahead: 19.30 is 11:30Z. A "-" is an empty box, so no DTEND is
        // written and nothing is added to the description.
        QTest::newRow("WITA, no end") << "19.30 WITA"
                                      << "-"
                                      << QStringList{"DTSTART;TZID=Asia/Makassar:20130101T193000", "TZOFFSETTO:+0800",
                                                     "TZNAME:WITA"}
                                      << "20130101T113000Z"
                                      << "" << 1;
        // WIT is nine hours ahead: 19.30 is 10:30Z. An end that cannot be read does not undo a
        // good start: the event keeps its time and zone, and both texts are kept in the
        // description.
        QTest::newRow("WIT, an end in words")
            << "19.30 WIT"
            << "selesai"
            << QStringList{"DTSTART;TZID=Asia/Jayapura:20130101T193000", "TZOFFSETTO:+0900", "TZNAME:WIT",
                           "DESCRIPTION:Time: 19.30 WIT - selesai"}
            << "20130101T103000Z"
            << "" << 1;
        // Without a zone the time is written as a floating one. It stands for 19.00 wherever the
        // calendar is read, so there is no UTC value to compare.
        QTest::newRow("an end in words") << "19.00"
                                         << "selesai"
                                         << QStringList{"DTSTART:20130101T190000", "DESCRIPTION:Time: 19.00 - selesai"}
                                         << ""
                                         << "" << 0;
        // 20.00 has no zone and takes WITA from the end, giving 12:00Z to 14:00Z. Left floating,
        // the start could not be set against the end.
        QTest::newRow("the end's zone for the start")
            << "20.00"
            << "22.00 WITA"
            << QStringList{"DTSTART;TZID=Asia/Makassar:20130101T200000", "DTEND;TZID=Asia/Makassar:20130101T220000"}
            << "20130101T120000Z"
            << "20130101T140000Z" << 1;
        // 23.00 WIB is 16:00Z. 07.00 WIT on the same date would be 22:00Z of the day before, so
        // the end moves to 2 January, which is 22:00Z on the 1st. Each end keeps its own zone,
        // hence two.
        QTest::newRow("into the next day across zones")
            << "23.00 WIB"
            << "07.00 WIT"
            << QStringList{"DTSTART;TZID=Asia/Jakarta:20130101T230000", "DTEND;TZID=Asia/Jayapura:20130102T070000"}
            << "20130101T160000Z"
            << "20130101T220000Z" << 2;
        // 00.30 WIT is 22.30 WIB: the next day's would still end before 23.00 WIB.
        QTest::newRow("an end before the start even on the next day")
            << "23.00 WIB"
            << "00.30 WIT"
            << QStringList{"DTSTART;TZID=Asia/Jakarta:20130101T230000", "DTEND;TZID=Asia/Jayapura:20130103T003000"}
            << "20130101T160000Z"
            << "20130102T153000Z" << 2;
        // The ends must be compared as instants, not as clock times: 23.00 WIT is 14:00Z and 22.30
        // WIB is 15:30Z, already later. Comparing the clocks would add a day that was not meant.
        QTest::newRow("an earlier clock in a zone further west, the same day")
            << "23.00 WIT"
            << "22.30 WIB"
            << QStringList{"DTSTART;TZID=Asia/Jayapura:20130101T230000", "DTEND;TZID=Asia/Jakarta:20130101T223000"}
            << "20130101T140000Z"
            << "20130101T153000Z" << 2;
        // 10.00 WITA and 09.00 WIB are both 02:00Z. Only an end before the start moves to the next
        // day; an equal one stays and gives an event without length.
        QTest::newRow("an end equal to the start")
            << "10.00 WITA"
            << "09.00 WIB"
            << QStringList{"DTSTART;TZID=Asia/Makassar:20130101T100000", "DTEND;TZID=Asia/Jakarta:20130101T090000"}
            << "20130101T020000Z"
            << "20130101T020000Z" << 2;
        // The hour contradicts the AM, so the start counts as unreadable and the whole day is
        // taken, even though 15.00 would parse. Both texts go into the description, so nothing
        // typed is lost.
        QTest::newRow("13.00 AM") << "13.00 AM"
                                  << "15.00"
                                  << QStringList{"DTSTART;VALUE=DATE:20130101", "DTEND;VALUE=DATE:20130102",
                                                 "DESCRIPTION:Time: 13.00 AM - 15.00"}
                                  << ""
                                  << "" << 0;
    }
    void agendaTimes()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, lines);
        QFETCH(QString, utcStart);
        QFETCH(QString, utcEnd);
        QFETCH(int, zones);
        // Only the two times vary between the rows. The date is always 1 January 2013, so any
        // other date in the expected lines comes from the moving of the end.
        const transfer::Calendar calendar =
            transfer::agendaCalendar({rowOf(DataCategory::Agenda, {{"Kode_Agenda", "AG-1"},
                                                                   {"Nama_Agenda", "Rapat"},
                                                                   {"Tanggal", "1 - 1 - 2013"},
                                                                   {"Waktu_Mulai", start},
                                                                   {"Waktu_Akhir", end}})},
                                     kStamp, 1);
        QCOMPARE(calendar.events, 1);
        const QStringList written = linesOf(calendar.text);
        // A failed check prints the whole calendar after the missing line, since the line alone
        // would not show what was written instead.
        for (const QString& line : lines)
            QVERIFY2(written.contains(line), qPrintable(line + u'\n' + calendar.text));
        // Each zone named is written once, before the events.
        QCOMPARE(written.count(QStringLiteral("BEGIN:VTIMEZONE")), zones);
        if (zones > 0)
            QVERIFY(written.indexOf(QStringLiteral("BEGIN:VTIMEZONE")) <
                    written.indexOf(QStringLiteral("BEGIN:VEVENT")));

        // A calendar program's reading: the zone resolves to the instant meant.
        const Parsed parsed(calendar.text);
        QVERIFY(parsed.calendar);
        QCOMPARE(icalcomponent_count_errors(parsed.calendar.get()), 0);
        // value(0) gives null for an empty list, which the next check reports, where [0] would
        // stop the program.
        icalcomponent* event = parsed.events().value(0);
        QVERIFY(event);
        // A time without a zone is either floating or a whole day. It gives "", matching the empty
        // columns of the table, instead of being converted as though it were UTC.
        const auto utc = [](icaltimetype t) {
            return t.zone ? dateText(icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone())) : QString();
        };
        QCOMPARE(utc(icalcomponent_get_dtstart(event)), utcStart);
        // Looks for the property itself, so an event without DTEND is told apart from one whose
        // end libical might work out from other properties.
        const bool hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
        QCOMPARE(hasEnd ? utc(icalcomponent_get_dtend(event)) : QString(), utcEnd);
    }

    void storedTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time"); // "" : no time
        QTest::newRow("dot") << "20.00"
                             << "20:00";
        QTest::newRow("colon") << "8:30"
                               << "08:30";
        QTest::newRow("AM") << "08.30 AM"
                            << "08:30";
        QTest::newRow("PM") << "8.30 PM"
                            << "20:30";
        // PM adds twelve hours only to an hour that needs them: 8.30 becomes 20:30, while 20.00 is
        // already in the afternoon and stays.
        QTest::newRow("PM on a 24-hour time") << "20.00 PM"
                                              << "20:00";
        // Twelve is the hour that runs the other way: with AM it becomes 0, and with PM, in the
        // next row, it stays 12.
        QTest::newRow("midnight AM") << "12.00 AM"
                                     << "00:00";
        QTest::newRow("noon PM") << "12.00 PM"
                                 << "12:00";
        QTest::newRow("WIB") << "19.30 WIB"
                             << "19:30 WIB";
        QTest::newRow("WITA") << "19.30 WITA"
                              << "19:30 WITA";
        QTest::newRow("WIT, lower case") << "7.15 wit"
                                         << "07:15 WIT";
        QTest::newRow("PM and a zone") << "7.30 PM WITA"
                                       << "19:30 WITA";
        // Unlike PM after 20.00, which merely repeats what the hour says, AM after 13.00
        // contradicts it, so there is no time to trust and none is given.
        QTest::newRow("AM on a 24-hour time") << "13.00 AM"
                                              << "";
        QTest::newRow("placeholder") << "-"
                                     << "";
        QTest::newRow("words") << "pagi"
                               << "";
        // The hours end at 23 and the minutes, in the next row, at 59. A value beyond is refused,
        // not carried over into the next day or hour.
        QTest::newRow("hour 24") << "24.00"
                                 << "";
        QTest::newRow("minute 60") << "10.60"
                                   << "";
    }
    void storedTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        const std::optional<transfer::StoredTime> parsed = transfer::parseStoredTime(text);
        QString shown;
        // No time is shown as "", the same as in the table. The zone may be missing from a time
        // that did parse, so it is checked before its name is read.
        if (parsed)
            shown = parsed->time.toString(QStringLiteral("HH:mm")) +
                    (parsed->zone ? u' ' + QLatin1String(parsed->zone->name) : QString());
        QCOMPARE(shown, time);
    }

    // The files as the export writes them: the user's alone, and a link at a name replaced.
    void filesAreOwnerOnlyAndLinksReplaced()
    {
        logIn();
        store(DataCategory::FTP, {rowOf(DataCategory::FTP, {{"Nama_Host", "H"}, {"Password", "rahasia"}})});
        store(DataCategory::BukuAlamat, {rowOf(DataCategory::BukuAlamat, {{"Nama_Kontak", "Ani"}})});
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.path() + QStringLiteral("/target.txt");
        QVERIFY(core::WriteTextFile(target, QStringLiteral("untouched")));
        // The link stands at exactly the name the export will use for the FTP records. Opening
        // that name for writing in the ordinary way would follow it and overwrite the target.
        QVERIFY(QFile::link(target, folder.path() + QStringLiteral("/ktn-tbFTP.csv")));

        const transfer::ExportResult result = transfer::writeExport(
            core::UserConnection(), folder.path(),
            transfer::exportFiles({.categories = {DataCategory::FTP, DataCategory::BukuAlamat, DataCategory::Agenda},
                                   .browserCsv = false,
                                   .ktnCsv = true}),
            kStamp, 0);
        // FTP was asked for first and the address book comes first: the export goes by its own
        // order of files, not by that of the request. The agenda has no records and so gives a
        // message instead of an empty file.
        QCOMPARE(result.written,
                 (QStringList{folder.path() + "/ktn-buku-alamat.vcf", folder.path() + "/ktn-tbFTP.csv"}));
        QCOMPARE(result.failure, QString());
        QCOMPARE(result.leftOut.size(), 1);
        QCOMPARE(result.leftOut[0].in(1), QStringLiteral("Agenda: no records, no file was written."));
        for (const QString& path : result.written) {
            QVERIFY(!QFileInfo(path).isSymLink());
            struct stat st {};
            // lstat() looks at the name itself, where stat() would follow a link and report the
            // file behind it. The mask 07777 takes in the special bits as well, so the mode must
            // be exactly 0600.
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
        }
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The replaced link alone would not prove this: the target could have been written through
        // before the link went away.
        QCOMPARE(kept.readAll(), QByteArray("untouched"));
        QFile written(folder.path() + "/ktn-tbFTP.csv");
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file now at the link's name is the export itself, with the password in clear, which
        // is why its mode matters.
        QVERIFY(written.readAll().contains(",rahasia,"));
    }

    // A record's fields and files go into one cell, which the import reads up to 1 MB: a record
    // whose cell would pass that is left out, and said; one just within it comes back whole.
    void filesBeyondWhatACellCarriesAreLeftOut()
    {
        logIn();
        store(DataCategory::JejaringSosial,
              {rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "Muat"}, {"Password", "p"}}),
               rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "Besar"}, {"Password", "p"}})});
        // 700,000 bytes are 933,336 in base64; 800,000 are 1,066,668, past 1,048,576.
        extras(DataCategory::JejaringSosial, {{0, {{}, {{0, "muat.bin", 0, 1, QByteArray(700000, 'm')}}}},
                                              {1, {{}, {{0, "besar.bin", 0, 1, QByteArray(800000, 'b')}}}}});
        QTemporaryDir folder;
        const transfer::ExportResult result = transfer::writeExport(
            core::UserConnection(), folder.path(),
            transfer::exportFiles({.categories = {DataCategory::JejaringSosial}, .browserCsv = false, .ktnCsv = true}),
            kStamp, 0);
        // Messages are compared as whole texts, in English, because they have to name the record,
        // the column and another way to keep the files.
        QStringList leftOut;
        for (const transfer::ImportMessage& m : result.leftOut)
            leftOut << m.in(1);
        QCOMPARE(leftOut, QStringList{"Social Network: the record \"Besar\" was left out, because its Data_Tambahan "
                                      "column would be over 1 MB, more than ktn's CSV import reads back (a backup "
                                      "carries its files, or save them one by one with \"Save As...\")."});
        // Counts the records written to each file: one of the two here. The file is still written
        // when some of its records are left out.
        QCOMPARE(result.records, QList<int>{1});

        core::UserConnection().exec(QStringLiteral("DELETE FROM tbJejaringSosial"));
        // value(0) gives an empty path if nothing was written, so the failure shows in a check and
        // not as an access beyond the list.
        transfer::ImportPlan plan(transfer::readImportFile(result.written.value(0), transfer::importFormat("ktn-csv")),
                                  {});
        QVERIFY(transfer::writeImport(core::UserConnection(), plan));
        db::Recordset records(core::UserConnection());
        records.open(db::Query::all(QStringLiteral("tbJejaringSosial")));
        QCOMPARE(records.recordCount(), 1);
        const db::RecordId id =
            db::recordFacts(core::UserConnection(), QStringLiteral("tbJejaringSosial"), records.rowidAt(0))->id;
        // Looks the record up anew after the import, since the ids known before belonged to the
        // deleted rows. Comparing the bytes and not just the name shows that the large cell was
        // not cut.
        const QList<db::Attachment> back = db::attachments(core::UserConnection(), id);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].name, QStringLiteral("muat.bin"));
        QCOMPARE(db::attachmentBytes(core::UserConnection(), id, back[0].row), QByteArray(700000, 'm'));
    }

    // A secret that does not open is never written as a blank one, nor a value with a NUL (which
    // the import refuses) cut short or whole: such a record is left out, and said.
    void recordsThatCannotBeWrittenAreLeftOut()
    {
        logIn();
        // Built from three parts, so the NUL is surely inside the text and has a character after
        // it. A reader that stops at a NUL would see only "a".
        const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        store(DataCategory::JejaringSosial,
              {rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "Baik"}, {"Password", "p"}}),
               rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "Nul di sandi"}, {"Password", nul}}),
               rowOf(DataCategory::JejaringSosial, {{"Nama_Jejaring", "Nul di nama"}, {"Nama_Pengguna", nul}})});
        // Goes to the table with SQL, past the Recordset, to plant a password with the "enc1:"
        // mark that cannot be decrypted.
        db::Statement insert = core::UserConnection().prepare(
            QStringLiteral("INSERT INTO tbJejaringSosial (Nama_Jejaring, Password) VALUES (?1, ?2)"));
        insert.bind(1, QStringLiteral("Rusak"));
        insert.bind(2, QStringLiteral("enc1:AAAA"));
        insert.step();
        const transfer::CategoryRecords records =
            transfer::readCategoryRecords(core::UserConnection(), DataCategory::JejaringSosial);
        // The reading itself sorts out such records, before any writer sees them, so both kinds of
        // CSV below are covered by the one rule.
        QCOMPARE(records.rows.size(), 1);
        QCOMPARE(records.rows[0][0], QStringLiteral("Baik"));
        QStringList leftOut;
        for (const transfer::ImportMessage& m : records.leftOut)
            leftOut << m.in(1);
        // One message for each record, in stored order. The NUL is found in a secret column as
        // well as in a plain one, and the reason names the column by its label, "User Name", not
        // by its name in the table.
        QCOMPARE(leftOut,
                 (QStringList{"Social Network: the record \"Nul di sandi\" was left out, because its Password holds a "
                              "NUL character, which a text file cannot carry.",
                              "Social Network: the record \"Nul di nama\" was left out, because its User Name holds a "
                              "NUL "
                              "character, which a text file cannot carry.",
                              "Social Network: the record \"Rusak\" was left out, because its Password cannot be "
                              "decrypted."}));

        QTemporaryDir folder;
        const transfer::ExportResult result =
            transfer::writeExport(core::UserConnection(), folder.path(),
                                  transfer::exportFiles({.categories = {DataCategory::JejaringSosial}}), kStamp, 0);
        // Neither kind of CSV is chosen here, and the defaults write both, so the loop looks into
        // each.
        QCOMPARE(result.written.size(), 2);
        for (const QString& path : result.written) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.contains("Baik"));
            // Searching for "Nul" catches the names of the two records too: they are left out
            // whole, not written with the one bad value blank.
            QVERIFY2(!bytes.contains('\0') && !bytes.contains("Nul"), bytes.constData());
        }
    }

    // A ktn CSV carries a record's own fields and files in clear: a secret one or a file makes it
    // hold secrets in clear, in a category without secret columns too.
    void secretFieldsAndFilesAreSecretsInClear_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<Extras>("given");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("byExtras");
        // Identity papers have no secret columns, so in these four rows the answer depends on the
        // extras alone. `byExtras` is to be true only if the extras are the reason.
        QTest::newRow("none") << DataCategory::IdentitasPribadi << Extras{} << false << false;
        QTest::newRow("a clear field") << DataCategory::IdentitasPribadi << Extras{{{"NIK", "3171", false, {}}}, {}}
                                       << false << false;
        QTest::newRow("a secret field") << DataCategory::IdentitasPribadi << Extras{{{"PIN", "1234", true, {}}}, {}}
                                        << true << true;
        // A file has no mark of its own for being secret, so any file counts as one.
        QTest::newRow("a file") << DataCategory::IdentitasPribadi
                                << Extras{{}, {{0, "ktp.png", 0, 1, QByteArray("png")}}} << true << true;
        // The answer is yes because of the category's own columns, so the extras are not given as
        // the reason.
        QTest::newRow("secret columns") << DataCategory::RegistrasiSoftware << Extras{} << true << false;
    }
    void secretFieldsAndFilesAreSecretsInClear()
    {
        QFETCH(DataCategory, category);
        QFETCH(Extras, given);
        QFETCH(bool, clear);
        QFETCH(bool, byExtras);
        logIn();
        // Extras hang on a record, so one is needed even if all its boxes are empty.
        store(category, {rowOf(category, {})});
        extras(category, {{0, given}});
        const transfer::ExportFile file = transfer::exportFiles({.categories = {category}}).value(0);
        // Starts as the opposite of what is expected, so the check below passes only if the call
        // sets it, for false as well as for true.
        bool told = !byExtras;
        QCOMPARE(transfer::holdsSecretsInClear(core::UserConnection(), file, &told), clear);
        QCOMPARE(told, byExtras);
    }

    void secretsInClear_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<bool>>("clear");
        // A web category gives two files, the browsers' before ktn's own, and both carry passwords
        // in clear.
        QTest::newRow("web") << DataCategory::ElectronicMail
                             << QStringList{"ktn-tbElectronicMail-browser.csv", "ktn-tbElectronicMail.csv"}
                             << QList<bool>{true, true};
        QTest::newRow("serial keys") << DataCategory::RegistrasiSoftware << QStringList{"ktn-tbRegistrasiSoftware.csv"}
                                     << QList<bool>{true};
        // By its columns alone this category holds nothing secret. A record's own secret field or
        // file can change that, as the test above shows.
        QTest::newRow("identity") << DataCategory::IdentitasPribadi << QStringList{"ktn-tbIdentitasPribadi.csv"}
                                  << QList<bool>{false};
        QTest::newRow("cards") << DataCategory::BukuAlamat << QStringList{"ktn-buku-alamat.vcf"} << QList<bool>{false};
        QTest::newRow("birthdays") << DataCategory::UlangTahun << QStringList{"ktn-ulang-tahun.ics"}
                                   << QList<bool>{false};
        QTest::newRow("agenda") << DataCategory::Agenda << QStringList{"ktn-agenda.ics"} << QList<bool>{false};
    }
    void secretsInClear()
    {
        QFETCH(DataCategory, category);
        QFETCH(QStringList, files);
        QFETCH(QList<bool>, clear);
        QStringList names;
        QList<bool> clearOnes;
        // No connection is passed here, so each file is judged by its category and format alone,
        // without looking at any record. That is why this test needs no account.
        for (const transfer::ExportFile& f : transfer::exportFiles({.categories = {category}})) {
            names << f.name;
            clearOnes << transfer::holdsSecretsInClear(f);
        }
        QCOMPARE(names, files);
        QCOMPARE(clearOnes, clear);
    }
};

// Supplies main(), with the application object the tests run under. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
