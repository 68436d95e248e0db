#pragma once

#include "common/Worker.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace core {
class MainWindowPort;
} // namespace core
namespace common {
class WorkProgress;
} // namespace common

namespace backup {

class BackupError;

// Backs the logged-in account up into a file the user chooses: the name of the account, its
// login password once more (the file opens with it, so it must be the account's), the file, and
// the automatic backup's settings one click away.
class FormCadangkanData : public QDialog {
    Q_OBJECT
public:
    explicit FormCadangkanData(core::MainWindowPort& main);
    ~FormCadangkanData() override;

    // Shows the window modally over the main window.
    static void showWindow(core::MainWindowPort& main);

    void PENGATURAN_BAHASA();

    // Chooses the file through the save dialog.
    void cmPilihBerkas_Click();
    // Checks the password on a worker under a cancellable progress; once it verifies, asks for a
    // file when none was chosen, writes the backup on the worker under a cancellable progress and
    // says where. A cancel writes nothing. Does nothing while a step runs (a cancelled one
    // included, until its job ends).
    void cmCadangkan_Click();
    void cmPengaturanCadangan_Click();
    void cmBatal_Click();

    // True while a typed password is being checked, or the backup written.
    bool isChecking() const { return worker_.isBusy(); }

private:
    void checked(bool verified);
    void notWritten(const BackupError& error);
    void written(const QString& userName);

    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* fileBox_ = nullptr;
    QString file_;
    std::unique_ptr<common::WorkProgress> progress_;
    common::Worker worker_{this};
};

} // namespace backup
