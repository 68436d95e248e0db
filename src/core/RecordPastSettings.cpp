/*
 * Loads and saves the two settings on how much of a record's past is kept, and passes the history
 * depth on to the data layer. The depth takes effect there only when it is handed over, by a save
 * or at a session's start, whereas the bin's days are read from the settings at each call.
 */
#include "core/RecordPastSettings.h"

#include "core/Connections.h"
#include "core/SettingsTable.h"
#include "db/RecordPast.h"

namespace core {

namespace {
// These index the loaded values, so they must stand in the order of kRows; the list handed to
// save() follows the same order.
enum Row { HistoryDepth, BinDays };
constexpr SettingRow kRows[] = {
    numberRow("JumlahRiwayatSandi", RecordPastSettings::kDefaultHistoryDepth, 0, RecordPastSettings::kMaxHistoryDepth),
    numberRow("HariTempatSampah", RecordPastSettings::kDefaultBinDays, RecordPastSettings::kBinKeptForever,
              RecordPastSettings::kMaxBinDays),
};
constexpr SettingsTable kSettings{"RiwayatData", kRows};
} // namespace

RecordPastSettings loadRecordPastSettings()
{
    const QList<SettingValue> values = kSettings.load();
    return {values[HistoryDepth].number, values[BinDays].number};
}

bool saveRecordPastSettings(const RecordPastSettings& settings)
{
    // The depth in force has to be read before the new one replaces it, or the comparison below
    // could not see that it shrank.
    const int before = db::secretHistoryDepth();
    if (!kSettings.save({{settings.historyDepth, {}}, {settings.binDays, {}}}))
        return false;
    db::setSecretHistoryDepth(settings.historyDepth);
    // Going from 10 to 3 trims what is stored beyond 3; going from 3 to 10 has nothing to remove.
    // Trimming comes last, so if it throws, the file and the data layer already hold the new
    // depth.
    if (settings.historyDepth < before && UserConnection().isOpen())
        db::trimSecretHistory(UserConnection(), settings.historyDepth);
    return true;
}

void applySecretHistoryDepth()
{
    db::setSecretHistoryDepth(loadRecordPastSettings().historyDepth);
}

int binDays()
{
    return loadRecordPastSettings().binDays;
}

} // namespace core
