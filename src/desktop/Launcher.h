#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

// Opens files and addresses with the desktop's programs and starts programs by path.
// A program is always started from a path and an argument list, never through a shell.
// Every open call holds its own rule, so no caller can hand the desktop anything else; a
// refused call launches nothing and returns false. Tests install a hook that records
// instead of launching (refusals happen before it).
class Launcher {
public:
    // Opens an http, https or ftp address (with a host) in the browser.
    static bool openUrl(const QUrl& url);
    // Opens a local document with its associated program: an absolute path to a regular file
    // (a link is followed to it) that is not executable and whose name and content both make
    // it a document the program writes or ships: an HTML page, plain text, a plain-text export
    // named .xls or .doc, a PDF or a picture. Everything else is refused.
    static bool openPath(const QString& path);
    // Opens a copy the program itself wrote for the person to view (a record's file) with the
    // program the desktop gives its kind, whatever the kind: an absolute path to the user's own
    // regular file (never a link) that nobody may run and that is no kind the desktop would run
    // on opening it (a program, a desktop entry, an AppImage), by its name or its content.
    // Everything else is refused.
    static bool openFileCopy(const QString& path);
    // Opens a folder in the file manager: an absolute path to an existing folder (a link is
    // followed to it). Everything else is refused.
    static bool openFolder(const QString& path);
    // Opens a new mail to `address`, whatever its form, as the path of a mailto: URL in which
    // every character that could add a header is escaped. Refused: an empty text, or one with
    // control characters (line breaks).
    static bool openMail(const QString& address);
    static bool startProgram(const QString& program, const QStringList& arguments = {});

    // The rules of openUrl and openMail alone: whether the call would hand the address to the
    // desktop. A caller tells a refused address from one the desktop could not open with these.
    static bool isWebAddress(const QUrl& url);
    static bool isMailAddress(const QString& address);

    // The Linux program that stands in for a Windows program name ("osk.exe",
    // "Notepad.exe", "StikyNot.exe"): the first candidate found on PATH, or "" if none.
    // The candidates of the companion tools ("Maskoret v2.0.exe") are their file names
    // under the program folder. Unknown names come back as the name without ".exe".
    static QString localProgramFor(const QString& windowsName);
    static QStringList candidatesFor(const QString& windowsName);

    struct Call {
        enum Kind { Url, Program } kind;
        QString target;
        QStringList arguments;
    };
    using Hook = std::function<bool(const Call&)>;
    static void setHook(Hook hook);
    // What setHook put in place, kept in platform::desktopHooks(); empty in the program.
    static Hook& installedHook();
};

} // namespace platform
