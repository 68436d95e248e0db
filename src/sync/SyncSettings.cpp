/*
 * Loads and saves this device's sync settings through one table of four rows, each with its own
 * check, and makes the device id. An id is created at the first call of deviceId() that finds none
 * stored, and later calls return the stored one.
 */
#include "sync/SyncSettings.h"

#include "core/SettingsTable.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <sodium.h>

namespace folder_sync {
namespace {

bool takesFolder(const QString& folder)
{
    return folder.isEmpty() || QDir::isAbsolutePath(folder);
}

bool takesStoredId(const QString& id)
{
    return id.isEmpty() || isDeviceId(id);
}

// These are indexes into the loaded values, so their order must match kRows and the list in
// saveSyncSettings(): DeviceId is 2, the "IdPerangkat" row.
enum { Enabled, Folder, DeviceId, DeviceName };
constexpr const char* kOffOn[] = {"0", "1"};
constexpr core::SettingRow kRows[] = {
    core::choiceRow("Aktif", kOffOn, 0),
    core::textRow("Folder", takesFolder),
    core::textRow("IdPerangkat", takesStoredId),
    core::textRow("NamaPerangkat", takesDeviceName),
};
constexpr core::SettingsTable kSettings{"Sinkronisasi", kRows};

} // namespace

SyncSettings loadSyncSettings()
{
    const QList<core::SettingValue> values = kSettings.load();
    return {values[Enabled].number == 1, values[Folder].text, values[DeviceId].text, values[DeviceName].text};
}

bool saveSyncSettings(const SyncSettings& settings)
{
    return kSettings.save(
        {{settings.enabled ? 1 : 0, {}}, {0, settings.folder}, {0, settings.deviceId}, {0, settings.deviceName}});
}

bool isDeviceId(const QString& text)
{
    if (text.size() != 32)
        return false;
    // Lowercase only, as newDeviceId() makes them and as the sync file name pattern expects.
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

bool takesDeviceName(const QString& name)
{
    if (name.size() > kMaxDeviceNameLength)
        return false;
    // An empty name passes; deviceName() then falls back to the computer's name.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return true;
}

QString newDeviceId()
{
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // 16 bytes give 32 hex digits, plus the terminating zero.
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return QString::fromLatin1(hex, 32);
}

QString deviceId()
{
    SyncSettings settings = loadSyncSettings();
    if (!settings.deviceId.isEmpty())
        return settings.deviceId;
    settings.deviceId = newDeviceId();
    // The whole settings are written back with just the id changed. A failed save returns an empty
    // string, so no caller uses an id that the next call would replace.
    return saveSyncSettings(settings) ? settings.deviceId : QString();
}

QString deviceName(const SyncSettings& settings)
{
    const QString typed = settings.deviceName.trimmed();
    return typed.isEmpty() ? platform::SystemInfo::computerName() : typed;
}

QString deviceName()
{
    return deviceName(loadSyncSettings());
}

} // namespace folder_sync
