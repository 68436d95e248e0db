/*
 * Holds the program's settings as numbers in one live object, filled from the settings store at
 * the first read. settingTable describes each setting, and storedRows turns that into the ranges
 * used for loading, saving and checking a new value, so the three agree. Tables and values are all
 * indexed by the Setting enum, so its order must match everywhere. A discard only marks the values
 * as not loaded, and the next access reads the store again.
 */
#include "core/MainSettings.h"

#include "core/DataCategory.h"
#include "core/QtTexts.h"
#include "core/SettingsTable.h"

namespace core {
namespace {
// How a setting is stored: a number in the range of the control that shows it.
SettingRow storedRow(const SettingInfo& info)
{
    // The highest value is the item count less one: cmbWarnaTampilan with 9 items takes -1 to 8,
    // cmbBahasa with 2 takes 0 to 1, and XTab1 with 3 tabs takes 0 to 2.
    switch (info.kind) {
    case SettingInfo::List:
        // No item chosen (-1) is a list's own state, but the language is always 0 or 1.
        return numberRow(info.key, info.defaultValue, info.setting == Setting::cmbBahasa ? 0 : -1, info.itemCount - 1);
    case SettingInfo::Check: return numberRow(info.key, info.defaultValue, 0, 1);
    case SettingInfo::Tab: return numberRow(info.key, info.defaultValue, 0, info.itemCount - 1);
    }
    return numberRow(info.key, info.defaultValue, 0, 0);
}

const std::array<SettingRow, kSettingCount>& storedRows()
{
    static const std::array<SettingRow, kSettingCount> rows = [] {
        std::array<SettingRow, kSettingCount> made{};
        // Each row is placed by its setting's number, so values_ and the stored list can be walked
        // by the same index.
        for (const SettingInfo& info : settingTable())
            made[std::size_t(info.setting)] = storedRow(info);
        return made;
    }();
    return rows;
}

SettingsTable storedSettings()
{
    return {"pengaturanUtama", storedRows()};
}

QStringList categoryItems(int language)
{
    // The items follow the order of kCategories, so the setting's number is a position in that
    // array.
    QStringList items;
    for (const CategoryDescriptor& c : kCategories)
        items << c.startItem.in(language);
    return items;
}
} // namespace

const std::array<SettingInfo, kSettingCount>& settingTable()
{
    using K = SettingInfo::Kind;
    // The rows must stand in enum order, since infoOf indexes by the setting. A list's count must
    // equal the number of items listItems returns, or the accepted range no longer fits the list.
    static const std::array<SettingInfo, kSettingCount> table = {{
        {Setting::cmbWarnaTampilan, "cmbWarnaTampilan", K::List, 9, 0},
        {Setting::cmbTemaTampilan, "cmbTemaTampilan", K::List, 11, 0},
        {Setting::cekAutoRefresh, "cekAutoRefresh", K::Check, 2, 1},
        {Setting::cekGarisGrid, "cekGarisGrid", K::Check, 2, 1},
        {Setting::cekTampilkanPesanSimpan, "cekTampilkanPesanSimpan", K::Check, 2, 1},
        {Setting::cekKosongkanInput, "cekKosongkanInput", K::Check, 2, 1},
        {Setting::cekPesanKonfirmasi, "cekPesanKonfirmasi", K::Check, 2, 1},
        {Setting::CekTutupForm, "CekTutupForm", K::Check, 2, 0},
        {Setting::cekKunciTabel, "cekKunciTabel", K::Check, 2, 1},
        {Setting::cekRiwayatAktivitas, "cekRiwayatAktivitas", K::Check, 2, 1},
        {Setting::cmbHasilPencarian, "cmbHasilPencarian", K::List, 3, 0},
        {Setting::CmbDefaultTampilkanData, "CmbDefaultTampilkanData", K::List, int(kCategoryCount), 0},
        {Setting::cmbReferensiExcel, "cmbReferensiExcel", K::List, 1, 0},
        {Setting::cmbDefaultFormat, "cmbDefaultFormat", K::List, 6, 0},
        {Setting::cmbBahasa, "cmbBahasa", K::List, 2, 0},
        {Setting::CekTutupFormCAri, "CekTutupFormCAri", K::Check, 2, 1},
        {Setting::XTab1, "XTab1", K::Tab, 3, 2},
        {Setting::cekAlwaysOnTop, "cekAlwaysOnTop", K::Check, 2, 0},
    }};
    return table;
}

const SettingInfo& infoOf(Setting setting)
{
    return settingTable()[std::size_t(setting)];
}

QStringList listItems(Setting setting, int language)
{
    switch (setting) {
    case Setting::cmbWarnaTampilan:
        return {"Ungu Natural", "Merah",          "Pink",   "Hijau Muda", "Hitam",
                "Silver",       "Silver Natural", "Orange", "Ungu Janda"};
    case Setting::cmbTemaTampilan:
        return {"VTT_Office 2003",    "VTT_Office XP", "VTT_Opera Browser", "VTT_Classic", "VTT_XP Blue",
                "VTT_XP Olive Green", "VTT_XP Silver", "VTT_XP Toolbar",    "VTT_Yahoo",   "VTT_Mac",
                "VTT_MacOSX"};
    case Setting::cmbHasilPencarian:
        if (language == 1)
            return {"Text Box", "Messages Box", "Point to Result"};
        return {"Kotak Text", "Kotak Pesan", "Arahkan Ke Temuan"};
    case Setting::CmbDefaultTampilkanData: return categoryItems(language);
    case Setting::cmbReferensiExcel: return {"Microsoft Excel 11.0 Object Library"};
    case Setting::cmbDefaultFormat:
        return {"Veltrano Catatan Files (*.vtc)", "Veltrano Mail Files (*.vtm)", "Text Files (*.txt)",
                "Word 2003 Files (*.doc)",        "Excel 2003 Files (*.xls)",    "HTML Files (*.htm)"};
    case Setting::cmbBahasa: return {"Indonesia", "Inggris"};
    default: return {};
    }
}

bool MainSettings::accepts(const SettingInfo& info, int value)
{
    return storedRows()[std::size_t(info.setting)].accepts({value, {}});
}

void MainSettings::load() const
{
    // Set before the reading, so that a setting read from within the load does not start another
    // load.
    loaded_ = true;
    const QList<SettingValue> stored = storedSettings().load();
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] = stored[qsizetype(i)].number;
    // Comes after the loop, so that the language passed on is the one just loaded.
    followLanguageInQtTexts(values_[std::size_t(Setting::cmbBahasa)]);
}

