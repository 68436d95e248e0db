#include "login/RememberedLogin.h"

#include "platform/DataProtector.h"
#include "platform/SettingsStore.h"

namespace login {
namespace {

constexpr RememberedValue kValues[] = {
    {"menuIHNP", RememberedValue::Check},    {"menuIHP", RememberedValue::Check},
    {"menuIK", RememberedValue::Check},      {"menuJIA", RememberedValue::Check},
    {"textPengguna", RememberedValue::Text}, {"textPassword", RememberedValue::Protected},
    {"menuKB", RememberedValue::Check},
};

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
        if (!section.contains(key))
            continue;
        const QString stored = section.read(key);
        switch (v.kind) {
        case RememberedValue::Check:
            if (stored == checkText(true) || stored == checkText(false))
                values.insert(key, stored);
            break;
        case RememberedValue::Text: values.insert(key, stored); break;
        case RememberedValue::Protected:
            values.insert(key, stored.isEmpty() ? QString() : platform::DataProtector::unprotect(stored));
            break;
        }
    }
    return values;
}

bool writeRemembered(const QHash<QString, QString>& values)
{
    QList<QPair<QString, QString>> stored;
    for (const RememberedValue& v : kValues) {
        const QString key = QLatin1String(v.key);
        QString value = values.value(key);
        if (v.kind == RememberedValue::Protected && !value.isEmpty())
            value = platform::DataProtector::protect(value);
        stored.append({key, value});
    }
    return platform::SettingsStore::write(rememberedSection(), stored);
}

} // namespace login
