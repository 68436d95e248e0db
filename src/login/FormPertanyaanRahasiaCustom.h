#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace login {

class FormBuatAkunBaru;

// Takes a secret question in the user's own words, adds it to the shared list of questions
// and selects it in the account window.
class FormPertanyaanRahasiaCustom : public QDialog {
    Q_OBJECT
public:
    explicit FormPertanyaanRahasiaCustom(FormBuatAkunBaru& accountWindow);

    void AturKontrol();
    void PENGATURAN_WARNA();

    void cmSimpan_Click();
    void cmBatal_Click();

private:
    FormBuatAkunBaru& account_;
    QPlainTextEdit* text_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace login
