#pragma once

// What the command-line benchmarks share: the data root they work in, the category named on
// the command line, and a login made the way the program makes it.

#include "core/DataCategory.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

// The arguments every such program starts with: DATA_ROOT USER PASSWORD CATEGORY, then
// `more` of its own, and, where the program takes it, the switch --plain anywhere among them.
struct Arguments {
    QString userName;
    QString password;
    core::DataCategory category;
    QStringList more;
    bool plain = false; // --plain: the same work timed on a plain copy of the data as well
};
// Reads them from the command line and points the program's data root at DATA_ROOT (made
// absolute) before any path is built from it. On a wrong count or an unknown category, tells
// the user how to call `program` and gives nothing.
std::optional<Arguments> readArguments(const char* program, const QString& moreUsage, int more,
                                       bool takesPlain = false);
// The same for a program over every category: DATA_ROOT USER PASSWORD alone (`category` unused).
std::optional<Arguments> readAccountArguments(const char* program);

// How long `step` takes, in milliseconds.
template <class Step> long long millisecondsOf(Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The records of the logged-in account's categories, through the user connection.
qint64 categoryRecords();

// Prints "program: message" on the error output; the exit code of a failed run.
int fail(const char* program, const QString& message);

// A figure of this process's /proc/self/status in KiB ("VmRSS:" resident now, "VmHWM:" its peak
// since the last resetPeakMemory); -1 when it cannot be read.
long statusKiB(const char* field);
// Resets the kernel's peak of this process's resident memory to what it holds now; false when
// the kernel does not allow it (the peak may then be older).
bool resetPeakMemory();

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

// The logged-in account's data once more with its database plain: a copy of the login database
// and of the user's database, made plain under the session's key, in a folder of its own beside
// DATA_ROOT (on the same disk), removed with this. Made while logged in; throws db::Error.
class PlainTwin {
public:
    PlainTwin();
    // From now on the program works on the sealed data (false) or on this plain copy (true): the
    // data root points there, and every connection opened with a key leaves the pages plain.
    void use(bool plain) const;

private:
    QString sealedRoot_;
    QTemporaryDir folder_;
};

// The same work timed on the sealed data and, with a twin, on its plain copy, `rounds` times each,
// the two taking turns (which goes first alternates), so neither is always the one that finds the
// caches warm. `work` gives its figures of one run; the result holds each figure's median, sealed
// then plain (none without a twin). The session is logged in as now before each run, without
// a second key derivation, and the user connection closed after it.
struct Medians {
    std::vector<qint64> sealed;
    std::optional<std::vector<qint64>> plain;
};
Medians timeBothWays(const PlainTwin* twin, int rounds, const std::function<std::vector<qint64>()>& work);

// The line that sets the sealed figures beside the plain ones; a figure the program does not
// measure is "-".
struct BothWays {
    std::optional<qint64> open, plainOpen, manage, plainManage, sort, plainSort;
};
void printBothWays(const BothWays& figures);
// A figure as those lines print it: the number, or "-" when there is none.
QByteArray figureText(const std::optional<qint64>& figure);

} // namespace bench
