#include "platform/SettingsStore.h"

#include "platform/Paths.h"

#include <QFile>
#include <QSettings>
#include <memory>

namespace platform {
namespace {
// Opens the settings file. QSettings reads what it can of a damaged file, and the next write
// silently rewrites the file with whatever it made of the damage while reporting the write
// as failed. A file it cannot parse is therefore moved aside once, kept as "<file>.broken"
// for whoever wants to look at it: reads then give the defaults and the next write starts a
// clean file.
std::unique_ptr<QSettings> openSettings()
{
    const QString path = SettingsStore::filePath();
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->allKeys(); // QSettings parses a section only when it is used
    if (settings->status() != QSettings::FormatError)
        return settings;
    settings.reset();
    const QString aside = path + ".broken";
    QFile::remove(aside);
    QFile::rename(path, aside);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}
} // namespace

QString SettingsStore::filePath()
{
    return Paths::configFolder() + "/vtktnv1.0.ini";
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& fallback)
{
    const auto s = openSettings();
    if (s->status() != QSettings::NoError)
        return fallback;
    s->beginGroup(section);
    const QVariant v = s->value(key);
    if (!v.isValid())
        return fallback;
    // A hand-edited file may hold a list ("a, b"); take it back as the text it was.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}

bool SettingsStore::contains(const QString& section, const QString& key)
{
    const auto s = openSettings();
    s->beginGroup(section);
    return s->status() == QSettings::NoError && s->contains(key);
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    return write(section, {{key, value}});
}

bool SettingsStore::write(const QString& section, const QList<QPair<QString, QString>>& values)
{
    const auto s = openSettings();
    s->beginGroup(section);
    for (const auto& [key, value] : values)
        s->setValue(key, value);
    s->endGroup();
    s->sync();
    return s->status() == QSettings::NoError;
}

} // namespace platform
