#pragma once

#include "common/FormInputSetInternalDatabases.h"
#include "core/LookupTable.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "ui/Captions.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QTableView;

namespace db {
class RecordsetModel;
}

namespace common {

// How the pick-list editor shows one of the six shared pick-lists, in the order of its table
// list: the list's name, the width of the grid's first column, and the input dialog's caption
// and prompt for a new entry and for a rename.
struct PickListView {
    core::LookupTable::Id table;
    ui::Phrase listName;
    int firstColumnTwips;
    ui::Phrase newCaption;
    ui::Phrase newPrompt;
    ui::Phrase editCaption;
    ui::Phrase editPrompt;
};

// The editor of the six shared pick-lists: choose a table, see its rows in a read-only grid, add,
// rename and delete entries, show the table's counts. Every write goes through LookupTable on
// the connection the grid reads, and is followed by a fresh read that stands on the first row.
class FormInternalDatabases : public QDialog, public PickListEntries {
    Q_OBJECT
public:
    explicit FormInternalDatabases(QWidget* owner = nullptr);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmbNamaTabel_Click();
    void cmBaru_Click();
    void cmEdit_Click();
    void cmHapus_Click();
    void cmPropertis_Click();
    void cmTutup_Click();

    const PickListView& chosenTable() const;
    // What the input dialog works on.
    QWidget* entriesWindow() override { return this; }
    QString chosenTableName() const override;
    std::optional<QString> currentEntryText() const override;
    void appendEntry(const QString& text) override;
    bool renameCurrent(const QString& text) override;

private:
    void build();
    const core::LookupTable& table() const;
    void reread();

    db::Database login_; // the connection the grid reads and the writes go to
    db::Recordset rows_;
    db::RecordsetModel* model_ = nullptr;
    QComboBox* tables_ = nullptr;
    QTableView* grid_ = nullptr;
};

} // namespace common
