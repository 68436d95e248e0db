#pragma once

#include <QStringList>
#include <vector>

class QWidget;

namespace core {

// What lives for a logged-in session besides the session itself (the search's index, the health
// report, the sync, what the log-out writes or purges): one object per library, told of each
// moment of the session, registered once when the program starts. Every moment has a default
// that does nothing, so a service says only what it takes part in.
//
// The services are driven in the order of their ranks (the table below): the session's start and
// the unlock from the first rank to the last, and what ends the session (the lock, the log-out,
// the session's end at once, the reset) from the last to the first, as what was started last
// ends first.
//
// Who drives them: the main window once it has listed the first category after the login
// (started), common's SessionLock (aboutToLock before the key goes, unlocked once it is back),
// the change of the login password (keyChanged, once the session holds the new key),
// the log-out run (loggingOut, while the user is still logged in), common's LogOutAtOnce (ended:
// the database was replaced under the session, so nothing is read or written any more; and the
// program's end) and the shared-state list (inUse, reset).
class SessionService {
public:
    virtual ~SessionService() = default;

    // The main window has listed the first category after the login (or found none to list): what
    // the service starts never delays what the person sees first.
    virtual void started() {}
    // The key is about to be wiped: what reads with it ends now, gathering what it needs the key
    // for first. The lock then waits for every job's connection to be let go.
    virtual void aboutToLock() {}
    // The session has its key back.
    virtual void unlocked() {}
    // The session's key was replaced (a change of the login password), told after `unlocked`:
    // what the service wrote under the old key is written again under the new one now.
    virtual void keyChanged() {}
    // The log-out is under way and the user still logged in: a last word (the automatic backup,
    // this device's sync file). A failure is shown over `owner` and never stops the log-out.
    virtual void loggingOut(QWidget* owner) { static_cast<void>(owner); }
    // The session ended without the log-out (or the program ends): only what the service holds in
    // memory goes.
    virtual void ended() {}
    // Whether it holds anything that outlives a window; reset() lets all of it go (the shared-state
    // list's reset, which a test runs after each case).
    virtual bool inUse() const { return false; }
    virtual void reset() {}
};

// Where each service stands in the session's life, in one table: a new service takes a rank of
// its own here. The log-out runs them from the last row up: this device's sync file is written
// before the automatic backup, which then holds what the sync merged.
enum class ServiceRank {
    HealthReport = 100,    // health: the report's problems by record
    BinPurge = 200,        // bin: records kept longer than the settings say go at the log-out
    QuickFind = 300,       // quickfind: the index and the last text typed
    AutomaticBackup = 400, // backup: the automatic backup at the log-out
    FolderSync = 500,      // sync: read at the start and unlock, written at the lock and log-out
    BrowserBridge = 600,   // browser: listens for the browser's host while unlocked
    ClipboardHandOver = 700, // browser: takes ktn-cli's copies while unlocked, first to stop
    OpenedFiles = 800,       // editors: the clear copies of files opened, removed at the lock and log-out
    AutoTypeShortcut = 900,  // autotype: the global shortcut, taken while unlocked
    TodayAtLogin = 1000,     // today: the "Hari Ini" window once after the login when something is due
    Reminders = 1100,        // today: the desktop's notifications of birthdays and agenda entries
    TrayIcon = 1200,         // tray: the tray icon and its menu while logged in
};

// Registers `service` under `rank`, once: registering the same service again changes nothing,
// and two services never share a rank. The service stays registered for the program's life (the
// reset empties what it holds, not the list).
void addSessionService(SessionService& service, ServiceRank rank);

// The ranks of the services registered, from the first to the last, and a rank's name as the map
// (ARCHITECTURE.md) lists it.
std::vector<ServiceRank> ranksInUse();
const char* rankName(ServiceRank rank);

// The services from the first rank to the last, and the other way round; copies, so a service may
// be registered while they are driven.
std::vector<SessionService*> servicesInRank();
std::vector<SessionService*> servicesInReverse();

// The shared-state list's piece: whether any service holds something, and the reset of all of
// them (from the last rank up).
bool anySessionServiceInUse();
void resetSessionServices();

} // namespace core
