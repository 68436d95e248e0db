#pragma once
// The two Wayland back ends as the chooser sees them, without their classes (which derive from
// Typist, whose file holds the chooser): each gives its typist where this desktop is its own,
// and none elsewhere; on its own desktop without what it needs, none with the reason in `why`
// ("Ketik otomatis tidak tersedia di desktop ini: ...", in the interface's language). Defined in
// PortalTypist.cpp and VirtualKeyboardTypist.cpp.

#include <QString>
#include <memory>

namespace autotype {

class Typist;

// GNOME under Wayland (XDG_SESSION_TYPE, XDG_CURRENT_DESKTOP) where the desktop portal offers a
// remote keyboard.
std::unique_ptr<Typist> portalTypistForThisDesktop(QString* why);
// A Wayland compositor (WAYLAND_DISPLAY) that offers the virtual-keyboard manager; a reason
// already in `why` stays.
std::unique_ptr<Typist> virtualKeyboardTypistForThisDesktop(QString* why);

} // namespace autotype
