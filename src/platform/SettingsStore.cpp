#include "platform/SettingsStore.h"

#include "platform/Paths.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QSettings>
#include <fcntl.h>
#include <memory>

namespace platform {
namespace {
int parses = 0;

// Opens the settings file. QSettings reads what it can of a damaged file, and the next write
// silently rewrites the file with whatever it made of the damage while reporting the write
// as failed. A file it cannot parse is therefore moved aside once, kept as "<file>.broken"
// for whoever wants to look at it: reads then give the defaults and the next write starts a
// clean file.
//
// QSettings guards its writes with "<file>.lock" and waits half a minute on one it cannot tell
// from a live writer's; a lock that nobody holds is left over from a crash and is cleared first.
std::unique_ptr<QSettings> openSettings()
{
    const QString path = SettingsStore::filePath();
    safefiles::clearStaleLock(path + ".lock");
    safefiles::keepToOwner(path);
    ++parses;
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
// The settings say whose account this computer logs into: the file is the user's alone.
// QSettings writes with the umask's mode but keeps the mode of a file that is there, so the
// file is made 0600 before the first write, and set back to 0600 after every write.
void makeFileOwnerOnly(const QString& path, int flags)
{
    const safefiles::Fd fd = safefiles::openNoFollow(path, flags, 0600);
    if (fd.isOpen())
        safefiles::makeOwnerOnly(fd.get());
}
} // namespace

QString SettingsStore::filePath()
{
    return Paths::configFolder() + "/vtktnv1.0.ini";
}

int SettingsStore::timesParsed()
{
    return parses;
}

SettingsStore::Section SettingsStore::readSection(const QString& section)
{
    Section keys;
    const auto s = openSettings();
    if (s->status() != QSettings::NoError)
        return keys;
    s->beginGroup(section);
    for (const QString& key : s->childKeys()) {
        const QVariant v = s->value(key);
        // A hand-edited file may hold a list ("a, b"); take it back as the text it was.
        keys.values_.insert(key, v.typeId() == QMetaType::QStringList ? v.toStringList().join(", ") : v.toString());
    }
    return keys;
}

QString SettingsStore::Section::read(const QString& key, const QString& fallback) const
{
    return values_.value(key, fallback);
}

bool SettingsStore::Section::contains(const QString& key) const
{
    return values_.contains(key);
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& fallback)
{
    return readSection(section).read(key, fallback);
}

bool SettingsStore::contains(const QString& section, const QString& key)
{
    return readSection(section).contains(key);
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value)
{
    return write(section, {{key, value}});
}

bool SettingsStore::write(const QString& section, const QList<QPair<QString, QString>>& values,
                          const QStringList& removed)
{
    // QSettings writes through a link to the file it points to, which keeps its own mode and
    // may lie anywhere: the settings go into a file of their own in the settings folder instead.
    if (!safefiles::replaceLinkWithCopy(filePath()))
        return false;
    const auto s = openSettings();
    makeFileOwnerOnly(s->fileName(), O_WRONLY | O_CREAT | O_EXCL);
    s->beginGroup(section);
    for (const auto& [key, value] : values)
        s->setValue(key, value);
    for (const QString& key : removed)
        s->remove(key);
    s->endGroup();
    s->sync();
    makeFileOwnerOnly(s->fileName(), O_RDONLY | O_NONBLOCK);
    return s->status() == QSettings::NoError;
}

} // namespace platform
