#pragma once

#include "account/SessionPasswordChange.h"
#include "common/Worker.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace core {
class MainWindowPort;
} // namespace core
namespace common {
class WorkProgress;
} // namespace common

namespace account {

// "Ganti Password Login": the current login password once more, the new one twice (held to the
// account window's rules for a password: login::firstFailedPasswordCheck, with the strength meter
// and the generator beside it when their library is installed), whether the automatic backups
// are sealed again too, and what will happen. The current password is checked on the worker
// against the session's verifier (one derivation, under a cancellable progress); a new password
// equal to it is refused. Once everything passes the window goes and the change runs over the
// main window (changeSessionPassword). Every box is wiped as the window goes.
class FormGantiPassword : public QDialog {
    Q_OBJECT
public:
    explicit FormGantiPassword(core::MainWindowPort& main);
    ~FormGantiPassword() override;

    // Shows the window modally over the main window, then runs the change it was accepted for.
    static void showWindow(core::MainWindowPort& main);

    void PENGATURAN_BAHASA();

    // The checks in order: the current password typed, the new one's length and confirmation,
    // the new one differing from the current one; then the current one checked on the worker.
    // Does nothing while a check runs.
    void cmGanti_Click();
    void cmBatal_Click();

    // True while the current password is being checked.
    bool isChecking() const { return worker_.isBusy(); }

private:
    bool passesChecks();
    void checked(bool verified);
    ChangeChoices choices() const;

    QLineEdit* current_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
    QCheckBox* reseal_ = nullptr;
    std::unique_ptr<common::WorkProgress> progress_;
    common::Worker worker_{this};
};

} // namespace account
