/*
 * Loads and saves the health report's settings through one settings table whose rows carry the
 * limits, and turns what is saved into the options a report is computed with.
 */
#include "health/HealthSettings.h"

#include "core/SettingsTable.h"
#include "health/HealthReport.h"

#include <QDir>

namespace health {
namespace {
// An absolute path on one line: anything else in the file was not written by the program.
bool takesListPath(const QString& path)
{
    if (path.isEmpty())
        return true;
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    return QDir::isAbsolutePath(path);
}

// Positions in kSettingRows, and so in the list load() returns: a row moved there must move here
// and in saveHealthSettings() too.
enum { ListRow, DaysRow };
constexpr core::SettingRow kSettingRows[] = {
    core::textRow("DaftarBocor", takesListPath),
    core::numberRow("HariLama", kDefaultOldDays, kMinOldDays, kMaxOldDays),
};
constexpr core::SettingsTable kSettings{"KesehatanPassword", kSettingRows};
} // namespace

HealthSettings loadHealthSettings()
{
    const QList<core::SettingValue> values = kSettings.load();
    return {values[ListRow].text, values[DaysRow].number};
}

bool saveHealthSettings(const HealthSettings& settings)
{
    // One value for each row, in the rows' order: the path goes with an unused 0, the days with an
    // unused empty text.
    return kSettings.save({{0, settings.breachListPath}, {settings.oldDays, {}}});
}

HealthOptions savedOptions()
{
    const HealthSettings settings = loadHealthSettings();
    HealthOptions options;
    options.oldDays = settings.oldDays;
    options.breachListPath = settings.breachListPath;
    return options;
}

} // namespace health
