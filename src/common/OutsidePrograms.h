#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// In namespace core; it lives above core because it starts programs through the desktop and
// names a missing one in a message box (desktop/), which core, linked by programs without
// windows, does not link.
namespace core {

// The programs the Tools menus start: the maker's three companion tools, installed under the
// program folder, and three desktop programs found on PATH. Each keeps its Windows file name,
// which the missing-program box names and the exit ends the companion tools by.
enum class OutsideProgram {
    Zarnquil,
    Plovendra,
    Maskoret,
    VirtualKeyboard,
    StickyNotes,
    Notepad,
};

// The Windows file name ("Maskoret v2.0.exe", "osk.exe").
QString OutsideProgramFileName(OutsideProgram program);
// The file that is started: for a companion tool <program folder>/[program_tambahan]/<tool
// folder>/<its Linux name>, whether it exists or not; for a desktop program the first of its
// stand-ins found on PATH, or "" when none is.
QString OutsideProgramPath(OutsideProgram program);
// The image names of the companion tools, in the order the exit ends them.
QStringList CompanionImageNames();

// Starts the program by its path with no arguments (never through a shell) and leaves it
// running on its own. When its file is not there as a runnable plain file, the critical
// missing-program box of that program is shown over `parent` in the interface language and
// nothing starts. LaunchPath holds the path (or the Windows file name when no stand-in is
// found). True when the program was handed to the system to start.
bool StartOutsideProgram(OutsideProgram program, QWidget* parent);

// A web address as a person keeps it: without a scheme it is an http address ("http://" is
// added); a text that names its own scheme keeps it, with or without "//" ("mailto:a@b.c" does
// not become "http://mailto:a@b.c"); "host:8080" is a host and its port, not a scheme.
QUrl WebAddressOf(const QString& typed);
// Hands `typed` as WebAddressOf reads it to the browser when the launcher's rules take it
// (http, https or ftp, with a host). False, with nothing launched, for anything else (an empty
// text, a file, a script, another scheme). An address the desktop has no program for still
// counts as handed: the launcher's refusal is the only one told.
bool OpenWebAddress(const QString& typed);

} // namespace core
