#pragma once
// A session bus of a test's own that starts no service (its configuration names no folder of
// services), so a service the machine has installed (a keyring, a notification server) is never
// started in place of what the test puts there, or of its absence. Header-only.

#include <QByteArray>

namespace testsupport {

// What `dbus-daemon --config-file=` (or dbus-run-session's) reads for such a bus.
inline QByteArray bareBusConfig()
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
}

} // namespace testsupport
