#pragma once
// What the windows that show an account's biography and secret question share: the account
// window, where an account is made, and the account's own window, where its biography and
// question change later. The one-line boxes of the biography by name with the entry's field each
// holds, the labels' captions, the accessible names of the inputs that share a label, and the
// pick-lists (genders, website schemes, religions, secret questions).

#include "core/LookupTable.h"
#include "login/Account.h"
#include "ui/Captions.h"

#include <QStringList>
#include <initializer_list>
#include <span>

class QComboBox;
class QGridLayout;
class QWidget;

namespace login {

// A one-line box, by its objectName, and the entry's field it holds.
struct EntryBox {
    const char* name;
    QString AccountEntry::*field;
};
// The biography's one-line boxes in reading order, from the real name to the relationship status
// (the address is a box of many lines of its own, "textAlamat").
std::span<const EntryBox> biographyBoxes();

// The captions of the biography's labels, from the real name's "Label1" to the relationship
// status's "label22", of the button that adds a religion ("dcButton2") and of the secret
// question's label ("Label35").
std::span<const ui::Caption> biographyCaptions();

// The biography's controls in reading order, which Tab follows.
std::span<const char* const> biographyTabOrder();
// The controls of `window` by these names, part after part.
QList<QWidget*> controlsNamed(QWidget* window, std::initializer_list<std::span<const char* const>> parts);

// The day, month and year boxes and the website's address share a label with the input before
// them: each is named for a screen reader by that label and what it holds, in `language`.
void nameSecondInputs(QWidget* window, int language);

// label ":" inputs, one row of a frame's grid; the label names the first input.
void addFieldRow(QGridLayout* grid, const char* label, std::initializer_list<QWidget*> inputs);
// A list that only offers its entries (nothing typed into it).
QComboBox* pickList(const char* name);

// The two genders in the interface language.
void fillGenderList(QComboBox* list);
// The website schemes, "http://" first.
void fillWebSchemeList(QComboBox* list);
// The religions of the shared list in stored order; a list that cannot be read shows the error
// box over `window` and stays as far as it got.
void fillReligionList(QComboBox* list, QWidget* window);
// The built-in secret questions in the interface language, then the stored ones, the first
// selected; as the religions when the stored ones cannot be read.
void fillQuestionList(QComboBox* list, QWidget* window);

// What the two add dialogs (FormAgamaAnda, FormPertanyaanRahasiaCustom) do with a new entry:
// appends it to the shared list `table` (the secret questions or the religions), fills `list`
// again as above and selects the first entry of that text. A refused append shows the duplicate
// box over `dialog`, leaves the list as it was and gives false.
bool appendListEntry(QComboBox* list, core::LookupTable::Id table, const QString& text, QWidget* window,
                     QWidget* dialog);

// The built-in secret questions in a language (0 Indonesian, 1 English), in list order.
QStringList builtInQuestions(int language);

} // namespace login
