#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace core {

// A date as a record keeps it in a date column. The date picker writes day " - " month " - "
// year without leading zeros ("29 - 2 - 2000"); a person may have typed it with other
// separators or leading zeros ("01-01-2013", "1/1/2013", "1.1.2013"). A birthday without a year
// has the year 0.
struct StoredDate {
    QDate date; // a date without a year falls in 2000, which has a 29 February
    bool hasYear = true;

    // The text the records keep: "17 - 8 - 1945"; "0 - 0 - 0" stands for no date at all.
    static QString text(int day, int month, int year);
    // The date a kept or typed text names: one or two digits of day and month, one to four of
    // year, each pair apart by "-", "/" or "." with blanks around it allowed. Nothing when the
    // text names no date, or a year of two or three digits, which names no century.
    static std::optional<StoredDate> parse(QStringView text);
};

} // namespace core
