#pragma once

#include "core/MainSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace ui {
class ThemedButton;
}

namespace core {

class SettingsTarget;

// The settings window: three tabs of lists and check boxes over the live MainSettings. A
// change is live for every reader at once; OK applies the look to the main window, saves all
// eighteen settings, re-captions and refreshes the main window; Cancel throws the changes away.
class FormPengaturan : public QDialog {
    Q_OBJECT
public:
    explicit FormPengaturan(QWidget* parent = nullptr, SettingsTarget* mainWindow = nullptr);

    void AturKontrol();
    void PengaturanFormIni();
    void PENGATURAN_BAHASA();
    void PengaturanFORM_UTAMA();

    void cmOK_Click();
    void cmBatal_Click();
    void cmBantuan_Click();
    void cmSID_Click();
    // The security settings, in a dialog of their own.
    void cmKeamanan_Click();

private:
    void build();
    void fillList(QComboBox* list, Setting setting);
    QComboBox* list(Setting setting) const;
    QCheckBox* check(Setting setting) const;

    SettingsTarget* main_;
    QTabWidget* tabs_ = nullptr;
    bool loading_ = false;
};

} // namespace core
