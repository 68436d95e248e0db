#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The path or address last handed to the file-exists test and the shell by a help, tool or
// web command.
inline QString LaunchPath;
// The folder of the account being created.
inline QString NewUserFolder;
// Folder (no trailing separator) and file name of the database CreateUserDatabase makes.
inline QString BuildFolder;
inline QString BuildFileName;

// Every piece of program state that outlives a window, in one list: the session (user and
// record key), the three shared connections, the live settings, the main window's host, the
// window hooks, the password gate, and the shared variables (ConfirmAnswer, LaunchPath,
// NewUserFolder, BuildFolder, BuildFileName). State added at module level joins this list, so
// one reset reaches all of it.

// The names of all pieces, in the order they are reset.
QStringList sharedStateNames();
// The names of the pieces that hold something now; empty when everything is as at start.
QStringList sharedStateInUse();
// Returns every piece to its state at start: closes the shared connections, logs out (which
// wipes the record key), forgets the live settings, uninstalls the main window's host, empties the
// window hooks, removes the password gate and empties the shared variables.
void resetSharedState();

} // namespace core
