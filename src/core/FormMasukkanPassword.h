#pragma once

#include <QDialog>

class QLineEdit;

namespace core {

// The gate in front of the pick-list editor: it shows the user who is logged in, asks for that
// user's login password once more and lets the editor open only when the password verifies
// against the user's tbLogin row. It stores nothing; tries are not counted.
class FormMasukkanPassword : public QDialog {
    Q_OBJECT
public:
    explicit FormMasukkanPassword(QWidget* owner = nullptr);

    // Makes the settings window's "Set Internal Databases" open the gate. Called once at start.
    static void install();
    // Shows the gate modally over `owner`; after a verified password the gate is gone and the
    // pick-list editor is shown modally over `owner`.
    static void showGate(QWidget* owner);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();
    void cmBatal_Click();

private:
    // True when the typed password verifies against a tbLogin row of the shown user name.
    // Throws db::Error when the login database cannot be read.
    bool passwordVerifies() const;
    void refuse();

    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
};

} // namespace core
