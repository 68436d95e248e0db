/*
 * Holds the security settings in memory and moves them between there and the section "keamanan" of
 * the settings file. The table of settings gives each its key, range and default, and the stored
 * rows are made from it, with the portal's token as one more row at the end. Positions tie it all
 * together: a setting's number is its index in the table, in the rows and in the values. Changing
 * a value touches memory only until a save, while the token goes to the file at once.
 */
#include "core/SecuritySettings.h"

#include "core/SettingsTable.h"

namespace core {
namespace {

constexpr Security kGeneratorKinds[] = {Security::cekHurufKecil, Security::cekHurufBesar, Security::cekAngka,
                                        Security::cekSimbol};

// Takes up to 512 visible ASCII characters, so blanks, line ends and control characters are
// refused; an empty text passes.
bool takesToken(const QString& text)
{
    if (text.size() > 512)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    return true;
}

// How a setting is stored: a number in its range; the portal's token last, a text.
constexpr std::size_t kTokenRow = kSecurityCount;
const std::array<SettingRow, kSecurityCount + 1>& storedRows()
{
    static const std::array<SettingRow, kSecurityCount + 1> rows = [] {
        // Each row is placed by the setting's number, which leaves exactly the last index for the
        // token.
        std::array<SettingRow, kSecurityCount + 1> made{};
        for (const SecurityInfo& info : securityTable())
            made[std::size_t(info.setting)] = numberRow(info.key, info.defaultValue, info.minimum, info.maximum);
        made[kTokenRow] = textRow("tokenPortalKetik", takesToken);
        return made;
    }();
    return rows;
}

SettingsTable storedSettings()
{
    return {"keamanan", storedRows()};
}
} // namespace

const std::array<SecurityInfo, kSecurityCount>& securityTable()
{
    // The rows must stand in the order of the enum, because infoOf() indexes the table by the
    // setting's number; a new setting goes to the same position in both.
    static const std::array<SecurityInfo, kSecurityCount> table = {{
        {Security::spinDetikClipboard, "spinDetikClipboard", 0, 600, 10},
        {Security::spinMenitKunci, "spinMenitKunci", 0, 120, 0},
        {Security::cekKunciSaatLayarTerkunci, "cekKunciSaatLayarTerkunci", 0, 1, 1},
        {Security::spinPanjangPassword, "spinPanjangPassword", 8, 128, 20},
        {Security::cekHurufKecil, "cekHurufKecil", 0, 1, 1},
        {Security::cekHurufBesar, "cekHurufBesar", 0, 1, 1},
        {Security::cekAngka, "cekAngka", 0, 1, 1},
        {Security::cekSimbol, "cekSimbol", 0, 1, 1},
        {Security::cekTanpaMiripBentuk, "cekTanpaMiripBentuk", 0, 1, 1},
    }};
    return table;
}

const SecurityInfo& infoOf(Security setting)
{
    return securityTable()[std::size_t(setting)];
}

// Const because it only fills the cached copy: values, token and the loaded mark.
void SecuritySettings::load() const
{
    loaded_ = true;
    const QList<SettingValue> stored = storedSettings().load();
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i] = stored[qsizetype(i)].number;
    portalToken_ = stored[qsizetype(kTokenRow)].text;
    // A generator with nothing to draw from is no choice a person made: every kind comes back.
    bool anyKind = false;
    for (Security kind : kGeneratorKinds)
        anyKind = anyKind || values_[std::size_t(kind)] == 1;
    // With all four kinds stored as 0, each goes back to its default of 1. This changes memory
    // only; the file follows at the next save.
    if (!anyKind)
        for (Security kind : kGeneratorKinds)
            values_[std::size_t(kind)] = infoOf(kind).defaultValue;
}

SecuritySettings& SecuritySettings::live()
{
    static SecuritySettings settings;
    return settings;
}

SecuritySettings& SecuritySettings::instance()
{
    SecuritySettings& settings = live();
    settings.ensureLoaded();
    return settings;
}

bool SecuritySettings::setValue(Security setting, int value)
{
    // The range check comes before any change, so a refused value leaves the old one: 7 for
    // spinPanjangPassword is turned down, 8 is taken.
    if (!storedRows()[std::size_t(setting)].accepts({value, {}}))
        return false;
    ensureLoaded();
    values_[std::size_t(setting)] = value;
    return true;
}

bool SecuritySettings::save() const
{
    ensureLoaded();
    // The list must match the stored rows one to one: the numbers in table order, then the token.
    QList<std::optional<SettingValue>> all;
    for (int value : values_)
        all.append(SettingValue{value, {}});
    // The token, written when it came, stays as it is (no key while there is none).
    all.append(portalToken_.isEmpty() ? std::nullopt : std::optional(SettingValue{0, portalToken_}));
    return storedSettings().saveStored(all);
}

bool SecuritySettings::keepPortalToken(const QString& token)
{
    if (!takesToken(token))
        return false;
    ensureLoaded();
    // Starts from what the file holds, not from values_, so settings changed but not yet saved are
    // not written along with the token.
    QList<std::optional<SettingValue>> inFile = storedSettings().loadStored();
    inFile[qsizetype(kTokenRow)] = SettingValue{0, token};
    if (!storedSettings().saveStored(inFile))
        return false;
    // Set only after the write succeeded, so a failed one leaves memory with the token it had;
    // later saves write the new one from here.
    portalToken_ = token;
    return true;
}

// Only drops the loaded mark, so unsaved changes are lost when the next load overwrites the
// values. It goes through live(), as instance() would load the settings first.
void SecuritySettings::discard()
{
    live().loaded_ = false;
}

bool SecuritySettings::isLoaded()
{
    // Asks live() for the same reason: instance() would load and make the answer true.
    return live().loaded_;
}

} // namespace core
