#pragma once

#include <QString>

namespace core {

class MainWindowPort;

// What the login window needs of the main window, which lives in a higher layer: the program
// installs one host at start as a row of the window hooks (the main window's subsystem
// implements it).
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    enum class Outcome {
        Shown,        // the main window is loaded on the session's user and shown
        OtherCopyRuns // another copy of the program runs: it was asked to show itself; this copy ends
    };
    // Loads the main window for the user the session holds (logged in just before), with
    // `typedName` for the status bar's user panel, binds its data, sets its caption and shows it.
    // Throws db::Error when the user's database cannot be opened or read (nothing is left shown).
    virtual Outcome showMainWindow(const QString& typedName) = 0;

    // The main window shown now; null while none is shown.
    virtual MainWindowPort* shownMainWindow() const { return nullptr; }

    // The session ended without the log-out (it is over already: see LogOutAtOnce): the main
    // window lets go of its data and closes.
    virtual void endSession() {}
};

} // namespace core
