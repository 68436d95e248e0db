#include "desktop/DesktopHooks.h"

namespace platform {

DesktopHooks& desktopHooks()
{
    static DesktopHooks hooks;
    return hooks;
}

// The stand-ins read their hooks through these, so that their own files need not include this
// one, which names them all.
FileDialogs::Hooks& FileDialogs::installedHooks()
{
    return desktopHooks().fileDialogs;
}

Launcher::Hook& Launcher::installedHook()
{
    return desktopHooks().launcher;
}

MessageBox::Hook& MessageBox::installedHook()
{
    return desktopHooks().messageBox;
}

Printing::Hook& Printing::installedHook()
{
    return desktopHooks().printing;
}

} // namespace platform
