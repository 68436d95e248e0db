#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

// The per-user settings of application "vtktnv1.0": section -> key -> text, kept in an
// INI file in the settings folder. Values are stored exactly as given ("1", "True").
// The file is the user's alone (0600, in the 0700 settings folder).
class SettingsStore {
public:
    // The keys of one section as the file held them when it was read: a batch of reads parses
    // the file once, not once per key.
    class Section {
    public:
        // The stored text, or `fallback` when the key is missing or the file could not be read.
        QString read(const QString& key, const QString& fallback = {}) const;
        bool contains(const QString& key) const;

    private:
        friend class SettingsStore;
        QHash<QString, QString> values_;
    };
    static Section readSection(const QString& section);

    // The stored text, or `fallback` when the key is missing or the file cannot be read.
    static QString read(const QString& section, const QString& key, const QString& fallback = {});
    static bool contains(const QString& section, const QString& key);
    // False when the file could not be written.
    static bool write(const QString& section, const QString& key, const QString& value);
    // Several keys of one section in one write, and the keys in `removed` taken out of it.
    static bool write(const QString& section, const QList<QPair<QString, QString>>& values,
                      const QStringList& removed = {});
    static QString filePath();
    // How many times the file has been parsed since the program started: what a batch of
    // reads saves is counted, not timed.
    static int timesParsed();
};

} // namespace platform
