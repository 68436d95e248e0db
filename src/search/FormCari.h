#pragma once

#include "common/GridRef.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace search {

// The search dialog: one column of the current category and the text to look for. Search
// finds the first record of the manage window's grid, in the grid's order, whose column holds
// exactly that text, makes it the grid's current row and shows it as the settings ask (the
// search-result window, a message box, or the grid alone); then it closes when the settings
// ask for that. Each opening loads the dialog anew.
class FormCari : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog over `window` for its current category; its caption stays "---" until
    // the opener sets one.
    explicit FormCari(core::GridPort& window);
    ~FormCari() override;

    // The manage window's Search: the dialog, captioned `caption` (none: the design caption),
    // modal over `window`.
    static void showOver(core::GridPort& window, const QString& caption);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmBantuan_Click();
    void cmBatal_Click();
    // The search command. A failure of the data layer shows the error box and leaves the grid
    // as it was.
    void cmCari_Click();

    QComboBox* cmbCariBerdasarkan() const { return cmbCariBerdasarkan_; }
    QLineEdit* TextKriteria() const { return TextKriteria_; }

private:
    // Shows the found record (the grid's current one) as the display setting asks.
    void showFound();

    common::GridRef window_;
    QComboBox* cmbCariBerdasarkan_ = nullptr;
    QLineEdit* TextKriteria_ = nullptr;
};

} // namespace search
