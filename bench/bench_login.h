#pragma once

// What the command-line benchmarks share: the data root they work in, the category named on
// the command line, and a login made the way the program makes it.

#include "core/DataCategory.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace bench {

// The arguments every such program starts with: DATA_ROOT USER PASSWORD CATEGORY, then
// `more` of its own.
struct Arguments {
    QString userName;
    QString password;
    core::DataCategory category;
    QStringList more;
};
// Reads them from the command line and points the program's data root at DATA_ROOT (made
// absolute) before any path is built from it. On a wrong count or an unknown category, tells
// the user how to call `program` and gives nothing.
std::optional<Arguments> readArguments(const char* program, const QString& moreUsage, int more);

// Prints "program: message" on the error output; the exit code of a failed run.
int fail(const char* program, const QString& message);

// Makes the account as account creation makes it (a plausible person's entries), installing the
// login database when it is missing. True when a new account was made; false when the name
// already has one. Throws db::Error when a file cannot be written.
bool createAccountIfMissing(const QString& userName, const QString& password);

enum class LoginResult { LoggedIn, NoLoginDatabase, NoAccount, WrongPassword };

// As the login does it: looks the name up in tbLogin, verifies the password against each row
// of that name, derives the record key from the user database's copy of the password hash,
// logs the stored name in to the Session and opens the user connection on its database.
// Throws db::Error when a file cannot be read.
LoginResult logIn(const QString& userName, const QString& password);
// Why the login failed, for a message.
QString loginFailure(LoginResult result, const QString& userName);

// Every column of every row of the category's table read as SQLite gives it through the user
// connection, nothing kept: what the table costs, for scale. The characters read.
qint64 rawScan(core::DataCategory category);

} // namespace bench
