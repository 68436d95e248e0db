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

ProcessTerminator::Hooks& ProcessTerminator::installedHooks()
{
    return testHooks().processes;
}

safefiles::CommitFaultHook& safefiles::installedCommitFaultHook()
{
    return testHooks().commitFault;
}

} // namespace platform
