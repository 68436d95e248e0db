#pragma once

#include <QDialog>

class QLineEdit;

namespace login {

class FormBuatAkunBaru;

// Takes a religion, adds it to the shared list of religions and selects it in the account
// window. Its close box is the way out without storing.
class FormAgamaAnda : public QDialog {
    Q_OBJECT
public:
    explicit FormAgamaAnda(FormBuatAkunBaru& accountWindow);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();

private:
    FormBuatAkunBaru& account_;
    QLineEdit* text_ = nullptr;
};

} // namespace login
