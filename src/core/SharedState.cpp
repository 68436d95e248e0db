#include "core/SharedState.h"

#include "core/ActivityHistory.h"
#include "core/AutoTypeEntry.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/KeepInTray.h"
#include "core/MainSettings.h"
#include "core/MenuEntries.h"
#include "core/RecordMarks.h"
#include "core/QtTexts.h"
#include "core/RecordPastSettings.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "core/WindowHooks.h"
#include "db/RecordPast.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "platform/ConfirmAnswer.h"

#include <algorithm>
#include <vector>

namespace core {
namespace {
struct KeptDialog {
    bool (*held)();
    void (*discard)();
};

std::vector<KeptDialog>& keptDialogs()
{
    static std::vector<KeptDialog> dialogs;
    return dialogs;
}

bool anyKeptDialog()
{
    const auto& dialogs = keptDialogs();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const KeptDialog& d) { return d.held(); });
}

struct Piece {
    const char* name;
    bool (*inUse)();
    void (*reset)();
};

// Connections first: the user connection refers to the session's record key.
const Piece pieces[] = {
    {"LoginConnection", [] { return LoginConnection().isOpen(); }, [] { LoginConnection().close(); }},
    {"UserConnection", [] { return UserConnection().isOpen(); }, [] { UserConnection().close(); }},
    {"DataLoginConnection", [] { return DataLoginConnection().isOpen(); }, [] { DataLoginConnection().close(); }},
    {"ActivityHistory", [] { return ActivityHistory::instance().isBound(); },
     [] { ActivityHistory::instance().unbind(); }},
    {"Session",
     [] {
         const Session& s = Session::instance();
         return s.isLoggedIn() || s.recordKey().isValid() || s.category().has_value();
     },
     [] { Session::instance().logOut(); }},
    {"MainSettings", [] { return MainSettings::isLoaded(); }, [] { MainSettings::discard(); }},
    {"SecuritySettings", [] { return SecuritySettings::isLoaded(); }, [] { SecuritySettings::discard(); }},
    // In use while the data layer holds shapes other than the program's own (a test's); the reset
    // forgets whatever it holds, and the program or the test environment installs its own again.
    {"categoryTables", [] { return !db::installedCategoryTables().isEmpty() && !programCategoryTablesInstalled(); },
     [] { db::forgetCategoryTables(); }},
    {"QtTexts", [] { return qtTextsInIndonesian(); }, [] { followLanguageInQtTexts(1); }},
    {"SecretClipboard", [] { return SecretClipboard::instance().isPending(); }, [] { SecretClipboard::forget(); }},
    {"windowHooks", [] { return anyWindowHookSet(); }, [] { windowHooks() = {}; }},
    {"menuEntries", &anyMenuEntry, &forgetMenuEntries},
    {"recordMarks", &anyRecordMarks, &forgetRecordMarks},
    {"autoTypeEntry", &anyAutoTypeEntry, &forgetAutoTypeEntry},
    {"keepInTray", &anyKeepInTray, &forgetKeepInTray},
    {"keptDialogs", &anyKeptDialog, &discardKeptDialogs},
    {"ConfirmAnswer", [] { return platform::ConfirmAnswer != 0; }, [] { platform::ConfirmAnswer = 0; }},
    {"LaunchPath", [] { return !LaunchPath.isEmpty(); }, [] { LaunchPath.clear(); }},
    {"secretHistoryDepth", [] { return db::secretHistoryDepth() != RecordPastSettings::kDefaultHistoryDepth; },
     [] { db::setSecretHistoryDepth(RecordPastSettings::kDefaultHistoryDepth); }},
    {"testSchemaVersions", &db::testing::hasTestVersions, &db::testing::forgetTestVersions},
};

// The pieces of the libraries above, in the order they joined.
std::vector<Piece>& registeredPieces()
{
    static std::vector<Piece> registered;
    return registered;
}

// The session's services first: they stand on everything else (a job of theirs on a connection,
// a worker on a window). Then the pieces of the libraries above: they stand on this library's
// pieces (the lock on the session, the watch on the lock).
const Piece servicesPiece{"sessionServices", &anySessionServiceInUse, &resetSessionServices};

template <class Visit> void forEachPiece(Visit visit)
{
    visit(servicesPiece);
    for (const Piece& p : registeredPieces())
        visit(p);
    for (const Piece& p : pieces)
        visit(p);
}
} // namespace

void registerSharedState(const char* name, bool (*inUse)(), void (*reset)())
{
    std::vector<Piece>& registered = registeredPieces();
    if (std::none_of(registered.begin(), registered.end(),
                     [name](const Piece& p) { return qstrcmp(p.name, name) == 0; }))
        registered.push_back({name, inUse, reset});
}

namespace detail {
void registerKeptDialog(bool (*held)(), void (*discard)())
{
    keptDialogs().push_back({held, discard});
}
} // namespace detail

void discardKeptDialogs()
{
    for (const KeptDialog& d : keptDialogs())
        d.discard();
}

QStringList sharedStateNames()
{
    QStringList names;
    forEachPiece([&](const Piece& p) { names << QString::fromLatin1(p.name); });
    return names;
}

QStringList sharedStateInUse()
{
    QStringList names;
    forEachPiece([&](const Piece& p) {
        if (p.inUse())
            names << QString::fromLatin1(p.name);
    });
    return names;
}

void resetSharedState()
{
    forEachPiece([](const Piece& p) { p.reset(); });
}

} // namespace core
