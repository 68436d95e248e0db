#pragma once

#include "core/LookupTable.h"
#include "editors/base/PickListAddDialog.h"
#include "editors/base/RecordEditor.h"
#include "editors/personal/PersonalDefinitions.h"

#include <initializer_list>
#include <vector>

namespace editors {

// The software-registration editor: seven rows, of which the category (row 1) and the licence
// type (row 5) are lists to choose from, filled from two shared pick-lists of the login
// database behind a placeholder item 0 that is never stored. The serial key is a record secret:
// the box holds it in clear, the data layer encrypts it as it is written.
class Form_REGISTRASI_SOFTWARE : public RecordEditor {
    Q_OBJECT
public:
    static constexpr int kCategoryRow = 1;
    static constexpr int kLicenceRow = 5;

    explicit Form_REGISTRASI_SOFTWARE(QWidget* owner);

    // Rebuild a pick-list from its table: the placeholder, then every entry in stored order;
    // the list then shows the first entry (the placeholder when the table is empty). Throws
    // db::Error, the list untouched, when the table cannot be read.
    void IsiCMBKategori();
    void IsiCMBJenisLisensi();

    // The pick-list row that shows a table's entries (kCategoryRow or kLicenceRow).
    static core::LookupTable::Id tableOf(int pickRow);
    // Rebuilds the row's list from its table and chooses the first item of that text (the first
    // entry instead when there is none).
    void refillAndChoose(int pickRow, const QString& text);

protected:
    bool isMissing(int row) const override;
    void afterVerify(bool asked) override;
    void resetInputs() override;
    void toControls(const QStringList& values) override;
    void runTool(int row) override;

private:
    // The entries of the rows' tables, read in one go; throws db::Error when one cannot be read.
    static std::vector<QStringList> readPickLists(std::initializer_list<int> rows);
    // The placeholder and the entries, and the first entry chosen.
    void showEntries(int row, const QStringList& entries);
    // An entry chosen for item 0 (the placeholder): the first entry, when the table has one.
    void leavePlaceholder(int row);
    // The first item from 1 on whose text is `text`, or -1.
    int entryIndex(int row, const QString& text) const;
};

// The add dialog for the editor's pick-list row, owned by the editor; throws when its load fails.
PickListAddDialog* makeSoftwareAddDialog(Form_REGISTRASI_SOFTWARE& editor, int pickRow);

} // namespace editors
