#pragma once

#include "editors/base/PickListAddDialog.h"
#include "editors/base/RecordEditor.h"
#include "editors/personal/PersonalDefinitions.h"

class QComboBox;

namespace editors {

// The three dialogs that add a religion, a blood type or a relationship status to the shared
// pick-lists from the identity editor.
const PickListAddDefinition& religionAddDialog();
const PickListAddDefinition& bloodTypeAddDialog();
const PickListAddDefinition& relationshipAddDialog();

// The identity editor: twenty rows over the twenty-three columns of a personal-identity record,
// without hints. Its place-and-date row stores the day without and the month with a leading
// zero; gender, religion, blood type and relationship status are chosen from lists, the last
// three from the shared pick-lists, each with a "+" that adds an entry. Reset empties the boxes
// and leaves the seven lists as they stand.
class Form_IDENTITAS_PRIBADI : public RecordEditor {
    Q_OBJECT
public:
    // Throws when the load fails (a pick-list or the editor's table cannot be read).
    explicit Form_IDENTITAS_PRIBADI(QWidget* owner);

    // Refill one pick-list from the login database and choose its first entry.
    void IsiCMBAgama();
    void IsiCMBGolonganDarah();
    void IsiCMBStatusHubungan();

    void cmTambahDataAgama_Click();
    void cmTambahDataGolonganDarah_Click();
    void cmTambahDataStatusHubungan_Click();

    void updateCaptions() override;

    // The rows of the lists (tests and the add dialogs find them by these).
    static constexpr int kDateRow = 2;
    static constexpr int kGenderRow = 3;
    static constexpr int kReligionRow = 4;
    static constexpr int kBloodTypeRow = 5;
    static constexpr int kRelationshipRow = 17;

protected:
    void resetInputs() override;
    void toControls(const QStringList& values) override;
    void runTool(int row) override;

private:
    void fillPickList(int row, core::LookupTable::Id table);
    void openAddDialog(int row, const PickListAddDefinition& dialog);
};

} // namespace editors
