#include "platform/SettingsStore.h"

#include "platform/Paths.h"

#include <QSettings>

namespace platform {

QString SettingsStore::filePath()
{
    return Paths::configFolder() + "/vtktnv1.0.ini";
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& fallback)
{
    QSettings s(filePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return fallback;
    s.beginGroup(section);
    const QVariant v = s.value(key);
    if (!v.isValid())
        return fallback;
    // A hand-edited file may hold a list ("a, b"); take it back as the text it was.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}

bool SettingsStore::contains(const QString& section, const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.beginGroup(section);
    return s.status() == QSettings::NoError && s.contains(key);
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.beginGroup(section);
    s.setValue(key, value);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace platform
