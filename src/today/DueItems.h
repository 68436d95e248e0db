#pragma once
// What is due from a given day on: the birthdays and agenda entries that fall on it or on one of
// the days ahead, soonest first, each naming its record (category and rowid, what an editor opens
// by) and saying itself in a line of either language. Dates and times are read as the calendar
// export reads them (core::StoredDate, transfer::parseStoredTime, transfer::birthdayIn), so the
// list and an exported calendar never disagree: a 29 February birthday is on the 28th in a common
// year, "19.30 WIB" is a time in its zone, and an entry whose start time does not read is all day,
// keeping its text as typed. A record whose date does not read, and an agenda entry without a
// year, is on no day and is left out. Nothing here draws; a window or a reminder shows the items.

#include "core/DataCategory.h"
#include "db/Change.h"
#include "db/Database.h"
#include "transfer/ExportFormats.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace today {

struct DueItem {
    core::DataCategory category = core::DataCategory::UlangTahun; // UlangTahun or Agenda
    qint64 rowid = 0;
    QDate date;                   // the day it falls on
    std::optional<QTime> time;    // none: all day
    const transfer::IndonesianZone* zone = nullptr; // the zone its time names, if any
    QString name;                 // the person, or the entry's name
    std::optional<int> age;       // the age a birthday turns, when its year is known
    QString unreadTime;           // an all-day entry's start time as typed ("" for none)

    // "Hari ini: Ulang tahun Siti (30 tahun)", "Besok 19.30 WIB: Rapat"; `language` 0 Indonesian,
    // 1 English. `today` names the days: today, tomorrow, then the weekday and date. Always one
    // line, whatever the record's text holds (its name and time are read so).
    QString line(const QDate& today, int language) const;
};

// Every birthday and agenda entry of `connection` falling from `today` to `daysAhead` days after
// it (and an entry of the day before whose time in its zone is today by the clock), soonest
// first: by day, on a day the all-day items before the timed ones, the timed by the moment they
// start (a time in a zone by that zone's clock, one without by the wall clock's), and ties
// birthdays first, then by name. Throws db::Error when a table cannot be read.
QList<DueItem> dueItems(const db::Database& connection, const QDate& today, int daysAhead);

// Whether a commit the change feed tells may have changed what is due: one into the birthdays or
// the agenda, a database replaced whole, or a write by another program.
bool mayChangeWhatIsDue(const db::Change& change);

} // namespace today
