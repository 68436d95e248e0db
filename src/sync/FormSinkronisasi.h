#pragma once

#include "sync/SyncSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace folder_sync {

// The sync settings of this device, opened from the settings window: on or off, the folder a
// sync engine carries between the person's computers, the name other devices know this one by,
// and its id (a new one at the person's asking, for a computer that shares it with another), and
// the session's last sync result. OK checks the folder when sync is on and stores the settings; a
// folder that cannot be taken is told and nothing is stored. Cancel leaves everything as it was.
class FormSinkronisasi : public QDialog {
    Q_OBJECT
public:
    explicit FormSinkronisasi(QWidget* owner);

    // Shows the dialog modally over `owner`; true when its settings were stored.
    static bool showWindow(QWidget* owner);

    void PENGATURAN_BAHASA();
    // Shows the settings held in `settings_` (the name box keeps what is typed there).
    void updateCaptions();

    void cmPilihFolder_Click();
    void cmIdBaru_Click();
    void cmOK_Click();
    void cmBatal_Click();

    const SyncSettings& settings() const { return settings_; }

private:
    SyncSettings settings_;
    QCheckBox* enabled_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* id_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* result_ = nullptr;
    bool newIdMade_ = false;
};

} // namespace folder_sync
