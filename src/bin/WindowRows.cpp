/*
 * Hooks the bin into the program: one call adds the menu entry that opens the bin's window and
 * registers a session service whose log-out step purges expired records. The purge turns the days
 * setting into a cutoff time and hands it to the database on the session's connection, so it needs
 * that session still logged in and unlocked.
 */
#include "bin/WindowRows.h"

#include "bin/FormDataTerhapus.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "core/RecordPastSettings.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "db/RecordPast.h"
#include "desktop/MessageBox.h"
#include "platform/SystemInfo.h"

#include <optional>

namespace bin {
namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

// How many days a deleted record stays in the bin; none: until it is deleted by hand.
std::optional<int> daysKept()
{
    // The settings mark "keep forever" with a special number; turning it into an empty optional
    // keeps that number out of the cutoff arithmetic.
    const int days = core::binDays();
    return days == core::RecordPastSettings::kBinKeptForever ? std::nullopt : std::optional<int>(days);
}

} // namespace

void purgeAtLogOut(QWidget* owner)
{
    const std::optional<int> days = daysKept();
    if (!days || core::Session::instance().isLocked())
        return;
    try {
        // With 30 days kept, the cutoff lies 30 * 86,400,000 = 2,592,000,000 ms before now. That
        // is more than a 32-bit int holds, hence the qint64 arithmetic.
        db::purgeBin(core::UserConnection(), platform::Clock::now().toMSecsSinceEpoch() - qint64(*days) * kDayMs);
    } catch (const db::Error& error) {
        platform::MessageBox::exclamation(
            owner, core::say({"Data Terhapus", "Deleted Records"}),
            core::say({"Tempat sampah tidak dapat dikosongkan; Log Out tetap berjalan.\n%1",
                       "The bin could not be emptied; the Log Out goes on.\n%1"})
                .arg(error.description()));
    }
}

void installWindowRows()
{
    core::addMenuEntry({.name = "menuDataTerhapus",
                        .caption = {"Data Terhapus...", "Deleted Records..."},
                        .onMain = [](core::MainWindowPort& main) { FormDataTerhapus::showWindow(main.portWindow()); }});
    // The purge at the log-out is its part in the session.
    struct PurgeAtLogOut final : core::SessionService {
        void loggingOut(QWidget* owner) override { purgeAtLogOut(owner); }
    };
    // Static, so the service object outlives this call and is still there when a log-out comes.
    static PurgeAtLogOut atLogOut;
    core::addSessionService(atLogOut, core::ServiceRank::BinPurge);
}

} // namespace bin
