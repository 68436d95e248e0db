#pragma once

namespace core {

// How much of a record's past the user database keeps, in section "RiwayatData" of the settings
// file (core/SettingsTable): the earlier values of each record's secrets, and how long a deleted
// record stays in the bin.
struct RecordPastSettings {
    static constexpr int kDefaultHistoryDepth = 10;
    static constexpr int kMaxHistoryDepth = 100;
    static constexpr int kDefaultBinDays = 30;
    static constexpr int kMaxBinDays = 3650;
    static constexpr int kBinKeptForever = 0; // binDays: the bin is never purged

    int historyDepth = kDefaultHistoryDepth; // 0 (none kept) to 100
    int binDays = kDefaultBinDays;           // 1 to 3650, or kBinKeptForever
    friend bool operator==(const RecordPastSettings&, const RecordPastSettings&) = default;
};

// The stored settings; a missing or bad value reads as its default.
RecordPastSettings loadRecordPastSettings();
// Writes both (false, nothing written, for a value out of range or a file that cannot be
// written), then applies the depth: the data layer keeps that many from the next save on, and a
// smaller depth than before removes what is kept beyond it on the session's connection when it
// is open (0 removes all). Throws the db::Error of that removal, after the settings were saved.
bool saveRecordPastSettings(const RecordPastSettings& settings);
// Hands the stored depth to the data layer (db::setSecretHistoryDepth): at a session's start.
void applySecretHistoryDepth();
// How many days a deleted record stays in the bin; kBinKeptForever: for good.
int binDays();

} // namespace core
