#pragma once

#include "platform/DesktopKeyring.h"
#include "platform/FileDialogs.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/Printing.h"
#include "platform/ProcessTerminator.h"
#include "platform/SafeFiles.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {

// Every stand-in a test puts in place of the machine, in one object: the message boxes, the
// desktop's keyring, the shell, the process list, the file and printer dialogs, the clock, the computer's name, the
// settings folder. All empty in the program (the real machine); the
// test environment sets what it scripts and empties all of it at its end. The classes' own
// setters (MessageBox::setHook...) write here.
struct TestHooks {
    MessageBox::Hook messageBox;
    DesktopKeyring::Hooks keyring;
    Launcher::Hook launcher;
    ProcessTerminator::Hooks processes;
    FileDialogs::Hooks fileDialogs;
    Printing::Hook printing;
    safefiles::CommitFaultHook commitFault;
    std::optional<QDateTime> clock;
    std::optional<QString> computerName;
    QString configFolder; // empty: the default
};

TestHooks& testHooks();

} // namespace platform
