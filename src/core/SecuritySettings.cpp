#include "core/SecuritySettings.h"

#include "platform/SettingsStore.h"

namespace core {
namespace {
const QString kSection = QStringLiteral("keamanan");

constexpr Security kGeneratorKinds[] = {Security::cekHurufKecil, Security::cekHurufBesar, Security::cekAngka,
                                        Security::cekSimbol};
} // namespace

const std::array<SecurityInfo, kSecurityCount>& securityTable()
{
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

void SecuritySettings::load() const
{
    loaded_ = true;
    const platform::SettingsStore::Section section = platform::SettingsStore::readSection(kSection);
    for (const SecurityInfo& info : securityTable()) {
        int& v = values_[std::size_t(info.setting)];
        v = info.defaultValue;
        bool ok = false;
        const int stored = section.read(QLatin1String(info.key)).trimmed().toInt(&ok);
        if (ok && stored >= info.minimum && stored <= info.maximum)
            v = stored;
    }
    // A generator with nothing to draw from is no choice a person made: every kind comes back.
    bool anyKind = false;
    for (Security kind : kGeneratorKinds)
        anyKind = anyKind || values_[std::size_t(kind)] == 1;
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
    const SecurityInfo& info = infoOf(setting);
    if (value < info.minimum || value > info.maximum)
        return false;
    ensureLoaded();
    values_[std::size_t(setting)] = value;
    return true;
}

bool SecuritySettings::save() const
{
    ensureLoaded();
    QList<QPair<QString, QString>> all;
    for (const SecurityInfo& info : securityTable())
        all.append({QLatin1String(info.key), QString::number(values_[std::size_t(info.setting)])});
    return platform::SettingsStore::write(kSection, all);
}

void SecuritySettings::discard()
{
    live().loaded_ = false;
}

bool SecuritySettings::isLoaded()
{
    return live().loaded_;
}

} // namespace core
