#pragma once
// What is due and its reminders, in section "Pengingat" of the settings file (core/SettingsTable):
// whether the "Hari Ini" window shows once after each login when something is due (off at first:
// the login's windows stay as they were), whether reminders are sent to the desktop (on), how many
// days ahead the window lists (7), the time of day a birthday is reminded of (08:00) and how many
// minutes before its start an agenda entry is (15). The reminders and the window read them; the
// settings' window writes them.

#include <QTime>

namespace core {

struct TodaySettings {
    bool showAfterLogin = false;
    bool reminders = true;
    int daysAhead = 7;                  // 0 (today only) to kMaxDaysAhead
    QTime birthdayAt = QTime(8, 0);     // whole minutes
    int minutesBefore = 15;             // 0 to kMaxMinutesBefore
    friend bool operator==(const TodaySettings&, const TodaySettings&) = default;

    static constexpr int kMaxDaysAhead = 60;
    static constexpr int kMaxMinutesBefore = 24 * 60;
};

// The stored settings; a missing or bad value reads as its default.
TodaySettings loadTodaySettings();
// False, and nothing written, when a value is out of its range (an invalid time, seconds in it)
// or the file cannot be written.
bool saveTodaySettings(const TodaySettings& settings);

} // namespace core
