#pragma once
// What the reminders sent, kept across the program's runs so that ktn started again the same day
// sends nothing twice: each mark is a record's id (random: it tells nothing of the record) and the
// day it was reminded of, in section "PengingatTerkirim" of the settings file. Only the days from
// yesterday to the days the reminders read ahead are worth keeping; the reminders prune the rest
// before they save.

#include "db/RecordId.h"

#include <QDate>
#include <QList>

namespace today {

struct SentMark {
    db::RecordId record;
    QDate day;
    friend bool operator==(const SentMark&, const SentMark&) = default;
};

// The most marks kept: beyond them the earliest days go first.
inline constexpr int kMostSentMarks = 1000;

// The stored marks; a missing or malformed list reads as none.
QList<SentMark> loadSentMarks();
// Writes `marks` (null ids and invalid days left out; the latest kMostSentMarks days kept); false
// when the file cannot be written.
bool saveSentMarks(QList<SentMark> marks);

} // namespace today
