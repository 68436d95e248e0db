#pragma once

#include "core/WindowHooks.h"
#include "guard/PasswordGenerator.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace guard {

class StrengthMeter;

// The password generator: a fresh password for the options shown (the security settings'
// defaults at first), its entropy in bits and its strength. Every change of an option draws
// again. Its second kind, "Frasa" / "Passphrase", draws words instead of characters (the words,
// separator, capitals, digit and list of PassphraseSettings, which the window saves as they
// change); characters stay the kind a first run opens on. "Use" hands the password to the box the window was opened from and closes; "Copy"
// copies it as a secret (cleared after the set time); "Generate" draws again.
class FormPembuatPassword : public QDialog {
    Q_OBJECT
public:
    // Without `use` (opened from a menu) the window has no "Use".
    explicit FormPembuatPassword(QWidget* owner = nullptr, core::WindowHooks::PasswordUse use = {});

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    GeneratorOptions options() const;
    bool isPassphraseKind() const;
    PassphraseSettings passphraseSettings() const;
    QString password() const;

    void cmBuat_Click();
    void cmPakai_Click();
    void cmSalin_Click();
    void cmTutup_Click();

private:
    QCheckBox* check(CharKind kind) const;
    QWidget* makePassphraseOptions(const PassphraseSettings& saved);
    void passphraseChanged();
    void updateEntropy();

    core::WindowHooks::PasswordUse use_;
    QLineEdit* password_ = nullptr;
    QLabel* entropy_ = nullptr;
    QSpinBox* length_ = nullptr;
    QCheckBox* lookAlikes_ = nullptr;
    QRadioButton* phraseKind_ = nullptr;
    QStackedWidget* kindOptions_ = nullptr;
    QSpinBox* words_ = nullptr;
    QLineEdit* separator_ = nullptr;
    QCheckBox* capital_ = nullptr;
    QCheckBox* digit_ = nullptr;
    QComboBox* list_ = nullptr;
    StrengthMeter* meter_ = nullptr;
};

} // namespace guard
