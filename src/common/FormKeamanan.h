#pragma once

#include "core/SecuritySettings.h"
#include "ui/Captions.h"

#include <QDialog>
#include <span>

class QCheckBox;
class QKeySequenceEdit;
class QSpinBox;

namespace common {

// Says that the settings file could not be written, naming its folder (the settings window and
// this dialog).
void ShowSettingsNotSavedBox(QWidget* parent);

// The generator's options, captioned alike wherever they are offered (this dialog's defaults and
// the generator window): the check boxes and the length box by the names of their settings.
std::span<const ui::Caption> generatorOptionCaptions();
// What a generator offers when no kind is chosen.
ui::Phrase noGeneratorKindMessage();

// The security settings, opened from the settings window: how long a copied secret stays on
// the clipboard, when the program locks, how long a deleted record stays in the bin, and the
// generator's defaults, and, where auto-type is installed, its global shortcut's key (or why the
// desktop has none). OK checks and saves the section whole; a choice that cannot be taken or
// stored is told and the dialog stays open with it. Cancel changes nothing.
class FormKeamanan : public QDialog {
    Q_OBJECT
public:
    explicit FormKeamanan(QWidget* parent = nullptr);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    void AmbilPengaturan();

    void cmOK_Click();
    void cmBatal_Click();

private:
    QSpinBox* spin(core::Security setting) const;
    QCheckBox* check(core::Security setting) const;
    // The global shortcut's key, where auto-type is installed; null elsewhere.
    QKeySequenceEdit* shortcutEdit() const;
};

} // namespace common
