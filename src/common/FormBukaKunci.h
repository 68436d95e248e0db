#pragma once

#include "common/Worker.h"
#include "crypto/Secrets.h"

#include <QDialog>
#include <functional>

class QCloseEvent;
class QKeyEvent;
class QLineEdit;

namespace core {
class MainWindowPort;
}

namespace common {

// The dialog over a locked main window: the user name as typed at the login, a password box,
// "Buka" and "Log Out". The password is checked on a worker by deriving the record key once and
// checking it against the session's stored hash; a wrong one gets the login's box and the box is
// emptied, the right one hands the key back to the session and the dialog goes. Shown without
// waiting for it and not modal: the main window behind it is stopped, and its close must reach
// the log-out (a modal dialog would swallow it). Only an unlock or a log-out ends it: its close
// and Escape ask the log-out's question, as the main window's close does.
// It hides and shows with the main window (kept in the tray), and over a main window hidden when
// the lock came it waits, unseen, until that window shows.
// The lock that shows it (SessionLock) hands it its ends, so the dialog knows nothing of the lock.
// An end left empty does nothing (a dialog made only to be looked at).
struct UnlockEnds {
    std::function<void(crypto::RecordKey key)> unlock; // the right password's key
    std::function<void()> askLogOut; // its close and Escape: the log-out's question
    std::function<void()> logOut;    // "Log Out"
};

class FormBukaKunci : public QDialog {
    Q_OBJECT
public:
    explicit FormBukaKunci(core::MainWindowPort& main, UnlockEnds ends = {});

    // Shows a new dialog over `main`; it deletes itself when it goes.
    static FormBukaKunci* showOver(core::MainWindowPort& main, UnlockEnds ends);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmBuka_Click();
    void cmLogOut_Click();

    // True while a typed password is being checked.
    bool isChecking() const { return worker_.isBusy(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void checked(crypto::RecordKey key);
    void askLogOut();

    UnlockEnds ends_;
    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
    common::Worker worker_{this};
};

} // namespace common
