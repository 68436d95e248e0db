#pragma once

#include <QString>

namespace folder_sync {

// The sync through a folder, in section "Sinkronisasi" of the settings file (core/SettingsTable).
// One device, one id: every account on this computer writes its file under it.
struct SyncSettings {
    bool enabled = false; // off until the person turns it on
    QString folder;       // an absolute path; empty: none chosen
    QString deviceId;     // 32 lowercase hex characters; empty until first needed (deviceId() makes it)
    QString deviceName;   // what other devices call this one; empty: the computer's name
    friend bool operator==(const SyncSettings&, const SyncSettings&) = default;
};

inline constexpr int kMaxDeviceNameLength = 64;

// The stored settings; a missing or malformed value reads as its default (a damaged device id as
// none, so a new one is made at the next need).
SyncSettings loadSyncSettings();
// Writes them all; false, and nothing written, when a value is malformed (a relative folder, an id
// that is not 32 hex characters, a name too long or with a control character) or the file cannot be
// written.
bool saveSyncSettings(const SyncSettings& settings);

// True for 32 lowercase hex characters, the form of a device id.
bool isDeviceId(const QString& text);
// True for a name a person may give this device (empty included: the computer's name then).
bool takesDeviceName(const QString& name);

// A new random device id, not stored.
QString newDeviceId();
// This device's id: the stored one, or a new random one stored now. Empty only when the settings
// file cannot be written (a new id that is not kept would name a new file at every write).
QString deviceId();
// The name this device goes by: the one the person typed, else the computer's name.
QString deviceName(const SyncSettings& settings);
QString deviceName();

} // namespace folder_sync
