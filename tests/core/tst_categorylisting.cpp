// The ten categories' listings: every query runs on a user database, every column finds its
// field, and secrets show only as their category allows.

#include "core/CategoryListing.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

using core::DataCategory;

// Runs the listing code against a database opened by a real log-in. The usual path is the one a
// list takes: a query for the category fills a Recordset, listColumns() matches the category's
// columns to its fields, and a RecordsetModel turns both into headers and cells. A flag for shown
// passwords goes to the query and to the columns, and both must get the same value. Language 0
// gives the Indonesian headers and 1 the English ones. The metatype declaration lets a category be
// a value in the test tables.
Q_DECLARE_METATYPE(core::DataCategory)

class TestCategoryListing : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Runs before every test function and every data row, so each starts with a new environment
    // and account, and records written by one are not seen by the next. The log-in must succeed
    // first, since the tests open their recordsets on core::UserConnection().
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
    }
    // The recordsets are locals of the test functions, so they are gone by the time the
    // environment is torn down here.
    void cleanup() { env.reset(); }

    // The counts tie query and columns together. For a web account, shown is one more than listed:
    // the password.
    void everyListingRunsAndFindsItsFields_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("queryFields"); // what panel 4 multiplies by
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("shown"); // with the passwords shown; 0: personal data
        // 23 fields make 20 columns because place, day, month and year of birth share one: 23 - 4
        // + 1 = 20.
        QTest::newRow("identity") << DataCategory::IdentitasPribadi << 23 << 20 << 0;
        QTest::newRow("address book") << DataCategory::BukuAlamat << 11 << 11 << 0;
        QTest::newRow("birthday") << DataCategory::UlangTahun << 3 << 3 << 0;
        QTest::newRow("agenda") << DataCategory::Agenda << 8 << 8 << 0;
        QTest::newRow("software") << DataCategory::RegistrasiSoftware << 7 << 7 << 0;
        QTest::newRow("social") << DataCategory::JejaringSosial << 7 << 7 << 8;
        QTest::newRow("mail") << DataCategory::ElectronicMail << 9 << 9 << 10;
        QTest::newRow("forum") << DataCategory::ForumInternet << 8 << 8 << 9;
        QTest::newRow("ftp") << DataCategory::FTP << 7 << 7 << 8;
        QTest::newRow("blog") << DataCategory::Blogging << 6 << 6 << 7;
    }
    // Opens the listing with the passwords hidden, checks fields and columns in both languages,
    // then does it again with them shown if the category has any.
    void everyListingRunsAndFindsItsFields()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, queryFields);
        QFETCH(int, listed);
        QFETCH(int, shown);
        const core::CategoryDescriptor& listing = core::descriptor(category);
        QCOMPARE(listing.category, category);
        db::Recordset list(core::UserConnection());
        list.open(core::listingQuery(category, false));
        QCOMPARE(list.fieldCount(), queryFields);
        // The sort key is a field name kept as text, so the compiler cannot notice when the query
        // no longer returns it.
        QVERIFY(list.fieldIndex(QLatin1String(listing.sortKey)) >= 0);
        for (const int language : {0, 1}) {
            const auto columns = core::listColumns(category, false, language, list);
            QCOMPARE(int(columns.size()), listed);
            // A column without a field to sort by is accepted only if it displays the mask.
            // display() is called just for such a column, as the first condition settles the
            // others.
            for (const auto& c : columns)
                QVERIFY2(c.sortField >= 0 || c.display(list, 0) == db::RecordsetModel::kMask, qPrintable(c.header));
        }
        QVERIFY(!listing.listColumns.empty() && listing.listColumns.front().header.in(0) != QString());
        // 0 marks a category with no password to show: its group is checked and the rest, meant
        // for web accounts, is left out.
        if (shown == 0) {
            QVERIFY(listing.group == core::CategoryGroup::AkunDesktop);
            return;
        }
        // The same Recordset is opened again with the other query, so its field positions change
        // and the columns have to be worked out anew.
        list.open(core::listingQuery(category, true));
        QCOMPARE(list.fieldCount(), shown);
        const auto columns = core::listColumns(category, true, 1, list);
        QCOMPARE(int(columns.size()), shown);
        // No exception for the mask this time: with the secrets shown, every column must have a
        // real field behind it.
        for (const auto& c : columns)
            QVERIFY2(c.sortField >= 0, qPrintable(c.header));
    }

    // With the passwords shown a web account's list has the password's column in its place in
    // the table, under its own header; the other columns keep theirs, and every width stands.
    void shownListPutsThePasswordInItsPlace_data()
    {
        // Headers are given per category and language because they follow no common rule: the
        // password is "Password" or "Passwords" depending on both.
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QStringList>("indonesian");
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<int>("firstWidth");
        QTest::newRow("social") << DataCategory::JejaringSosial
                                << QStringList{"Nama Jejaring", "Nama Pengguna", "Alamat E-Mail", "Password",
                                               "URL",           "Pemilik Akun",  "Tanggal",       "Keterangan"}
                                << QStringList{"Social Name", "User Name",     "E-Mail Address", "Passwords",
                                               "URL",         "Account Owner", "Date",           "Description"}
                                << 2000;
        QTest::newRow("mail")
            << DataCategory::ElectronicMail
            << QStringList{"Nama Server",        "Nama Pengguna", "Alamat E-Mail", "Password", "Pertanyaan Rahasia",
                           "Jawaban Pertanyaan", "URL",           "Pemilik Akun",  "Tanggal",  "Keterangan"}
            << QStringList{"Server Name",     "User Name", "Mail Address",  "Passwords", "Security Question",
                           "Security Answer", "URL",       "Account Owner", "Date",      "Description"}
            << 2000;
        QTest::newRow("forum") << DataCategory::ForumInternet
                               << QStringList{"Nama Forum", "Nama Pengguna", "Alamat E-Mail", "Passwords", "Jabatan",
                                              "NickName",   "URL",           "Tanggal",       "Keterangan"}
                               << QStringList{"Forum Name", "User Name", "Mail Address", "Passwords",  "Position",
                                              "NickName",   "URL",       "Date",         "Description"}
                               << 2000;
        QTest::newRow("ftp") << DataCategory::FTP
                             << QStringList{"Nama Host", "Nomor Port", "Nama Server", "Nama Pengguna",
                                            "E-Mail",    "Passwords",  "Tanggal",     "Keterangan"}
                             << QStringList{"Host Name", "Port Number", "Server Name", "User Name",
                                            "E-Mail",    "Passwords",   "Date",        "Description"}
                             << 2000;
        // The one row whose first column is wider, 2500 against 2000.
        QTest::newRow("blog") << DataCategory::Blogging << QStringList{"Nama Penyedia Blog", "Nama Pengguna", "E-Mail",
                                                                       "Password",           "URL",           "Tanggal",
                                                                       "Keterangan"}
                              << QStringList{"Blog Providers Name", "User Name", "E-Mail", "Password", "URL", "Date",
                                             "Description"}
                              << 2500;
    }
    // Works on the column descriptions alone, without a query, and compares headers and widths as
    // whole lists so that a shifted column shows.
    void shownListPutsThePasswordInItsPlace()
    {
        QFETCH(DataCategory, category);
        QFETCH(QStringList, indonesian);
        QFETCH(QStringList, english);
        QFETCH(int, firstWidth);
        const QList<core::ListColumn> columns = core::listedColumns(category, true);
        // Indexed by language: 0 Indonesian, 1 English.
        QStringList headers[2];
        QList<int> widths;
        for (const core::ListColumn& c : columns) {
            headers[0] << c.header.in(0);
            headers[1] << c.header.in(1);
            widths << c.widthTwips;
        }
        QCOMPARE(headers[0], indonesian);
        QCOMPARE(headers[1], english);
        // Every column is expected at 2000 twips, then the first is replaced by the row's own
        // width.
        QList<int> expectedWidths(indonesian.size(), 2000);
        expectedWidths[0] = firstWidth;
        QCOMPARE(widths, expectedWidths);
        // Hiding the passwords must take away exactly one column.
        QCOMPARE(core::listedColumns(category, false).size(), columns.size() - 1);
    }

    // What a list shows of the secrets: passwords only when shown; the e-mail answer masked
    // like a password until then; a software serial key in clear.
    void secretsShowAsTheirCategoryAllows()
    {
        // The values are given in the table's column order, so "answer-1" is the sixth,
        // Jawaban_Pertanyaan, and "SER-123" the fifth, Serial_Key.
        db::Recordset writer(core::UserConnection());
        writer.open(db::Query::all("tbElectronicMail"));
        writer.addNew({"srv", "u", "e", "pw-mail", "q", "answer-1", "url", "me", "d", "-"});
        writer.open(db::Query::all("tbRegistrasiSoftware"));
        writer.addNew({"app", "cat", "dev", "user", "SER-123", "lic", "-"});

        // Builds the whole list as a window would and returns the first record's cell under an
        // English header. The model works on the recordset, so list is declared first and outlives
        // it.
        const auto cell = [](DataCategory category, bool shown, const QString& header) {
            db::Recordset list(core::UserConnection());
            list.open(core::listingQuery(category, shown));
            db::RecordsetModel model(list);
            model.setColumns(core::listColumns(category, shown, 1, list));
            for (int c = 0; c < model.columnCount(); ++c)
                if (model.headerData(c, Qt::Horizontal).toString() == header)
                    return model.index(0, c).data().toString();
            // A text of its own, so that a column that is absent can be told from one that is
            // there but empty or masked.
            return QString("(no column)");
        };
        // The two secrets are hidden differently: the answer keeps its column and shows the mask,
        // while the password's column is not there at all.
        QCOMPARE(cell(DataCategory::ElectronicMail, false, "Security Answer"), db::RecordsetModel::kMask);
        QCOMPARE(cell(DataCategory::ElectronicMail, false, "Passwords"), QString("(no column)"));
        QCOMPARE(cell(DataCategory::ElectronicMail, true, "Security Answer"), QString("answer-1"));
        QCOMPARE(cell(DataCategory::ElectronicMail, true, "Passwords"), QString("pw-mail"));
        QCOMPARE(cell(DataCategory::RegistrasiSoftware, false, "Serial/Key/Code"), QString("SER-123"));
    }

    // Follows one record from its separate birth fields to the single column that joins them.
    void identityJoinsPlaceAndDateOfBirth()
    {
        db::Recordset writer(core::UserConnection());
        writer.open(db::Query::all("tbIdentitasPribadi"));
        // One value for each of the 23 columns; "-" fills those the test does not look at.
        QStringList row(23, "-");
        row[0] = "Budi Santoso";
        row[2] = "Bandung";
        row[3] = "7";
        row[4] = "03";
        row[5] = "1985";
        writer.addNew(row);
        db::Recordset list(core::UserConnection());
        list.open(core::listingQuery(DataCategory::IdentitasPribadi, false));
        db::RecordsetModel model(list);
        model.setColumns(core::listColumns(DataCategory::IdentitasPribadi, false, 0, list));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("TTL"));
        // The parts are joined as they were stored: the day "7" gets no leading zero and the month
        // "03" keeps its own.
        QCOMPARE(model.index(0, 2).data().toString(), QString("Bandung, 7-03-1985"));
        // The next column holds an untouched field. Had the day been listed again after the joined
        // column, this would be "7".
        QCOMPARE(model.index(0, 3).data().toString(), QString("-"));
        QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
    }
};

QTEST_MAIN(TestCategoryListing)
#include "tst_categorylisting.moc"
