#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace login {

// Takes a secret question in the user's own words, adds it to the shared list of questions
// and selects it in the account window.
class FormPertanyaanRahasiaCustom : public QDialog {
    Q_OBJECT
public:
    // Appends the typed text to its shared list and selects it in the account window; false
    // when it was refused (its box shown over `dialog`).
    using AddEntry = std::function<bool(const QString& text, QWidget* dialog)>;

    FormPertanyaanRahasiaCustom(QWidget& accountWindow, AddEntry addEntry);

    void AturKontrol();
    void PENGATURAN_WARNA();

    void cmSimpan_Click();
    void cmBatal_Click();

private:
    AddEntry addEntry_;
    QPlainTextEdit* text_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace login
