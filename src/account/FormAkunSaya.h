#pragma once

#include "account/AccountDetails.h"
#include "common/Worker.h"
#include "core/LookupTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace account {

// The logged-in account's own window: its user name (shown, not changed: it names the folder),
// its biography with the account window's boxes, pick-lists and checks, and its secret question
// with a new answer typed twice. The login password has its own window. Save writes what changed
// in one transaction of the login database (AccountDetails.h), a new answer hashed on the worker
// as at the account's creation; answer boxes left empty keep the question and the answer as they
// are. A changed real name follows into the main window's caption. What the person typed holds
// off a lock until it is saved or cancelled. "Hapus Akun..." asks for the account's removal.
class FormAkunSaya : public QDialog {
    Q_OBJECT
public:
    // Reads the account's record. Throws db::Error when it cannot be read.
    explicit FormAkunSaya(QWidget* owner);

    // Shows the window modally over `owner` and deletes it once it is closed; a record that
    // cannot be read shows the error box instead.
    static void showWindow(QWidget* owner);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    // What the window holds, as the account's checks take it (the answer in secretAnswer).
    login::AccountEntry entry() const;

    // The checks, then the write; closes the window once it is written.
    void cmSimpan_Click();
    // Empty biography boxes get "-", as in the account window, once the real name is there.
    void cmVerifikasi_Click();
    void cmBatal_Click();
    void cmHapusAkun_Click();
    void cmCustom_Click();
    void dcButton2_Click();

    // True from Save until the change is written (or refused).
    bool isSaving() const { return worker_.isBusy(); }

    void done(int result) override;

private:
    void build();
    QLineEdit* box(const char* name) const;
    void focusControl(const char* name);
    // The biography's checks and the answer's; shows the first failure's boxes. True when all pass.
    bool passesChecks(const login::AccountEntry& entry);
    // The end of Save, once a new answer (if any) is hashed.
    void write(const login::AccountEntry& entry, const QString& answerHash);
    // Selects `text` in `list`, adding it first when the list does not hold it (a value stored in
    // the other language, or before the list had it), so a stored value is shown as it is.
    static void choose(QComboBox* list, const QString& text);
    bool appendListEntry(QComboBox* list, core::LookupTable::Id table, const QString& text, QWidget* dialog);

    AccountOwner owner_;
    AccountDetails stored_;
    // The entries as the window showed them once loaded.
    login::AccountEntry shown_;
    QComboBox* cmbJenisKelamin_ = nullptr;
    QComboBox* cmbAgama_ = nullptr;
    QComboBox* cmbAlamatWebsite_ = nullptr;
    QComboBox* cmbPertanyaanRahasia_ = nullptr;
    QPlainTextEdit* textAlamat_ = nullptr;
    QCheckBox* cekTampilkanJawaban_ = nullptr;
    QLabel* unreadable_ = nullptr;
    common::Worker worker_{this};
};

} // namespace account
