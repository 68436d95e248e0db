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

Q_DECLARE_METATYPE(core::DataCategory)

class TestCategoryListing : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
    }
    void cleanup() { env.reset(); }

    void everyListingRunsAndFindsItsFields_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("queryFields"); // what panel 4 multiplies by
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("shown"); // with the passwords shown; 0: personal data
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
    void everyListingRunsAndFindsItsFields()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, queryFields);
        QFETCH(int, listed);
        QFETCH(int, shown);
        const core::CategoryListing& listing = core::categoryListing(category);
        QCOMPARE(listing.category, category);
        db::Recordset list(core::UserConnection());
        list.open(core::listingQuery(category, false));
        QCOMPARE(list.fieldCount(), queryFields);
        QVERIFY(list.fieldIndex(QLatin1String(listing.sortKey)) >= 0);
        for (const int language : {0, 1}) {
            const auto columns = core::listColumns(category, false, language, list);
            QCOMPARE(int(columns.size()), listed);
            for (const auto& c : columns)
                QVERIFY2(c.sortField >= 0 || c.display(list, 0) == db::RecordsetModel::kMask, qPrintable(c.header));
        }
        QVERIFY(!listing.columns.empty() && listing.columns.front().header.in(0) != QString());
        if (shown == 0) {
            QVERIFY(listing.shownColumns.empty());
            return;
        }
        list.open(core::listingQuery(category, true));
        QCOMPARE(list.fieldCount(), shown);
        const auto columns = core::listColumns(category, true, 1, list);
        QCOMPARE(int(columns.size()), shown);
        for (const auto& c : columns)
            QVERIFY2(c.sortField >= 0, qPrintable(c.header));
    }

    // What a list shows of the secrets: passwords only when shown; the e-mail answer masked
    // like a password until then; a software serial key in clear.
    void secretsShowAsTheirCategoryAllows()
    {
        db::Recordset writer(core::UserConnection());
        writer.open(db::Query::all("tbElectronicMail"));
        writer.addNew({"srv", "u", "e", "pw-mail", "q", "answer-1", "url", "me", "d", "-"});
        writer.open(db::Query::all("tbRegistrasiSoftware"));
        writer.addNew({"app", "cat", "dev", "user", "SER-123", "lic", "-"});

        const auto cell = [](DataCategory category, bool shown, const QString& header) {
            db::Recordset list(core::UserConnection());
            list.open(core::listingQuery(category, shown));
            db::RecordsetModel model(list);
            model.setColumns(core::listColumns(category, shown, 1, list));
            for (int c = 0; c < model.columnCount(); ++c)
                if (model.headerData(c, Qt::Horizontal).toString() == header)
                    return model.index(0, c).data().toString();
            return QString("(no column)");
        };
        QCOMPARE(cell(DataCategory::ElectronicMail, false, "Security Answer"), db::RecordsetModel::kMask);
        QCOMPARE(cell(DataCategory::ElectronicMail, false, "Passwords"), QString("(no column)"));
        QCOMPARE(cell(DataCategory::ElectronicMail, true, "Security Answer"), QString("answer-1"));
        QCOMPARE(cell(DataCategory::ElectronicMail, true, "Passwords"), QString("pw-mail"));
        QCOMPARE(cell(DataCategory::RegistrasiSoftware, false, "Serial/Key/Code"), QString("SER-123"));
    }

    void identityJoinsPlaceAndDateOfBirth()
    {
        db::Recordset writer(core::UserConnection());
        writer.open(db::Query::all("tbIdentitasPribadi"));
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
        QCOMPARE(model.index(0, 2).data().toString(), QString("Bandung, 7-03-1985"));
        QCOMPARE(model.index(0, 3).data().toString(), QString("-"));
        QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
    }
};

QTEST_MAIN(TestCategoryListing)
#include "tst_categorylisting.moc"
