#include "platform/TestHooks.h"

namespace platform {

TestHooks& testHooks()
{
    static TestHooks hooks;
    return hooks;
}

// The stand-ins read their hooks through these, so that their own files need not include this
// one, which names them all.
DesktopKeyring::Hooks& DesktopKeyring::installedHooks()
{
    return testHooks().keyring;
}

FileDialogs::Hooks& FileDialogs::installedHooks()
{
    return testHooks().fileDialogs;
}

Launcher::Hook& Launcher::installedHook()
{
    return testHooks().launcher;
}

MessageBox::Hook& MessageBox::installedHook()
{
    return testHooks().messageBox;
}

Printing::Hook& Printing::installedHook()
{
    return testHooks().printing;
}

ProcessTerminator::Hooks& ProcessTerminator::installedHooks()
{
    return testHooks().processes;
}

safefiles::CommitFaultHook& safefiles::installedCommitFaultHook()
{
    return testHooks().commitFault;
}

} // namespace platform
