#pragma once

#include "desktop/FileDialogs.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "desktop/Printing.h"

namespace platform {

// The stand-ins a test puts in place of the desktop's windows and shell, in one object: the
// message boxes, the file and printer dialogs, the programs the desktop opens. They live in a
// library of their own above platform (which needs no widgets), so that a program without
// windows links none; the machine's other stand-ins are in platform::TestHooks. All empty in the
// program; the test environment empties it at its end. The classes' own setters
// (MessageBox::setHook...) write here.
struct DesktopHooks {
    MessageBox::Hook messageBox;
    Launcher::Hook launcher;
    FileDialogs::Hooks fileDialogs;
    Printing::Hook printing;
};

DesktopHooks& desktopHooks();

} // namespace platform
