#pragma once

#include "core/MainSettings.h"
#include "ui/Captions.h"

#include <QDialog>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QTabWidget;

namespace ui {
class ThemedButton;
}

namespace core {
class SettingsTarget;
} // namespace core

namespace common {

// The settings window: three tabs of lists and check boxes over the live MainSettings. A
// change is live for every reader at once; OK applies the look to the main window, saves all
// eighteen settings, re-captions and refreshes the main window; Cancel throws the changes away.
// Beside "Keamanan..." stand the buttons of the settings pages libraries add (core::MenuEntry of
// MenuWindow::Settings), each opening its page over this window.
class FormPengaturan : public QDialog {
    Q_OBJECT
public:
    explicit FormPengaturan(QWidget* parent = nullptr, core::SettingsTarget* mainWindow = nullptr);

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
    // The buttons of the libraries' settings entries, added to `row`.
    void addEntryButtons(QHBoxLayout* row);
    void fillList(QComboBox* list, core::Setting setting);
    QComboBox* list(core::Setting setting) const;
    QCheckBox* check(core::Setting setting) const;

    core::SettingsTarget* main_;
    QTabWidget* tabs_ = nullptr;
    bool loading_ = false;
    // Each entry's button and its caption; the buttons are children of the window.
    std::vector<std::pair<ui::ThemedButton*, ui::Phrase>> entryButtons_;
};

} // namespace common
