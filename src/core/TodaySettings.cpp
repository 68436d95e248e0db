/*
 * Loads and saves the reminder settings through one table of numeric rows, turning switches into 0
 * or 1 and the birthday time into minutes after midnight. Values travel by position, not by key.
 */
#include "core/TodaySettings.h"

#include "core/SettingsTable.h"

namespace core {
namespace {

constexpr int kMinutesOfDay = 24 * 60;

// The order of the rows is a contract: loading indexes them 0 to 4 and saving lists its values in
// the same order, so a row added or moved must change in both functions.
constexpr SettingRow kRows[] = {
    numberRow("TampilkanSetelahLogin", 0, 0, 1),
    numberRow("PengingatAktif", 1, 0, 1),
    numberRow("HariKeDepan", 7, 0, TodaySettings::kMaxDaysAhead),
    // Minutes after midnight, so that no clock's format stands in the file.
    numberRow("MenitJamUlangTahun", 8 * 60, 0, kMinutesOfDay - 1),
    numberRow("MenitSebelumAgenda", 15, 0, TodaySettings::kMaxMinutesBefore),
};
constexpr SettingsTable kSettings{"Pengingat", kRows};

} // namespace

TodaySettings loadTodaySettings()
{
    const QList<SettingValue> values = kSettings.load();
    TodaySettings settings;
    settings.showAfterLogin = values[0].number != 0;
    settings.reminders = values[1].number != 0;
    settings.daysAhead = values[2].number;
    // 485 minutes gives 8 hours and 5 minutes, 08:05.
    settings.birthdayAt = QTime(values[3].number / 60, values[3].number % 60);
    settings.minutesBefore = values[4].number;
    return settings;
}

bool saveTodaySettings(const TodaySettings& settings)
{
    const QTime& at = settings.birthdayAt;
    // Only hours and minutes are stored, so a time with seconds would come back changed.
    if (!at.isValid() || at.second() != 0 || at.msec() != 0)
        return false;
    return kSettings.save({{settings.showAfterLogin ? 1 : 0, {}},
                           {settings.reminders ? 1 : 0, {}},
                           {settings.daysAhead, {}},
                           {at.hour() * 60 + at.minute(), {}},
                           {settings.minutesBefore, {}}});
}

} // namespace core
