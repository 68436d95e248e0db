#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace tray {

// "Baki Sistem": whether the main window's close keeps ktn in the tray (tray/TraySettings.h; off,
// with the reason beside it, on a desktop without a tray) and whether ktn starts at the desktop's
// login (the autostart entry, tray/Autostart.h, read from the file each time the window opens).
// OK writes what changed, the entry first; a failure says why over the window, which stays open
// with the person's choices. Cancel changes nothing.
class FormPengaturanBaki : public QDialog {
    Q_OBJECT
public:
    explicit FormPengaturanBaki(QWidget* owner);

    // Shows the dialog modally over `owner`; true when what was chosen was stored.
    static bool showWindow(QWidget* owner);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();
    void cmBatal_Click();

private:
    QCheckBox* keep_ = nullptr;
    QCheckBox* start_ = nullptr;
    QLabel* noTray_ = nullptr;
    bool started_ = false; // the start at login as the window found it
};

} // namespace tray
