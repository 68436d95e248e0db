#pragma once

#include "platform/DesktopKeyring.h"
#include "platform/ProcessTerminator.h"
#include "platform/SafeFiles.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {

// Every stand-in a test puts in place of the machine below the windows, in one object: the
// desktop's keyring, the process list, the clock, the computer's name, the settings folder, a
// fault in a file's commit (the windows' and the shell's: desktop/DesktopHooks.h). All empty in
// the program (the real machine); the test environment sets what it scripts and empties all of
// it at its end. The classes' own setters (DesktopKeyring::setHooks...) write here.
struct TestHooks {
    DesktopKeyring::Hooks keyring;
    ProcessTerminator::Hooks processes;
    safefiles::CommitFaultHook commitFault;
    std::optional<QDateTime> clock;
    std::optional<QString> computerName;
    QString configFolder; // empty: the default
};

TestHooks& testHooks();

} // namespace platform
