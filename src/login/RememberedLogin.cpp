#include "login/RememberedLogin.h"

#include "platform/DataProtector.h"
#include "platform/DesktopKeyring.h"
#include "platform/SettingsStore.h"

namespace login {
namespace {

constexpr RememberedValue kValues[] = {
    {"menuIHNP", RememberedValue::Check},    {"menuIHP", RememberedValue::Check},
    {"menuIK", RememberedValue::Check},      {"menuJIA", RememberedValue::Check},
    {"textPengguna", RememberedValue::Text}, {"textPassword", RememberedValue::Password},
    {"menuKB", RememberedValue::Check},
};

// Whether the stored checks remember the password: "Just the password" or "Both", and not
// "Nothing".
bool remembersPassword(const platform::SettingsStore::Section& section)
{
    const QString yes = checkText(true);
    return section.read(QStringLiteral("menuJIA")) != yes &&
           (section.read(QStringLiteral("menuIHP")) == yes || section.read(QStringLiteral("menuIK")) == yes);
}

} // namespace

std::span<const RememberedValue> rememberedValues()
{
    return kValues;
}

QString rememberedSection()
{
    return QStringLiteral("login");
}

QHash<QString, QString> readRemembered()
{
    QHash<QString, QString> values;
    const platform::SettingsStore::Section section = platform::SettingsStore::readSection(rememberedSection());
    for (const RememberedValue& v : kValues) {
        const QString key = QLatin1String(v.key);
        switch (v.kind) {
        case RememberedValue::Check:
            if (section.contains(key) &&
                (section.read(key) == checkText(true) || section.read(key) == checkText(false)))
                values.insert(key, section.read(key));
            break;
        case RememberedValue::Text:
            if (section.contains(key))
                values.insert(key, section.read(key));
            break;
        case RememberedValue::Password:
            if (section.contains(key)) { // an earlier release's protected value, until the next login moves it
                const QString stored = section.read(key);
                values.insert(key, stored.isEmpty() ? QString() : platform::DataProtector::unprotect(stored));
            } else if (remembersPassword(section)) {
                if (const auto kept = platform::DesktopKeyring::lookUp(section.read(QStringLiteral("textPengguna"))))
                    values.insert(key, *kept);
            }
            break;
        }
    }
    return values;
}

RememberedWrite writeRemembered(const QHash<QString, QString>& values, const QString& userName)
{
    QList<QPair<QString, QString>> stored;
    QStringList removed;
    QString password;
    for (const RememberedValue& v : kValues) {
        const QString key = QLatin1String(v.key);
        if (v.kind == RememberedValue::Password) {
            password = values.value(key);
            removed << key;
        } else {
            stored.append({key, values.value(key)});
        }
    }
    const bool written = platform::SettingsStore::write(rememberedSection(), stored, removed);
    if (written)
        platform::DataProtector::removeKey(); // no protected value is left to open
    if (!password.isEmpty() && platform::DesktopKeyring::store(userName, password))
        return written ? RememberedWrite::Written : RememberedWrite::SettingsNotWritten;
    platform::DesktopKeyring::clear(); // without a keyring there is nothing to clear
    if (!password.isEmpty())
        return RememberedWrite::PasswordNotKept;
    return written ? RememberedWrite::Written : RememberedWrite::SettingsNotWritten;
}

} // namespace login
