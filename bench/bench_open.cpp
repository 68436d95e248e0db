// bench_open DATA_ROOT USER PASSWORD CATEGORY [--plain]
//
// A login and the first load of a category, as the program does them: look the user up and
// verify the password, derive the record key, open the user database, open the category's
// list with its passwords shown into the list model with the main list's columns, sort it by
// the first column, read the first screen of cells as the view does, and stop. The last line
// gives the figures: "bench_open: rows=N wall_ms=W peak_mb=M quick_check_ms=Q", Q being SQLite's
// check of the user database's file that the login runs on its worker (part of W), timed again
// alone afterwards.
//
// Then what the sealed pages change of it is timed again in rounds: everything the login does
// with the user database once the password is checked (the database opened and checked, SQLite's
// quick_check, the session's connection) and the first list to its first screen, without the key
// derivation, which is the same either way. With --plain the same runs take turns with runs on a
// plain copy of the data, and "sealed: open_ms=S plain_open_ms=P ..." gives each one's median.

#include "bench_login.h"
#include "core/CategoryQuery.h"

#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kScreenRows = 40; // the rows the main list shows at once
constexpr int kLanguage = 0;    // Indonesian headers; the language does not change the work
constexpr int kRounds = 5;      // runs each way of the sealed and plain comparison

// The peak resident memory of this process in MiB, from the kernel's high-water mark.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

constexpr char kProgram[] = "bench_open";

// The category's list with its passwords shown, into the list model with the main list's
// columns, sorted by the first column, and the first screen of cells read as the view does. The
// rows listed; throws when the first screen reads empty.
int firstScreen(core::DataCategory category)
{
    db::Recordset list(core::UserConnection());
    list.open(core::listingQuery(category, true));
    db::RecordsetModel model(list);
    model.setColumns(core::listColumns(category, true, kLanguage, list));
    model.sort(0, Qt::AscendingOrder); // the main list keeps itself in order of its first column

    qsizetype seen = 0; // every character read, so no cell can be skipped
    const int screen = std::min(kScreenRows, model.rowCount());
    for (int r = 0; r < screen; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            seen += model.data(model.index(r, c)).toString().size();
    if (screen > 0 && seen == 0)
        throw std::runtime_error("the first screen of the list is empty");
    return model.rowCount();
}

// What the login does with the user database once the password is checked, as its check on the
// worker and then the session's connection do it, and the first list: the milliseconds taken.
qint64 openAndList(core::DataCategory category)
{
    const core::Session& session = core::Session::instance();
    QElapsedTimer clock;
    clock.start();
    {
        db::Database user;
        db::openUserDatabaseSealedOrPlain(user, db::userDatabasePath(session.userName()),
                                          {session.userName(), session.passwordHash()}, session.sharedRecordKey());
        user.requireIntact();
    }
    core::ReopenUserConnection();
    firstScreen(category);
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication app(argc, argv);
    const auto args = bench::readArguments(kProgram, {}, 0, true);
    if (!args)
        return 1;
    const core::DataCategory category = args->category;

    int rows = 0;
    long long quickCheckMs = -1;
    try {
        if (const auto result = bench::logIn(args->userName, args->password); result != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(result, args->userName));

        rows = firstScreen(category);
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }

    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    try {
        const auto checkStart = std::chrono::steady_clock::now();
        core::UserConnection().requireIntact();
        quickCheckMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - checkStart)
                .count();
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    std::printf("bench_open: rows=%d wall_ms=%lld peak_mb=%.1f quick_check_ms=%lld\n", rows,
                static_cast<long long>(wall), peakMiB(), quickCheckMs);
    std::fflush(stdout);
    try {
        std::optional<bench::PlainTwin> twin;
        if (args->plain)
            twin.emplace();
        const bench::Medians open = bench::timeBothWays(twin ? &*twin : nullptr, kRounds,
                                                        [category] { return std::vector{openAndList(category)}; });
        bench::BothWays figures;
        figures.open = open.sealed.at(0);
        if (open.plain)
            figures.plainOpen = open.plain->at(0);
        bench::printBothWays(figures);
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
