#pragma once

#include "common/Worker.h"

#include <QDialog>
#include <memory>

namespace core {
class MainWindowPort;
} // namespace core
namespace common {
class WorkProgress;
} // namespace common

namespace backup {

class BackupError;
class PreparedRestore;
namespace parts {
class BackupFileRows;
}

// Restores a backup file: onto this computer as the account it holds when its name is free
// here, or over the logged-in account's records when it is that account's own (after an
// automatic backup of them, and never merged). Anything else is refused with its reason.
class FormPulihkanData : public QDialog {
    Q_OBJECT
public:
    explicit FormPulihkanData(core::MainWindowPort& main);
    // Before anybody logs in (the login window's menu): only a backup whose account name is free
    // on this computer can be restored, as a new account.
    explicit FormPulihkanData(QWidget* owner);

    ~FormPulihkanData() override;

    static void showWindow(core::MainWindowPort& main);
    // True when an account was restored.
    static bool showAtLogin(QWidget* owner);

    void PENGATURAN_BAHASA();

    // Chooses the file through the open dialog.
    void cmPilihBerkas_Click();
    // Asks for a file when none was chosen, then reads and checks it with the password on a
    // worker under a cancellable progress (the key derivation and the decryption are the slow
    // part); once read, asks before anything is replaced, restores (over the logged-in account's
    // records on the worker too, under a cancellable progress), and says what was done. Does
    // nothing while a file is being read or restored.
    void cmPulihkan_Click();
    void cmPengaturanCadangan_Click();
    void cmBatal_Click();

    // True while a file is being read or restored, a cancelled step included (until its job ends).
    bool isReading() const { return worker_.isBusy(); }

private:
    struct Read;
    void build();
    // The rest of a restore once the file is read.
    void fileRead(const Read& read);
    // Over the logged-in account's records: on the worker under a cancellable progress.
    void replace(const std::shared_ptr<PreparedRestore>& restore);
    void notReplaced(const BackupError& error);

    core::MainWindowPort* main_ = nullptr; // none before a login
    std::unique_ptr<parts::BackupFileRows> rows_;
    std::unique_ptr<common::WorkProgress> progress_;
    common::Worker worker_{this};
};

} // namespace backup
