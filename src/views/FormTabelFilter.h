#pragma once

#include <QDialog>

class QComboBox;

namespace core {
class MainWindowPort;
}

namespace views {

// The main list's column view: a small window beside the main window, which stays usable,
// that turns the main list into one column of the current personal-data category, every record
// of its table ordered by the text shown, until the window is closed and the main window lists
// the category in full again. Each time the window becomes active its set-up, colours and
// captions run again, so its list of columns follows the category current in the main window;
// with a web account current it hides itself.
class FormTabelFilter : public QDialog {
    Q_OBJECT
public:
    // Shows the window over `main`, modeless; the one already open there is shown again.
    static FormTabelFilter* showOver(core::MainWindowPort& main);

    explicit FormTabelFilter(core::MainWindowPort& main);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    void Form_Activate();

    // Lists the chosen column in the main list; a failure shows the error box over this window.
    void cmLihat_Click();
    // Closes the window and has the main window list its category in full again.
    void cmTutup_Click();

    // True once the window has been closed (it is deleted soon after).
    bool isUnloaded() const { return unloaded_; }

protected:
    bool event(QEvent* event) override;

private:
    core::MainWindowPort& main_;
    QComboBox* cmbFilter_ = nullptr;
    bool unloaded_ = false;
};

} // namespace views
