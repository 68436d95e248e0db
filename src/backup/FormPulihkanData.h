#pragma once

#include <QDialog>

class QLineEdit;

namespace core {
class MainWindowPort;
}

namespace backup {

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

    static void showWindow(core::MainWindowPort& main);
    static void showAtLogin(QWidget* owner);

    void PENGATURAN_BAHASA();

    // Chooses the file through the open dialog.
    void cmPilihBerkas_Click();
    // Asks for a file when none was chosen, reads and checks it with the password, asks before
    // anything is replaced, restores, and says what was done.
    void cmPulihkan_Click();
    void cmPengaturanCadangan_Click();
    void cmBatal_Click();

private:
    void build();

    core::MainWindowPort* main_ = nullptr; // none before a login
    QLineEdit* password_ = nullptr;
    QLineEdit* fileBox_ = nullptr;
    QString file_;
};

} // namespace backup
