#include "main/FORM_UTAMA.h"

#include "common/LogOutBox.h"
#include "common/LogOutRun.h"
#include "common/SessionLock.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/KeepInTray.h"
#include "core/Session.h"
#include "core/WindowHooks.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QTimer>

// The log-out: its question, the wait box and the progress, and at its end the key wiped, the
// connections let go and the login window back; a close while locked asks for it.

namespace main_window {

void FORM_UTAMA::menuLogOut_Click()
{
    if (common::confirmLogOut(this, panelText(2)))
        logOutNow();
}

void FORM_UTAMA::logOutNow()
{
    if (const auto& show = core::windowHooks().logOutBox)
        logOutBox_ = show();
    ProgressLogOut_->setValue(0);
    TimerProgress_->start();
    TimerProgress_Timer();
    ProgressLogOut_->show();
    setEnabled(false);
}

void FORM_UTAMA::TimerProgress_Timer()
{
    // The end runs once: a tick that comes after it (a busy machine's late one) is too late.
    if (ProgressLogOut_->value() >= 100)
        return;
    const int value = std::min(ProgressLogOut_->value() + 1, 100);
    if (value >= 100)
        TimerProgress_->stop();
    ProgressLogOut_->setValue(value);
    if (logOutBox_)
        logOutBox_->setProgress(value);
    if (value < 100)
        return;
    if (logOutBox_)
        logOutBox_->close();
    // The user is still logged in here: what runs at a log-out reports its own failure.
    common::runLogOutServices(this);
    leave();
    deleteLater();
    if (const auto& show = core::windowHooks().loginWindow)
        show();
}

void FORM_UTAMA::leave()
{
    // The user leaves: the key is wiped (whatever still holds it can no longer read a secret)
    // and the user's connections let go of the file.
    core::Session::instance().logOut();
    core::UserConnection().close();
    core::DataLoginConnection().close();
    core::ActivityHistory::instance().unbind();
    ADODC_UTAMA_.letGo();
    AdodcDataLogin_.letGo();
    close();
}

void FORM_UTAMA::closeEvent(QCloseEvent* event)
{
    // Kept in the tray (its setting), the window only hides, locked or not; the log-out's own
    // close comes after the session has ended and goes through.
    if (core::Session::instance().isLoggedIn() && !TimerProgress_->isActive() && core::keptInTrayOnClose(this)) {
        event->ignore();
        return;
    }
    if (core::Session::instance().isLocked()) {
        // Closed while locked, the window logs out after the log-out's question: it never only
        // hides, leaving a locked session behind. The log-out's progress closes the window at
        // its end; a second close meanwhile waits for it.
        event->ignore();
        if (!TimerProgress_->isActive())
            common::SessionLock::askLogOut();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace main_window
