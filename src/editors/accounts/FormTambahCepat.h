#pragma once
// Quick Add: one small window that stores a web account with the few fields a new login needs:
// its category (the five web ones, the social network first), the site's name, its address, the
// user name, the password (a generated one offered from the generator's settings, the strength
// meter beside it) and an optional two-factor secret (an otpauth:// address or a bare Base32
// secret, read as the 2FA dialog reads it). Enter saves, through editors::addRecord: the
// category's other rows become "-" as the editor's Verify fills them, a required row left empty
// is refused with the editor's own message and nothing is written, and the secret is kept in the
// record's own transaction. After a save the main window lists the record when it shows that
// category, and the window closes. What is typed holds off a lock until the window goes, as an
// editor's typing does.

#include "core/DataCategory.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace editors {

class FormTambahCepat : public QDialog {
    Q_OBJECT
public:
    explicit FormTambahCepat(QWidget* owner);
    ~FormTambahCepat() override;

    // Opens the window over the window in front (a modal window takes no other window's input).
    static void openOver(QWidget* mainWindow);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    core::DataCategory category() const;
    // Writes the record; a refusal says why in a box and writes nothing.
    void cmSimpan_Click();
    // A new password from the generator's settings into the password box.
    void cmBuatPassword_Click();

private:
    void categoryChanged();

    QComboBox* category_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* secret_ = nullptr;
};

} // namespace editors
