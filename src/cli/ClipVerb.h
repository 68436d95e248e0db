#pragma once
// clip: a record's value (its first secret column, the column or own field --attribute or --field
// names (VerbSupport.h), or with --totp the current two-factor code) put on the clipboard for a
// while. First a column's value or the code is handed to a running ktn logged in to the same
// account and unlocked (wire/CopyHandOver.h: only which value goes, never the value itself), whose
// clipboard guard then holds and clears it as its settings say. Otherwise, and for a field,
// with a display, ktn-cli copies it itself through the same guard (core::SecretClipboard: the hint
// that keeps it out of clipboard managers' history) and waits: it clears the copy at the timeout
// (--timeout, else the security settings' seconds; 0 there: no timeout) and at SIGINT, SIGTERM or
// SIGHUP (the handler only writes to a pipe; the clearing is done in the event loop), and never
// clears what another program copied meanwhile: once the clipboard is another's it ends at once.
// Without a display it says so and exits 1.

#include "cli/Arguments.h"

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <optional>

namespace cli {

// The application of the run: a QGuiApplication (on X11 where a DISPLAY is set and no platform is
// asked for, since XWayland's clipboard is every Wayland desktop's too) for clip where there is a
// display, else a QCoreApplication.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

// The usage error of clip's options (and of show's --attribute with --field), found before a
// password is asked; nullopt when they are right (or the verb is another).
std::optional<QString> clipUsage(const Invocation& invocation, int language);

} // namespace cli
