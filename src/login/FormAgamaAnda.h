#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace login {

// Takes a religion, adds it to the shared list of religions and selects it in the account
// window. Its close box is the way out without storing.
class FormAgamaAnda : public QDialog {
    Q_OBJECT
public:
    // Appends the typed text to its shared list and selects it in the account window; false
    // when it was refused (its box shown over `dialog`).
    using AddEntry = std::function<bool(const QString& text, QWidget* dialog)>;

    FormAgamaAnda(QWidget& accountWindow, AddEntry addEntry);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();

private:
    AddEntry addEntry_;
    QLineEdit* text_ = nullptr;
};

} // namespace login
