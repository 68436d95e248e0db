#pragma once

#include "common/Worker.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;

namespace core {

// The gate in front of the pick-list editor: it shows the user who is logged in (the name as
// typed at the login), asks for that user's login password once more and lets the editor open
// only when the password verifies against the user's tbLogin row. The hash is checked on a
// worker, so the gate stays responsive; OK does nothing while a check runs. It stores nothing;
// tries are not counted.
class FormMasukkanPassword : public QDialog {
    Q_OBJECT
public:
    explicit FormMasukkanPassword(QWidget* owner = nullptr);

    // Shows the gate modally over `owner`; after a verified password the gate is gone and the
    // pick-list editor is shown modally over `owner`.
    static void showGate(QWidget* owner);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();
    void cmBatal_Click();

    // True while a typed password is being checked.
    bool isChecking() const { return worker_.isBusy(); }

private:
    // The password hashes of the tbLogin rows of the shown user name. Throws db::Error when
    // the login database cannot be read.
    QStringList storedHashes() const;
    void checked(bool verified);
    void refuse();

    QLineEdit* userName_ = nullptr;
    QLineEdit* password_ = nullptr;
    Worker worker_{this};
};

} // namespace core
