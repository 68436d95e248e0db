#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// The save and open dialogs and the folder browser. A cancelled dialog gives an empty path, and
// the caller then writes (or reads) nothing. Tests script the answers through a hook.
class FileDialogs {
public:
    struct SaveRequest {
        QString title;
        QStringList filters;    // "Text Files (*.txt)", ... in dialog order
        int selectedFilter = 1; // 1-based index of the preselected filter, as the callers count
        QString directory;
        // Without a dot; added to a typed name that does not end in it (one with other dots, as
        // "mybk.24.12", too), and the question about replacing a file is then asked about that
        // name, the file really written; answered No, the dialog opens again.
        QString defaultSuffix;
    };
    struct SaveAnswer {
        QString path;         // empty = cancelled
        int chosenFilter = 0; // 1-based
    };
    static SaveAnswer save(QWidget* parent, const SaveRequest& request);
    // A file to read: one that exists, picked with the first filter preselected.
    struct OpenRequest {
        QString title;
        QStringList filters; // "CSV Files (*.csv)", ... in dialog order
        QString directory;
    };
    static QString open(QWidget* parent, const OpenRequest& request);
    // A folder, the browser starting in `directory` (the home folder when none is given: the
    // program's working folder means nothing to the person).
    static QString browseFolder(QWidget* parent, const QString& title, const QString& directory = {});

    // Splits a "Name (*.x)|*.x|..." filter text into the dialog's entries.
    static QStringList filtersFromPipeText(const QString& pipeText);

    struct Hooks {
        std::function<SaveAnswer(const SaveRequest&)> save;
        std::function<QString(const QString& title, const QString& directory)> browseFolder;
        std::function<QString(const OpenRequest&)> open;
    };
    static void setHooks(Hooks hooks);
    // What setHooks put in place, kept in platform::desktopHooks(); empty in the program.
    static Hooks& installedHooks();
};

} // namespace platform
