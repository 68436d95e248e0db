#pragma once

#include <QString>

namespace core {

// The path or address last handed to the file-exists test and the shell by a help, tool or
// web command.
inline QString LaunchPath;
// The folder of the account being created.
inline QString NewUserFolder;
// Folder (no trailing separator) and file name of the database CreateUserDatabase makes.
inline QString BuildFolder;
inline QString BuildFileName;

} // namespace core
