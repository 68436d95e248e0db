#pragma once
// The start of ktn at the desktop's login: the file `ktn.desktop` in the autostart folder the
// desktops read ($XDG_CONFIG_HOME/autostart, ~/.config/autostart when the variable is unset or not
// an absolute path). Whether the start is on is whether the file is there; nothing else keeps it.
//
// The file is the program's own menu entry (data/<id>.desktop, built in) with its Exec the
// absolute path of the program that runs now, the one the person turned the start on in (the
// installed name would start whichever ktn the PATH finds first, or none when the program runs
// from elsewhere), and a line of ktn's own that marks it as written here. Only such a file is ever
// removed or written over: a link at the name, a folder, another user's file or a file without the
// mark is left as it is and the change refused. The desktop's own settings may turn ktn's entry
// off in place (Hidden=true, X-GNOME-Autostart-enabled=false): the start is off then, and turning
// it on writes the entry again. The write is whole or nothing (core::WriteTextFile).

#include <QString>

namespace tray {

QString autostartFolder();
QString autostartPath();

// What stands at the autostart file's name.
enum class AutostartFile {
    None,    // nothing: the start is off
    Ours,    // the entry ktn wrote
    Off,     // the entry ktn wrote, turned off since by the desktop's own settings
    NotOurs, // anything else (a link, a folder, a file another hand wrote): left alone
};
AutostartFile autostartFile(const QString& path = autostartPath());

// The absolute path of the program that runs now ("ktn" when Qt cannot tell).
QString thisProgram();
// The entry that starts `program`, as the file holds it.
QString autostartEntry(const QString& program);

// Turns the start on (the entry for `program` written at `path`, its folder made when missing) or
// off (the entry removed; nothing there is already off). False, with `error` a sentence in the
// interface language that names the file, when it could not be done: nothing was changed then.
bool setAutostart(bool on, QString* error, const QString& program = thisProgram(),
                  const QString& path = autostartPath());

} // namespace tray
