// A date as a record keeps it: the text the date picker writes, and what is read back from a
// kept or typed text.

#include "core/StoredDate.h"

#include <QTest>

using core::StoredDate;

// Two tables drive the two directions of StoredDate: text() from three numbers, parse() from a
// text. They meet in the picker's own form, so a change to the separator in text() has to stay
// readable for parse().
class TestStoredDate : public QObject {
    Q_OBJECT

private slots:
    void writesDayMonthYearWithoutLeadingZeros_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit each") << 5 << 3 << 2014 << "5 - 3 - 2014";
        QTest::newRow("two digits each") << 31 << 12 << 1999 << "31 - 12 - 1999";
        // text() does not check its numbers: zeros are written as they come, and parse() below
        // must take the same text as no date.
        QTest::newRow("no date") << 0 << 0 << 0 << "0 - 0 - 0";
    }
    void writesDayMonthYearWithoutLeadingZeros()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, text);
        QCOMPARE(StoredDate::text(day, month, year), text);
    }

    // A text names a date, with or without its year, or none.
    void readsWhatIsKeptOrTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: no date
        // Compared only when a date is expected; in the rows with an invalid QDate the true is a
        // filler.
        QTest::addColumn<bool>("hasYear");
        QTest::newRow("as the picker writes it") << "17 - 8 - 1945" << QDate(1945, 8, 17) << true;
        QTest::newRow("leading zeros, dashes") << "01-01-2013" << QDate(2013, 1, 1) << true;
        QTest::newRow("slashes") << "1/12/2013" << QDate(2013, 12, 1) << true;
        QTest::newRow("dots, mixed with a dash") << "1.2-2013" << QDate(2013, 2, 1) << true;
        QTest::newRow("blanks around") << " \t7 / 7 /1985 \n" << QDate(1985, 7, 7) << true;
        // A year of 0 stands for no year. The date then gets 2000, a leap year, so 29 February
        // remains a valid QDate.
        QTest::newRow("no year: 29 February") << "29 - 2 - 0" << QDate(2000, 2, 29) << false;
        // 2013 has no 29 February, so with a real year the same day and month give nothing.
        QTest::newRow("29 February of a common year") << "29 - 2 - 2013" << QDate() << true;
        // A short year is refused, not completed to 1913 or 2013.
        QTest::newRow("two-digit year") << "1-1-13" << QDate() << true;
        QTest::newRow("three-digit year") << "1-1-999" << QDate() << true;
        QTest::newRow("five-digit year") << "1-1-20130" << QDate() << true;
        QTest::newRow("three-digit day") << "101-1-2013" << QDate() << true;
        QTest::newRow("month 13") << "1 - 13 - 2013" << QDate() << true;
        QTest::newRow("no date at all") << "0 - 0 - 0" << QDate() << true;
        QTest::newRow("two parts") << "1 - 1" << QDate() << true;
        QTest::newRow("other separator") << "1 _ 1 _ 2013" << QDate() << true;
        QTest::newRow("words after it") << "1 - 1 - 2013 pagi" << QDate() << true;
        QTest::newRow("a place before it") << "Medan, 1 - 5 - 1980" << QDate() << true;
        // U+0661 counts as a digit in Unicode, so a general digit test would let it through; the
        // row expects it refused.
        QTest::newRow("digits of another script") << QStringLiteral("\u0661-1-2013") << QDate() << true;
        QTest::newRow("empty") << "" << QDate() << true;
    }
    void readsWhatIsKeptOrTyped()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, hasYear);
        const std::optional<StoredDate> read = StoredDate::parse(text);
        // QDate() is invalid, so the date column also says whether parse() should return anything
        // at all.
        QCOMPARE(read.has_value(), date.isValid());
        if (read) {
            QCOMPARE(read->date, date);
            QCOMPARE(read->hasYear, hasYear);
        }
    }
};

QTEST_GUILESS_MAIN(TestStoredDate)
#include "tst_storeddate.moc"
