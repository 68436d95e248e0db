#pragma once

// What the command-line benchmarks share: the data root they work in, the category named on
// the command line, and a login made the way the program makes it.

#include "core/DataCategory.h"

#include <QString>
#include <optional>

namespace bench {

// Points the program's data root at `folder` (made absolute) before any path is built from it.
void useDataRoot(const QString& folder);

// The category by its DataCategory name ("JejaringSosial"), letter case ignored.
std::optional<core::DataCategory> categoryNamed(const QString& name);
// The ten names, for a usage message.
QString categoryNames();

enum class LoginResult { LoggedIn, NoLoginDatabase, NoAccount, WrongPassword };

// As the login does it: looks the name up in tbLogin, verifies the password against each row
// of that name, derives the record key from the user database's copy of the password hash,
// logs the stored name in to the Session and opens the user connection on its database.
// Throws db::Error when a file cannot be read.
LoginResult logIn(const QString& userName, const QString& password);
// Why the login failed, for a message.
QString loginFailure(LoginResult result, const QString& userName);

} // namespace bench
