#pragma once

#include "core/DataCategory.h"
#include "core/GridPort.h"
#include "db/Query.h"

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace views {

// The three ways the manage grid can show one column.
enum class GridViewMode { Ascending = 0, Descending = 1, Normal = 2 };

// The query that shows column `position` of the category's table in `mode`: the column alone,
// ordered or in stored order, except "Normal" for personal data, which is the whole table. None
// for a position outside the table. Identifiers come from the program's own column table,
// never from a list's text.
std::optional<db::Query> gridViewQuery(core::DataCategory category, GridViewMode mode, int position);

// The manage grid's column view: a small dialog, modal over the manage window, in which the
// user picks a column of the current category and a mode. OK re-queries the grid as that one
// column, read-only, and turns Edit, Delete, Sort and Search off while the view stands;
// Cancel, or the grid's Refresh and Clear items, give the full grid back. The dialog belongs
// to its manage window: OK with "close after" ticked hides it with its choices, Cancel ends
// it, and it goes when the manage window goes.
class FormFilter : public QDialog {
    Q_OBJECT
public:
    // Shows the manage window's dialog modally, made (and set up) when it has none.
    static void showOver(core::GridPort& window);

    explicit FormFilter(core::GridPort& window);

    void AturKontrol();
    void PENGATURAN_WARNA();

    void cmOK_Click();
    void cmBatal_Click();

    bool isUnloaded() const { return unloaded_; }

private:
    core::GridPort& grid_;
    QLabel* LabelFilter_ = nullptr;
    QComboBox* CMBFilterBerdasarkan_ = nullptr;
    QComboBox* cmbMode_ = nullptr;
    QCheckBox* cekTutupForm_ = nullptr;
    bool unloaded_ = false;
};

} // namespace views
