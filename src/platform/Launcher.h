#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

// Opens files and addresses with the desktop's programs and starts programs by path.
// A program is always started from a path and an argument list, never through a shell.
// Tests install a hook that records instead of launching.
class Launcher {
public:
    // Opens a web address or a local file with its associated program.
    static bool openUrl(const QUrl& url);
    // Opens a local file or folder with its associated program.
    static bool openPath(const QString& path);
    static bool startProgram(const QString& program, const QStringList& arguments = {});

    // The Linux program that stands in for a Windows program name ("osk.exe",
    // "Notepad.exe", "StikyNot.exe"): the first candidate found on PATH, or "" if none.
    // Unknown names come back as the name without ".exe".
    static QString localProgramFor(const QString& windowsName);
    static QStringList candidatesFor(const QString& windowsName);

    struct Call {
        enum Kind { Url, Program } kind;
        QString target;
        QStringList arguments;
    };
    using Hook = std::function<bool(const Call&)>;
    static void setHook(Hook hook);
};

} // namespace platform
