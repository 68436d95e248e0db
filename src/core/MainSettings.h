#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace core {

// The eighteen program-wide settings, in the order they are loaded and saved. The names are
// the keys in section "pengaturanUtama" (and the settings window's control names).
enum class Setting {
    cmbWarnaTampilan,
    cmbTemaTampilan,
    cekAutoRefresh,
    cekGarisGrid,
    cekTampilkanPesanSimpan,
    cekKosongkanInput,
    cekPesanKonfirmasi,
    CekTutupForm,
    cekKunciTabel,
    cekRiwayatAktivitas,
    cmbHasilPencarian,
    CmbDefaultTampilkanData,
    cmbReferensiExcel,
    cmbDefaultFormat,
    cmbBahasa,
    CekTutupFormCAri,
    XTab1,
    cekAlwaysOnTop,
};
constexpr int kSettingCount = 18;

// What a setting is: its key, the kind of control that holds it, the range of values it
// takes and its first-run value. It is stored as a number in that range (core/SettingsTable).
struct SettingInfo {
    enum Kind { List, Check, Tab };
    Setting setting;
    const char* key;
    Kind kind;
    int itemCount; // lists: the number of items; tabs: the number of tabs
    int defaultValue;
};
const std::array<SettingInfo, kSettingCount>& settingTable();
const SettingInfo& infoOf(Setting setting);

// The items of a list setting in a language (0 Indonesian, 1 English).
QStringList listItems(Setting setting, int language);

// The live settings. They are read from the settings store at the first read after start or
// after a discard; a change made in the open settings window is seen by every reader at once;
// save() writes all eighteen; discard() throws the live values away so the next read loads
// the stored ones again. A language read or set also switches the texts Qt draws itself
// (core/QtTexts). There is one instance for the whole run: a reference to it stays
// good across a discard and reads the stored values after it.
class MainSettings {
public:
    static MainSettings& instance();

    int value(Setting setting) const
    {
        ensureLoaded();
        return values_[std::size_t(setting)];
    }
    bool isOn(Setting setting) const { return value(setting) == 1; }
    // A value outside the setting's range is refused (the live value stays); false then.
    bool setValue(Setting setting, int value);

    // Writes all eighteen keys as decimal strings; false when the store cannot be written.
    bool save() const;
    static void discard(); // the next read reloads from the store
    static bool isLoaded();

    // Whether a value lies in the setting's range (a stored value outside it keeps the default).
    static bool accepts(const SettingInfo& info, int value);

private:
    MainSettings() = default;
    static MainSettings& live(); // the one instance, loaded or not
    void ensureLoaded() const
    {
        if (!loaded_)
            load();
    }
    void load() const;
    mutable std::array<int, kSettingCount> values_{};
    mutable bool loaded_ = false;
};

// Shorthand for the readers.
inline int settingValue(Setting s)
{
    return MainSettings::instance().value(s);
}
inline bool settingOn(Setting s)
{
    return MainSettings::instance().isOn(s);
}

} // namespace core
