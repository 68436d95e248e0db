#include "editors/personal/Form_IDENTITAS_PRIBADI.h"

#include "common/Guarded.h"
#include "core/Connections.h"
#include "db/Schema.h"
#include "platform/SystemInfo.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace editors {
namespace {

using Id = core::LookupTable::Id;

const ui::Phrase kGenders[] = {{"Pria / Male", "Pria / Male"}, {"Wanita / Female", "Wanita / Female"}};

// Chooses the item that reads `text`; a value the list does not hold (a pick-list entry renamed
// since, a day the month no longer has) becomes an extra item of this list, so that it is shown
// and written back as it is stored.
void chooseOrAdd(QComboBox* list, const QString& text)
{
    int item = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item < 0) {
        list->addItem(text);
        item = list->count() - 1;
    }
    list->setCurrentIndex(item);
}

} // namespace

const PickListAddDefinition& religionAddDialog()
{
    static const PickListAddDefinition definition{
        .windowName = "FormTambahAgamaUntukIDP",
        .table = Id::tbAgama,
        .box = "textAgama",
        .title = {"Tambahkan Agama Lain", "Add Other Religion"},
        .prompt = {"Tambahkan Agama Lain : ", "Add Other Religion : "},
        .cancelCaption = {"&Batal", "&Cancel"},
        .emptyMessage = {"Silahkan isi nama Agama Anda.", "Please put in your religi's name"},
        .emptyFocusesBox = true,
        .question = PickListAddDefinition::Question{{"", ""}, {"Apakah Anda yakin?", "Are you sure?"}},
        .boxFontFamily = "Arial",
        .widthTwips = 3480,
        .heightTwips = 1440,
    };
    return definition;
}

const PickListAddDefinition& bloodTypeAddDialog()
{
    static const PickListAddDefinition definition{
        .windowName = "FormTambahGolonganDarah",
        .table = Id::tbGolonganDarah,
        .box = "textGolonganDarah",
        .title = {"Tambah Golongan Darah", "Add New Blood Type"},
        .prompt = {"Tambah Golongan Darah", "Add New Blood Type"},
        .emptyMessage = {"Maaf, input tidak boleh kosong!", "Sorry, value don't empty!"},
        .keepsClose = true,
        .reopensLoginAtLoad = true,
        .boxFontFamily = "Segoe UI",
        .widthTwips = 3720,
        .heightTwips = 1440,
    };
    return definition;
}

const PickListAddDefinition& relationshipAddDialog()
{
    static const PickListAddDefinition definition{
        .windowName = "FormTambahStatusHubungan",
        .table = Id::tbStatusHubungan,
        .box = "TextStatusHubungan",
        .title = {"Tambah Status Hubungan", "Add New Relationship"},
        .prompt = {"Tambah Status Hubungan", "Add New Relationship"},
        .emptyMessage = {"Maaf, input tidak boleh kosong!", "Sorry, value don't empty!"},
        .keepsClose = true,
        .reopensLoginAtLoad = true,
        .boxFontFamily = "Segoe UI",
        .widthTwips = 3705,
        .heightTwips = 1425,
    };
    return definition;
}

Form_IDENTITAS_PRIBADI::Form_IDENTITAS_PRIBADI(QWidget* owner) : RecordEditor(identityEditor(), owner)
{
    // The rest of the set-up, after what the base has made: the three pick-lists, the gender
    // list, the date of birth on day 1 of January of this year, and the boxes empty.
    IsiCMBAgama();
    IsiCMBGolonganDarah();
    IsiCMBStatusHubungan();
    QComboBox* genders = pickList(kGenderRow);
    genders->clear();
    for (const ui::Phrase& gender : kGenders)
        genders->addItem(gender.in(0));
    genders->setCurrentIndex(0);
    setValue(kDateRow, QStringLiteral("01"), 2);
    setValue(kDateRow, QString::number(platform::Clock::now().date().year()), 3);
    setValue(kDateRow, QStringLiteral("1"), 1);
    updateCaptions(); // the base's ran before this editor's own part existed
    KosongkanTextBox();
}

void Form_IDENTITAS_PRIBADI::updateCaptions()
{
    RecordEditor::updateCaptions();
    // Row 2's clear button is a reset in both languages.
    clearButton(kDateRow)->setText(QStringLiteral("&Reset"));
}

void Form_IDENTITAS_PRIBADI::fillPickList(int row, core::LookupTable::Id table)
{
    // The entries are read whole before the list is touched: a read that fails (the login
    // database busy) leaves the list, and the value chosen in it, as they were.
    core::OpenLoginDatabase();
    const QList<core::LookupTable::Entry> entries = core::LookupTable::of(table).entries(core::LoginConnection());
    QComboBox* list = pickList(row);
    list->clear();
    for (const core::LookupTable::Entry& entry : entries)
        list->addItem(entry.text);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void Form_IDENTITAS_PRIBADI::IsiCMBAgama()
{
    fillPickList(kReligionRow, Id::tbAgama);
}

void Form_IDENTITAS_PRIBADI::IsiCMBGolonganDarah()
{
    fillPickList(kBloodTypeRow, Id::tbGolonganDarah);
}

void Form_IDENTITAS_PRIBADI::IsiCMBStatusHubungan()
{
    fillPickList(kRelationshipRow, Id::tbStatusHubungan);
}

void Form_IDENTITAS_PRIBADI::resetInputs()
{
    // The boxes only: every list keeps its choice.
    for (int row = 0; row < rowCount(); ++row)
        if (QLineEdit* box = textBox(row)) {
            ui::limitLength(box, db::kMaxTextLength);
            box->clear();
            setColour(row, InputColour);
        }
}

void Form_IDENTITAS_PRIBADI::toControls(const QStringList& values)
{
    RecordEditor::toControls(values);
    for (int row : {kGenderRow, kReligionRow, kBloodTypeRow, kRelationshipRow})
        chooseOrAdd(pickList(row), values.value(rowDefinition(row).column));
    // Year, month, then day: a new month or year starts the day list again.
    const int first = rowDefinition(kDateRow).column;
    for (int part : {3, 2, 1})
        chooseOrAdd(pickList(kDateRow, part), values.value(first + part));
}

void Form_IDENTITAS_PRIBADI::runTool(int row)
{
    if (row == kReligionRow)
        cmTambahDataAgama_Click();
    else if (row == kBloodTypeRow)
        cmTambahDataGolonganDarah_Click();
    else if (row == kRelationshipRow)
        cmTambahDataStatusHubungan_Click();
}

void Form_IDENTITAS_PRIBADI::cmTambahDataAgama_Click()
{
    openAddDialog(kReligionRow, religionAddDialog());
}

void Form_IDENTITAS_PRIBADI::cmTambahDataGolonganDarah_Click()
{
    openAddDialog(kBloodTypeRow, bloodTypeAddDialog());
}

void Form_IDENTITAS_PRIBADI::cmTambahDataStatusHubungan_Click()
{
    openAddDialog(kRelationshipRow, relationshipAddDialog());
}

void Form_IDENTITAS_PRIBADI::openAddDialog(int row, const PickListAddDefinition& dialog)
{
    const core::LookupTable::Id table = dialog.table;
    common::guarded(this, [&] {
        PickListAddDialog add(dialog, this, [this, row, table](const QString& entry) {
            // The list again from the table, the new entry chosen (the first that reads so).
            fillPickList(row, table);
            chooseOrAdd(pickList(row), entry);
        });
        add.exec();
    });
}

} // namespace editors
