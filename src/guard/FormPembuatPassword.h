#pragma once

#include "core/WindowHooks.h"
#include "guard/PasswordGenerator.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace guard {

class StrengthMeter;

// The password generator: a fresh password for the options shown (the security settings'
// defaults at first), its entropy in bits and its strength. Every change of an option draws
// again. "Use" hands the password to the box the window was opened from and closes; "Copy"
// copies it as a secret (cleared after the set time); "Generate" draws again.
class FormPembuatPassword : public QDialog {
    Q_OBJECT
public:
    // Without `use` (opened from a menu) the window has no "Use".
    explicit FormPembuatPassword(QWidget* owner = nullptr, core::WindowHooks::PasswordUse use = {});

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    GeneratorOptions options() const;
    QString password() const;

    void cmBuat_Click();
    void cmPakai_Click();
    void cmSalin_Click();
    void cmTutup_Click();

private:
    QCheckBox* check(CharKind kind) const;
    void updateEntropy();

    core::WindowHooks::PasswordUse use_;
    QLineEdit* password_ = nullptr;
    QLabel* entropy_ = nullptr;
    QSpinBox* length_ = nullptr;
    QCheckBox* lookAlikes_ = nullptr;
    StrengthMeter* meter_ = nullptr;
};

} // namespace guard
