#pragma once

#include "db/RecordPast.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace bin {

// The bin: the logged-in account's deleted records, the newest deletion first, each with its
// category, its name and when it was deleted. Restore puts the selected record back into its
// category with its id (refused, and said so, when the category holds the same record again);
// Delete Permanently removes it for good after a question. Both write on the session's
// connection.
class FormDataTerhapus : public QDialog {
    Q_OBJECT
public:
    explicit FormDataTerhapus(QWidget* owner);
    ~FormDataTerhapus() override;

    // Shows the window modally over `owner` and deletes it once it is closed.
    static void showWindow(QWidget* owner);

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    // Reads the bin again and lists it. Throws db::Error; the list is then empty.
    void IsiDaftar();

    void cmPulihkan_Click();
    void cmHapusPermanen_Click();
    void cmTutup_Click();

    const std::vector<db::BinEntry>& entries() const { return entries_; }

private:
    // The list's columns, captioned in the interface language.
    QList<ui::RowListModel::Column> listColumns();
    // The entry the list's selection stands on, or null.
    const db::BinEntry* selected() const;
    // The count, the note of the last command and the buttons, from the members.
    void updateCaptions();
    // What follows a restore that was written: the history, the main window's list and this
    // window's list; what failed of them is told as such, the restore as done.
    void afterRestore(const db::BinEntry& restored);

    std::vector<db::BinEntry> entries_;
    QTableView* list_ = nullptr;
    ui::RowListModel* model_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* delete_ = nullptr;
    // The note of the last command, kept as its phrase and values so it follows a language switch.
    struct Note {
        ui::Phrase phrase{"", ""};
        QString name;
        QString table;
    };
    Note note_;
};

} // namespace bin