MainSettings& MainSettings::live()
{
    // The object is never replaced, which keeps references from instance() good after a discard.
    static MainSettings settings;
    return settings;
}

MainSettings& MainSettings::instance()
{
    MainSettings& settings = live();
    settings.ensureLoaded();
    return settings;
}

bool MainSettings::setValue(Setting setting, int value)
{
    if (!accepts(infoOf(setting), value))
        return false;
    // Must come before the write: a load that ran later would overwrite the new value with the
    // stored one.
    ensureLoaded();
    values_[std::size_t(setting)] = value;
    if (setting == Setting::cmbBahasa)
        followLanguageInQtTexts(value);
    return true;
}

bool MainSettings::save() const
{
    // Without this, a save before the first read would write the zeros values_ starts with,
    // turning off cekAutoRefresh, whose default is 1.
    ensureLoaded();
    QList<SettingValue> all;
    for (int value : values_)
        all.append(SettingValue{value, {}});
    return storedSettings().save(all);
}

void MainSettings::discard()
{
    // Uses live() because instance() would load first. Changes not saved are lost, as the next
    // load overwrites values_.
    live().loaded_ = false;
}

bool MainSettings::isLoaded()
{
    // Asks through live() too, so that the question itself does not cause a load.
    return live().loaded_;
}

} // namespace core
