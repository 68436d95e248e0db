#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace core {

// The time of day as the main window's clock and the manage window's delete note show it: the
// locale's long time format, seconds and all, without its time-zone name. The default locale is
// the system's (the program never sets another).
QString timeOfDayText(const QTime& time, const QLocale& locale = QLocale());
// A date as the main window's status bar shows it: "17 - Agustus - 1945", the month named in
// `language` (0 Indonesian, 1 English).
QString dateText(const QDate& date, int language);

// A record's stored time (UTC milliseconds since 1970) as the person's own clock reads it, in the
// interface language given (0 Indonesian, 1 English): "12 Mar 2024 14:05".
QString localTimeText(qint64 utcMs, int language);

// How long before `nowMs` the moment `thenMs` was, in words of the language given: "3 hari lalu",
// "3 days ago", counted down to whole seconds, minutes, hours, days, months (30 days) and years
// (365 days). A moment after `nowMs` (a clock set back since) and the last few seconds are
// "baru saja" / "just now".
QString timeAgoText(qint64 thenMs, qint64 nowMs, int language);

} // namespace core
