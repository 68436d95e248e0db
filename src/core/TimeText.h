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

} // namespace core
