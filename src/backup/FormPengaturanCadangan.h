#pragma once

#include "backup/AutoBackup.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace backup {

// The automatic backup's settings: on or off, the folder (the user's own backup folder unless
// another is chosen) and how many backups stay. OK stores them; Cancel leaves them as they were.
class FormPengaturanCadangan : public QDialog {
    Q_OBJECT
public:
    explicit FormPengaturanCadangan(QWidget* owner);

    static void showWindow(QWidget* owner);

    void PENGATURAN_BAHASA();
    // Shows the settings held in `settings_`.
    void updateCaptions();

    void cmPilihFolder_Click();
    void cmFolderBawaan_Click();
    void cmOK_Click();
    void cmBatal_Click();

    const BackupSettings& settings() const { return settings_; }

private:
    BackupSettings settings_;
    QCheckBox* automatic_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QSpinBox* keep_ = nullptr;
};

} // namespace backup
