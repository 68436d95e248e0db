#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

namespace folder_sync {

// Asks for the account's password as another device now has it, after a change there: its files
// cannot be read with this computer's key. Asked once a session; what is typed is only handed back.
class FormPasswordBaru : public QDialog {
    Q_OBJECT
public:
    explicit FormPasswordBaru(QWidget* owner = nullptr);
    ~FormPasswordBaru() override;

    // Shows it modally over `owner`: the password typed, or none when the person cancels.
    static std::optional<QString> ask(QWidget* owner);

    void cmOK_Click();
    void cmBatal_Click();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

private:
    QLineEdit* password_ = nullptr;
};

} // namespace folder_sync
