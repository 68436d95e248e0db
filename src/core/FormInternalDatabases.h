#pragma once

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

namespace core {

// How the pick-list editor shows one of the six shared pick-lists, in the order of its table
// list: the list's name, the width of the grid's first column, and the input dialog's caption
// and prompt for a new entry and for a rename.
struct PickListView {
    LookupTable::Id table;
    ui::Phrase listName;
    int firstColumnTwips;
    ui::Phrase newCaption;
    ui::Phrase newPrompt;
    ui::Phrase editCaption;
    ui::Phrase editPrompt;
};

// Places a window in the middle of its screen.
void centreOnScreen(QWidget* window);

// The editor of the six shared pick-lists: choose a table, see its rows in a read-only grid, add,
// rename and delete entries, show the table's counts. Every write goes through LookupTable on
// the connection the grid reads, and is followed by a fresh read that stands on the first row.
class FormInternalDatabases : public QDialog {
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

    // What the input dialog works on.
    const PickListView& chosenTable() const;
    QString chosenTableName() const; // the table list's text
    // Entry_Text of the current row; none when no row is current.
    std::optional<QString> currentEntryText() const;
    // Append an entry, or give the current row a new text (it moves to the end); then the grid
    // reads the table again. Throw db::Error when the database refuses (a failed rename keeps
    // the old entry). Renaming without a current row changes nothing and gives false.
    void appendEntry(const QString& text);
    bool renameCurrent(const QString& text);

private:
    void build();
    const LookupTable& table() const;
    void reread();

    db::Database login_; // the connection the grid reads and the writes go to
    db::Recordset rows_;
    db::RecordsetModel* model_ = nullptr;
    QComboBox* tables_ = nullptr;
    QTableView* grid_ = nullptr;
};

} // namespace core
