#pragma once

#include <QString>
#include <array>

namespace core {

// The settings that guard secrets in use, in the order they are loaded and saved. Their keys
// (the controls' names in the security dialog) live in section "keamanan" of the settings
// file, apart from the eighteen main settings.
enum class Security {
    spinDetikClipboard,        // seconds until a copied secret is cleared; 0 = never
    spinMenitKunci,            // minutes without input until the lock; 0 = never
    cekKunciSaatLayarTerkunci, // lock when the desktop locks the screen
    spinPanjangPassword,       // the generator's length
    cekHurufKecil,             // the generator's kinds: lower case,
    cekHurufBesar,             // upper case,
    cekAngka,                  // digits,
    cekSimbol,                 // symbols
    cekTanpaMiripBentuk,       // the generator leaves out look-alikes
};
constexpr int kSecurityCount = 9;

// A setting's key, the values it takes (a check box takes 0 and 1) and its first-run value.
struct SecurityInfo {
    Security setting;
    const char* key;
    int minimum;
    int maximum;
    int defaultValue;
};
const std::array<SecurityInfo, kSecurityCount>& securityTable();
const SecurityInfo& infoOf(Security setting);

// The live security settings, kept like the main settings: read from the store at the first
// read after start or after a discard, each stored value checked (garbage or a value out of
// range keeps the default, and a generator left with no kind at all gets every kind back),
// changed by the open dialog, written whole by save().
class SecuritySettings {
public:
    static SecuritySettings& instance();

    int value(Security setting) const
    {
        ensureLoaded();
        return values_[std::size_t(setting)];
    }
    bool isOn(Security setting) const { return value(setting) == 1; }
    // A value outside the setting's range is refused (the live value stays); false then.
    bool setValue(Security setting, int value);
    // False when the store cannot be written.
    bool save() const;
    static void discard();
    static bool isLoaded();

    // Kept in the same section, shown by no dialog: the desktop portal's restore token for the
    // remote keyboard ktn types with on GNOME under Wayland (autotype/PortalTypist.h: what it
    // grants), in clear; empty when none was given.
    QString portalToken() const
    {
        ensureLoaded();
        return portalToken_;
    }
    // Writes the token at once and nothing else (the other settings stay as the file holds them,
    // whatever the open dialog changed); false when the token is no printable ASCII of at most
    // 512 characters, or the store cannot be written.
    bool keepPortalToken(const QString& token);

private:
    SecuritySettings() = default;
    static SecuritySettings& live();
    void ensureLoaded() const
    {
        if (!loaded_)
            load();
    }
    void load() const;
    mutable std::array<int, kSecurityCount> values_{};
    mutable QString portalToken_;
    mutable bool loaded_ = false;
};

inline int securityValue(Security s)
{
    return SecuritySettings::instance().value(s);
}

} // namespace core
