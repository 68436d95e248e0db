/*
 * Checks how the settings are read from and written to their section of the settings store. The
 * load test writes one raw text under one key and compares the whole loaded struct, so the four
 * untouched fields must show their defaults. The save test goes the other way, through
 * saveTodaySettings() and back, then tries values that must be refused. Both rely on a new
 * TestEnvironment for each run, since a value left over from an earlier row would appear where a
 * default is expected.
 */
#include "core/TodaySettings.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

namespace {
const QString kSection = QStringLiteral("Pengingat");
} // namespace

class TestTodaySettings : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Qt Test calls init() and cleanup() around each data row too, not just around each test
    // function.
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // One stored value read back; a value out of its range or not a number keeps its default.
    void storedValuesAreReadInTheirRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // null: nothing stored
        // From here on the columns hold the complete expected result; the defaults are false,
        // true, 7, 08:00 and 15.
        QTest::addColumn<bool>("showAfterLogin");
        QTest::addColumn<bool>("reminders");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QTime>("birthdayAt");
        QTest::addColumn<int>("minutesBefore");
        const QTime eight(8, 0);
        QTest::newRow("nothing stored") << "HariKeDepan" << QString() << false << true << 7 << eight << 15;
        QTest::newRow("shown after login") << "TampilkanSetelahLogin" << "1" << true << true << 7 << eight << 15;
        QTest::newRow("shown: not a flag") << "TampilkanSetelahLogin" << "2" << false << true << 7 << eight << 15;
        QTest::newRow("reminders off") << "PengingatAktif" << "0" << false << false << 7 << eight << 15;
        QTest::newRow("today only") << "HariKeDepan" << "0" << false << true << 0 << eight << 15;
        QTest::newRow("sixty days") << "HariKeDepan" << "60" << false << true << 60 << eight << 15;
        // The range is 0 to 60 days. 61 falls back to the default 7 and is not cut down to 60.
        QTest::newRow("more days than taken") << "HariKeDepan" << "61" << false << true << 7 << eight << 15;
        QTest::newRow("days not a number") << "HariKeDepan" << "seminggu" << false << true << 7 << eight << 15;
        // The time is stored as minutes since midnight: 0 is 00:00, 1439 = 23 * 60 + 59 is 23:59,
        // and 1440 is no time of day.
        QTest::newRow("midnight") << "MenitJamUlangTahun" << "0" << false << true << 7 << QTime(0, 0) << 15;
        QTest::newRow("a minute before midnight") << "MenitJamUlangTahun" << "1439" << false << true << 7
                                                  << QTime(23, 59) << 15;
        QTest::newRow("past the day's end") << "MenitJamUlangTahun" << "1440" << false << true << 7 << eight << 15;
        QTest::newRow("at the start") << "MenitSebelumAgenda" << "0" << false << true << 7 << eight << 0;
        // Here 1440 is the highest value taken, a full 24 hours, unlike for the time of day above.
        QTest::newRow("a day before") << "MenitSebelumAgenda" << "1440" << false << true << 7 << eight << 1440;
        QTest::newRow("negative minutes") << "MenitSebelumAgenda" << "-5" << false << true << 7 << eight << 15;
    }
    void storedValuesAreReadInTheirRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, showAfterLogin);
        QFETCH(bool, reminders);
        QFETCH(int, daysAhead);
        QFETCH(QTime, birthdayAt);
        QFETCH(int, minutesBefore);
        // Tests for null, not for empty, so a row could still store an empty text.
        if (!stored.isNull())
            QVERIFY(platform::SettingsStore::write(kSection, key, stored));
        // The parentheses around the struct keep the commas in its braces from being split into
        // macro arguments.
        QCOMPARE(core::loadTodaySettings(),
                 (core::TodaySettings{showAfterLogin, reminders, daysAhead, birthdayAt, minutesBefore}));
    }

    // What is saved reads back as itself; a value out of range is refused with nothing written.
    void savedSettingsReadBackAndBadOnesAreRefused()
    {
        const core::TodaySettings mine{true, false, 14, QTime(6, 45), 30};
        QVERIFY(core::saveTodaySettings(mine));
        // 06:45 is stored as 6 * 60 + 45 = 405.
        QCOMPARE(platform::SettingsStore::read(kSection, "MenitJamUlangTahun"), QString("405"));
        QCOMPARE(core::loadTodaySettings(), mine);

        // Each entry breaks one rule: days above and below the range, minutes above it, a time
        // with seconds, which whole minutes cannot hold, and an invalid time.
        const core::TodaySettings bad[] = {
            {true, true, 61, QTime(8, 0), 15},
            {true, true, -1, QTime(8, 0), 15},
            {true, true, 7, QTime(8, 0), 1441},
            {true, true, 7, QTime(8, 0, 30), 15},
            {true, true, 7, QTime(), 15},
        };
        for (const core::TodaySettings& settings : bad) {
            QVERIFY(!core::saveTodaySettings(settings));
            // Loading after each refusal shows that the fields that were in range were not written
            // either.
            QCOMPARE(core::loadTodaySettings(), mine);
        }
    }
};

QTEST_MAIN(TestTodaySettings)
#include "tst_todaysettings.moc"
