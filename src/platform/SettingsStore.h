#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace platform {

// The per-user settings of application "vtktnv1.0": section -> key -> text, kept in an
// INI file in the settings folder. Values are stored exactly as given ("1", "True").
// The file is the user's alone (0600, in the 0700 settings folder).
class SettingsStore {
public:
    // The stored text, or `fallback` when the key is missing or the file cannot be read.
    static QString read(const QString& section, const QString& key, const QString& fallback = {});
    static bool contains(const QString& section, const QString& key);
    // False when the file could not be written.
    static bool write(const QString& section, const QString& key, const QString& value);
    // Several keys of one section in one write.
    static bool write(const QString& section, const QList<QPair<QString, QString>>& values);
    static QString filePath();
};

} // namespace platform
