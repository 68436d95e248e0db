// The times a record shows: how long ago it changed, in words of both languages, and its stored
// time on the person's own clock.

#include "core/TimeText.h"

#include <QTest>
#include <ctime>

namespace {
// Times are counted in milliseconds. The type must be 64 bits wide: 365 days make 31,536,000,000
// ms, far more than a 32-bit int holds.
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// 17 August 2024 00:00 UTC.
constexpr qint64 kNow = 1723852800000;
} // namespace

// timeAgoText() is handed the present as an argument, so its rows give the same words whenever
// they run. Only localTimeText() depends on the process's time zone, which initTestCase() sets
// before the first test.
class TestTimeText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The person's clock: seven hours ahead of UTC, all year.
        qputenv("TZ", "Asia/Jakarta");
        // Makes the C library take up the TZ just set; without it a zone read earlier could stay
        // in force.
        tzset();
    }

    void saysHowLongAgo_data()
    {
        // Milliseconds between the change and kNow; a negative value puts the change after kNow.
        QTest::addColumn<qint64>("ago");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::newRow("this very moment") << qint64(0) << "baru saja"
                                          << "just now";
        QTest::newRow("a few seconds") << 4 * kSecond << "baru saja"
                                       << "just now";
        QTest::newRow("seconds") << 42 * kSecond << "42 detik lalu"
                                 << "42 seconds ago";
        QTest::newRow("one minute") << 60 * kSecond << "1 menit lalu"
                                    << "1 minute ago";
        // 3599 seconds hold 59 whole minutes and 59 seconds. The rest is dropped, so this does not
        // round up to an hour.
        QTest::newRow("minutes, cut down") << 59 * kMinute + 59 * kSecond << "59 menit lalu"
                                           << "59 minutes ago";
        QTest::newRow("one hour") << kHour << "1 jam lalu"
                                  << "1 hour ago";
        QTest::newRow("hours") << 23 * kHour << "23 jam lalu"
                               << "23 hours ago";
        QTest::newRow("one day") << kDay << "1 hari lalu"
                                 << "1 day ago";
        QTest::newRow("days") << 3 * kDay + 5 * kHour << "3 hari lalu"
                              << "3 days ago";
        QTest::newRow("days below a month") << 29 * kDay << "29 hari lalu"
                                            << "29 days ago";
        // A month counts as 30 days flat, whatever the calendar says: 29 days are still days, 30 /
        // 30 gives 1 month.
        QTest::newRow("one month") << 30 * kDay << "1 bulan lalu"
                                   << "1 month ago";
        // 200 / 30 gives 6, the remaining 20 days being dropped.
        QTest::newRow("months") << 200 * kDay << "6 bulan lalu"
                                << "6 months ago";
        // Years begin at 365 days, so 364 / 30 = 12 shows twelve months and not yet a year.
        QTest::newRow("months below a year") << 364 * kDay << "12 bulan lalu"
                                             << "12 months ago";
        QTest::newRow("one year") << 365 * kDay << "1 tahun lalu"
                                  << "1 year ago";
        // 1195 days / 365 gives 3, with 100 days dropped.
        QTest::newRow("years") << 3 * 365 * kDay + 100 * kDay << "3 tahun lalu"
                               << "3 years ago";
        // The change lies two days ahead of kNow; a negative span must not come out as a negative
        // count.
        QTest::newRow("a clock set back since") << -2 * kDay << "baru saja"
                                                << "just now";
    }
    void saysHowLongAgo()
    {
        QFETCH(qint64, ago);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        // The last argument picks the language: 0 for Indonesian, 1 for English.
        QCOMPARE(core::timeAgoText(kNow - ago, kNow, 0), indonesian);
        QCOMPARE(core::timeAgoText(kNow - ago, kNow, 1), english);
    }

    // A stored UTC time on the local clock, its month named in the language.
    void showsAStoredTimeLocally()
    {
        // Seven hours of zone offset turn 07:05 UTC into 14:05 on the same day.
        const qint64 stored = kNow + 7 * kHour + 5 * kMinute; // 07:05 UTC
        QCOMPARE(core::localTimeText(stored, 0), QStringLiteral("17 Agu 2024 14:05"));
        QCOMPARE(core::localTimeText(stored, 1), QStringLiteral("17 Aug 2024 14:05"));
        // Late in the UTC evening is the next morning here.
        QCOMPARE(core::localTimeText(kNow - kHour, 1), QStringLiteral("17 Aug 2024 06:00"));
    }
};

QTEST_GUILESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
