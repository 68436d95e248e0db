#pragma once

#include <QDialog>

class QLineEdit;

namespace core {
class MainWindowPort;
}

namespace backup {

// Backs the logged-in account up into a file the user chooses: the name of the account, its
// login password once more (the file opens with it, so it must be the account's), the file, and
// the automatic backup's settings one click away.
class FormCadangkanData : public QDialog {
    Q_OBJECT
public:
    explicit FormCadangkanData(core::MainWindowPort& main);

    // Shows the window modally over the main window.
    static void showWindow(core::MainWindowPort& main);

    void PENGATURAN_BAHASA();

    // Chooses the file through the save dialog.
    void cmPilihBerkas_Click();
    // Checks the password, asks for a file when none was chosen, writes the backup and says where.
    void cmCadangkan_Click();
    void cmPengaturanCadangan_Click();
    void cmBatal_Click();

    const QString& chosenFile() const { return file_; }

private:
    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* fileBox_ = nullptr;
    QString file_;
};

} // namespace backup
