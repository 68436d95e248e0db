#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// The save dialog and the folder browser. A cancelled dialog gives an empty path, and the
// caller then writes nothing. Tests script the answers through a hook.
class FileDialogs {
public:
    struct SaveRequest {
        QString title;
        QStringList filters;    // "Text Files (*.txt)", ... in dialog order
        int selectedFilter = 1; // 1-based index of the preselected filter, as the callers count
        QString directory;
    };
    struct SaveAnswer {
        QString path;         // empty = cancelled
        int chosenFilter = 0; // 1-based
    };
    static SaveAnswer save(QWidget* parent, const SaveRequest& request);
    static QString browseFolder(QWidget* parent, const QString& title);

    // Splits a "Name (*.x)|*.x|..." filter text into the dialog's entries.
    static QStringList filtersFromPipeText(const QString& pipeText);

    struct Hooks {
        std::function<SaveAnswer(const SaveRequest&)> save;
        std::function<QString(const QString& title)> browseFolder;
    };
    static void setHooks(Hooks hooks);
};

} // namespace platform
