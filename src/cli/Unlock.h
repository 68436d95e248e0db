#pragma once
// The login of a run, checked as the login window checks it and nothing less: the user's name
// (--user, else the one the login section of the settings remembers), the password read once
// (from --password-fd N, one line; else asked on the terminal, /dev/tty, without echo; never
// from the arguments or the environment), the login database's candidates (login::findAccounts),
// the cost limits, the hash and the record key (login::checkLogin, which also opens the user's
// database sealed and runs its quick_check), then core::Session holds the key and the shared user
// connection is opened with it. The single-instance lock of the windows is never taken: a running
// ktn and ktn-cli each have their own connection. An account that still has to be moved into
// sealed pages is refused: that move, with its backup, is the login window's. The password's
// copies are wiped once the key is derived; endSession() wipes the key.

#include "cli/Arguments.h"

#include <QString>
#include <optional>

namespace cli {

// Logs in for the run: nullopt when the session holds the key, else why not, in `language`.
std::optional<QString> logIn(const Invocation& invocation, int language);

// Closes the connections and wipes the session's key.
void endSession();

// How a run reads a secret, the login's password and a record's alike. One line from `fd`,
// without its end, read byte by byte so that a second line on the same descriptor is left for
// the next read; nullopt when nothing could be read.
std::optional<QString> readLine(int fd);
// One line typed on the controlling terminal (/dev/tty) after `prompt`, its echo off and put
// back whatever happens, also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the run meanwhile;
// nullopt without a terminal.
std::optional<QString> askOnTerminal(const QString& prompt);

} // namespace cli
