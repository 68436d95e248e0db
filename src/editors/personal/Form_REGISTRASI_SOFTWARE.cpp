#include "editors/personal/Form_REGISTRASI_SOFTWARE.h"

#include "common/Guarded.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "editors/personal/FormTambahCMBPada_RegistrasiSoftware.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

namespace editors {
namespace {

using Id = core::LookupTable::Id;

const ui::Phrase kCategoryPlaceholder{"(Pilih Kategori)...", "(Choose Category)..."};
const ui::Phrase kLicencePlaceholder{"(Pilih Jenis Lisensi)...", "(Choose License)..."};
const ui::Phrase kListsUnread{"Daftar kategori dan jenis lisensi tidak dapat dimuat ulang",
                              "The category and licence lists could not be reloaded"};

} // namespace

Form_REGISTRASI_SOFTWARE::Form_REGISTRASI_SOFTWARE(QWidget* owner) : RecordEditor(softwareRegistrationEditor(), owner)
{
    // Item 0 is never a choice while the table has an entry, whoever chose it.
    for (int row : {kCategoryRow, kLicenceRow})
        connect(pickList(row), &QComboBox::currentIndexChanged, this, [this, row](int item) {
            if (item == 0)
                leavePlaceholder(row);
        });
    // The load ran the base's reset; the pick-lists are read now that this editor exists.
    KosongkanTextBox();
}

core::LookupTable::Id Form_REGISTRASI_SOFTWARE::tableOf(int pickRow)
{
    return pickRow == kLicenceRow ? Id::tbJenisLisensi : Id::tbKategoriSoftware;
}

void Form_REGISTRASI_SOFTWARE::IsiCMBKategori()
{
    showEntries(kCategoryRow, readPickLists({kCategoryRow}).front());
}

void Form_REGISTRASI_SOFTWARE::IsiCMBJenisLisensi()
{
    showEntries(kLicenceRow, readPickLists({kLicenceRow}).front());
}

std::vector<QStringList> Form_REGISTRASI_SOFTWARE::readPickLists(std::initializer_list<int> rows)
{
    // One opening of the login database for all of them: a database that another program
    // holds is waited for once and fails once.
    core::OpenLoginDatabase();
    std::vector<QStringList> lists;
    for (int row : rows) {
        QStringList texts;
        for (const core::LookupTable::Entry& entry :
             core::LookupTable::of(tableOf(row)).entries(core::LoginConnection()))
            texts << entry.text;
        lists.push_back(texts);
    }
    return lists;
}

void Form_REGISTRASI_SOFTWARE::showEntries(int row, const QStringList& entries)
{
    QComboBox* list = pickList(row);
    {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem((row == kLicenceRow ? kLicencePlaceholder : kCategoryPlaceholder).in(core::UiLanguage()));
        list->addItems(entries);
        list->setCurrentIndex(0);
    }
    leavePlaceholder(row);
}

void Form_REGISTRASI_SOFTWARE::leavePlaceholder(int row)
{
    QComboBox* list = pickList(row);
    if (list->currentIndex() == 0 && list->count() > 1)
        list->setCurrentIndex(1);
}

int Form_REGISTRASI_SOFTWARE::entryIndex(int row, const QString& text) const
{
    const QComboBox* list = pickList(row);
    for (int item = 1; item < list->count(); ++item)
        if (list->itemText(item) == text)
            return item;
    return -1;
}

void Form_REGISTRASI_SOFTWARE::refillAndChoose(int pickRow, const QString& text)
{
    // Throws before the list is touched when the table cannot be read: the list keeps its
    // entries and the one chosen.
    showEntries(pickRow, readPickLists({pickRow}).front());
    if (const int item = entryIndex(pickRow, text); item > 0)
        pickList(pickRow)->setCurrentIndex(item);
}

bool Form_REGISTRASI_SOFTWARE::isMissing(int row) const
{
    if (row == kCategoryRow || row == kLicenceRow)
        return pickList(row)->currentIndex() <= 0;
    return RecordEditor::isMissing(row);
}

void Form_REGISTRASI_SOFTWARE::afterVerify(bool /*asked*/)
{
    // Both lists on their entry "-"; a list without one keeps its choice.
    for (int row : {kCategoryRow, kLicenceRow})
        if (const int item = entryIndex(row, QStringLiteral("-")); item > 0)
            pickList(row)->setCurrentIndex(item);
}

void Form_REGISTRASI_SOFTWARE::resetInputs()
{
    RecordEditor::resetInputs();
    // Both lists from one read. A list that could not be read keeps its entries (a new editor's
    // shows its placeholder): the failure is shown once, or, after a stored save, told with it.
    std::vector<QStringList> read;
    common::guarded(this, [&] {
        runBesideSave(kListsUnread, [&] { read = readPickLists({kCategoryRow, kLicenceRow}); });
    });
    for (int row : {kCategoryRow, kLicenceRow}) {
        if (!read.empty())
            showEntries(row, read[row == kCategoryRow ? 0 : 1]);
        else if (pickList(row)->count() == 0)
            showEntries(row, {});
    }
}

void Form_REGISTRASI_SOFTWARE::toControls(const QStringList& values)
{
    RecordEditor::toControls(values);
    // A stored entry that its pick-list no longer holds is offered all the same, so that the
    // record is shown as it is and an unchanged save writes it back.
    for (int row : {kCategoryRow, kLicenceRow}) {
        const QString stored = values.value(rowDefinition(row).column);
        int item = entryIndex(row, stored);
        if (item < 0) {
            pickList(row)->addItem(stored);
            item = pickList(row)->count() - 1;
        }
        pickList(row)->setCurrentIndex(item);
    }
}

void Form_REGISTRASI_SOFTWARE::runTool(int row)
{
    common::guarded(this, [&] {
        const std::unique_ptr<PickListAddDialog> dialog(makeSoftwareAddDialog(*this, row));
        dialog->exec();
    });
}

PickListAddDialog* makeSoftwareAddDialog(Form_REGISTRASI_SOFTWARE& editor, int pickRow)
{
    const bool licence = pickRow == Form_REGISTRASI_SOFTWARE::kLicenceRow;
    return new PickListAddDialog(licence ? softwareLicenceAddDialog() : softwareCategoryAddDialog(), &editor,
                                 [&editor, pickRow](const QString& entry) { editor.refillAndChoose(pickRow, entry); });
}

} // namespace editors
