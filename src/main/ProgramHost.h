#pragma once

#include "core/MainWindowHost.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {
class SingleInstance;
}

namespace main_window {

class FORM_UTAMA;

// The program's main-window host: loads the main window for the session's user, stops a second
// copy of the program before its window shows, and brings this copy's window to the front when
// a later copy asks for it.
class ProgramHost : public QObject, public core::MainWindowHost {
    Q_OBJECT
public:
    // `instance` tells whether another copy runs; it must outlive the host.
    explicit ProgramHost(platform::SingleInstance& instance, QObject* parent = nullptr);
    ~ProgramHost() override;

    Outcome showMainWindow(const QString& typedName) override;
    core::MainWindowPort* shownMainWindow() const override;
    void endSession() override;

    // True when this is the only copy. Otherwise shows the "is running" box; the other copy has
    // already been asked to show itself.
    bool CheckSoftware();

    // The main window shown now; null before the first login and after it was closed.
    FORM_UTAMA* window() const;

    // Raises and activates the main window, or whatever window this copy shows.
    void raiseWindow();

private:
    platform::SingleInstance& instance_;
    QPointer<FORM_UTAMA> window_;
    // A window whose session ended while one of its own handlers ran (a dialog over it may be
    // one of its stack objects): deleted at the next login or with the host, never sooner.
    QPointer<FORM_UTAMA> ended_;
};

// Installs the program's host (replacing one installed before); it lives as long as `instance`.
ProgramHost& install(platform::SingleInstance& instance);

} // namespace main_window
