#pragma once

#include "common/GridRef.h"
#include "core/DataCategory.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace search {

// The sort dialog: one column of the current category and a mode (ascending, descending, or
// no change), applied to the manage window's grid. OK sorts and, with "close after sort"
// ticked, hides the dialog, which keeps its choices for the next Sort; Cancel unloads it.
//
// A hidden dialog outlives the manage window: it belongs to the main window and goes with it
// (a log-out closes the main window). It is shown again unchanged as long as the category and
// the user it was loaded for are the current ones; otherwise it is loaded anew, so it never
// offers the columns of another category or the choices of another user.
class FormSorot : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog for the manage window's current category (set-up and colours run).
    FormSorot(core::GridPort& window, QWidget* owner);
    ~FormSorot() override;

    // The manage window's Sort: shows the kept dialog over `window`, or loads one first.
    static void showOver(core::GridPort& window);
    // The dialog kept hidden; null when none is.
    static FormSorot* kept();

    void AturKontrol();
    void PENGATURAN_WARNA();

    // Sorts the grid of the manage window it is shown over; a failure shows the error box and
    // leaves the grid as it was. Then hides the dialog when "close after sort" is ticked.
    void cmOK_Click();
    void cmBatal_Click();

    QComboBox* CmbSorotBerdasarkan() const { return CmbSorotBerdasarkan_; }
    QComboBox* cmbMode() const { return cmbMode_; }
    QCheckBox* cekTutupForm() const { return cekTutupForm_; }

private:
    common::GridRef window_;
    std::optional<core::DataCategory> category_; // loaded for
    QString user_;                               // loaded for
    bool unloaded_ = false;
    QLabel* LabelSorot_ = nullptr;
    QComboBox* CmbSorotBerdasarkan_ = nullptr;
    QComboBox* cmbMode_ = nullptr;
    QCheckBox* cekTutupForm_ = nullptr;
};

} // namespace search
