#include "core/SharedState.h"

#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/FormPengaturan.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "platform/MessageBox.h"

namespace core {
namespace {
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
         const Session& s = Session::current();
         return s.isLoggedIn() || s.recordKey().isValid() || s.category().has_value();
     },
     [] { Session::current().logOut(); }},
    {"MainSettings", [] { return MainSettings::isLoaded(); }, [] { MainSettings::discard(); }},
    {"MainWindowHost", [] { return MainWindowHost::installed() != nullptr; },
     [] { MainWindowHost::installed() = nullptr; }},
    {"windowHooks", [] { return anyWindowHookSet(); }, [] { windowHooks() = {}; }},
    {"passwordGate", [] { return bool(FormPengaturan::passwordGate()); }, [] { FormPengaturan::passwordGate() = {}; }},
    {"ConfirmAnswer", [] { return platform::ConfirmAnswer != 0; }, [] { platform::ConfirmAnswer = 0; }},
    {"LaunchPath", [] { return !LaunchPath.isEmpty(); }, [] { LaunchPath.clear(); }},
    {"NewUserFolder", [] { return !NewUserFolder.isEmpty(); }, [] { NewUserFolder.clear(); }},
    {"BuildFolder", [] { return !BuildFolder.isEmpty(); }, [] { BuildFolder.clear(); }},
    {"BuildFileName", [] { return !BuildFileName.isEmpty(); }, [] { BuildFileName.clear(); }},
};
} // namespace

QStringList sharedStateNames()
{
    QStringList names;
    for (const Piece& p : pieces)
        names << QString::fromLatin1(p.name);
    return names;
}

QStringList sharedStateInUse()
{
    QStringList names;
    for (const Piece& p : pieces)
        if (p.inUse())
            names << QString::fromLatin1(p.name);
    return names;
}

void resetSharedState()
{
    for (const Piece& p : pieces)
        p.reset();
}

} // namespace core
