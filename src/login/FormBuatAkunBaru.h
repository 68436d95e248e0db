#pragma once

#include "common/MenuEntryItems.h"
#include "common/Worker.h"
#include "core/LookupTable.h"
#include "login/Account.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace login {

// The account-creation window: a new user name with its password typed twice, a short
// biography and a secret question with its answer. Save checks the entries, asks, and stores
// the account with its user database; the window then stays open, empty, for a further one.
// The two hashes are made on a worker, so the window stays responsive; Save and Cancel do
// nothing until the account is stored. It is left through its cancel button, or after an
// account was restored from a backup through its menu.
class FormBuatAkunBaru : public QDialog {
    Q_OBJECT
public:
    explicit FormBuatAkunBaru(QWidget* parent = nullptr);

    // Set-up, in the order the window's load runs them.
    void AturKontrol();
    void PENGATURAN_WARNA();
    void PengaturanBahasa();
    // The eleven built-in questions in the interface language, then the stored ones; the
    // first is selected.
    void IsiCMBPertanyaanRahasia();
    // The religions of the shared list in stored order.
    void fillReligionList();
    // The two genders in the interface language.
    void fillGenderList();
    // The captions and the lists that speak in the interface language as it is now, the
    // choices and what was typed kept: the menu's language switch.
    void followLanguage();
    // What the two add dialogs do with a new entry: appends it to the shared list (the secret
    // questions or the religions), refills that list here and selects the first entry of that
    // text. A refused append shows the duplicate box over `dialog`, leaves the list as it was
    // and gives false.
    bool appendListEntry(core::LookupTable::Id table, const QString& text, QWidget* dialog);
    // Empties every text box, the date boxes included; lists and check box stay as they are.
    void KosongkanInput();

    // What the window holds, as the account logic takes it.
    AccountEntry entry() const;
    EntryCaptions captions() const;
    // Both, read afresh at each call: what the summary and the export windows read.
    core::AccountReader reader() const;

    // The commands.
    void cmSimpan_Click();
    void cmVerifikasi_Click();
    void cmBatal_Click();
    void cmReset_Click();
    void cmCustom_Click();
    void dcButton2_Click();
    void cmMenu_Click();
    // An entry a library added to the hidden menu (the restore of a backup, say), over this
    // window; once it made an account the window closes, accepted, so the login window follows.
    // Nothing runs while the account is being stored.
    void runMenuEntry(const core::MenuEntry& entry);
    void menuSDKF_Click();
    // The chain of checks, then the summary window (menuEDT) or the export window captioned
    // for a spreadsheet (menuEDE) or a word-processor file (menuEDW), modal over this window.
    void menuEDT_Click();
    void menuEDE_Click();
    void menuEDW_Click();
    void menuPB_Click();
    void menuKW_Click();

    // The built-in secret questions in a language (0 Indonesian, 1 English), in list order.
    static QStringList builtInQuestions(int language);

    // True from the question's Yes until the account is stored (or refused).
    bool isSaving() const { return worker_.isBusy(); }

private:
    void build();
    QLineEdit* box(const char* name) const;
    // Runs the chain of checks; shows the failed step's boxes and moves the focus. True when
    // every check passed.
    bool passesChecks(const AccountEntry& entry);
    void focusControl(const char* name);
    // The end of Save, once the hashes are made: stores the account and empties the window.
    void storeHashed(const AccountEntry& entry, const AccountHashes& hashes);

    QComboBox* cmbJenisKelamin_ = nullptr;
    QComboBox* cmbAgama_ = nullptr;
    QComboBox* cmbAlamatWebsite_ = nullptr;
    QComboBox* cmbPertanyaanRahasia_ = nullptr;
    QPlainTextEdit* textAlamat_ = nullptr;
    QCheckBox* cekTampilkanPassword_ = nullptr;
    QMenu* menuTersembunyi_ = nullptr;
    common::MenuEntryItems entryItems_;
    common::Worker worker_{this};
};

} // namespace login
