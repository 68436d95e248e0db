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

const ui::Phrase kHelp[] = {{"IdentitasPribadi.html", "PersonalBiodata.html"}};
const ui::Phrase kPlus{"+", "+"};
const ui::Phrase kGenders[] = {{"Pria / Male", "Pria / Male"}, {"Wanita / Female", "Wanita / Female"}};

// A text row: the copy and clear buttons of its number, the column it writes, the first line of
// its required-field message.
FieldRow textRow(int number, int column, const char* box, const char* list, const char* label, ui::Phrase caption,
                 ui::Phrase required, RowTool tool = RowTool::None)
{
    FieldRow row = numberedRow({.box = box,
                                .list = list,
                                .label = label,
                                .caption = caption,
                                .hint = {"", ""},
                                .required = required,
                                .tool = tool},
                               number);
    row.column = column;
    return row;
}

// A list row: copy and clear are there but never work; "+" adds an entry to its pick-list.
FieldRow pickRow(int number, int column, const char* box, const char* label, ui::Phrase caption,
                 const char* plus = nullptr)
{
    FieldRow row = numberedRow({.box = box,
                                .list = nullptr,
                                .label = label,
                                .caption = caption,
                                .hint = {"", ""},
                                .required = {nullptr, nullptr}},
                               number);
    row.kind = RowKind::PickList;
    row.column = column;
    row.buttonsEnabled = false;
    if (plus) {
        // "+" stands right after its list, which is narrower by its width.
        row.tool = RowTool::Own;
        row.toolName = plus;
        row.toolCaption = kPlus;
        row.toolBesideBox = true;
    }
    return row;
}

FieldRow placeAndDateRow()
{
    FieldRow row = textRow(2, 2, "textTempat", nullptr, "Label3", {"T.T.L", "Place/Date of birth"},
                           {"Silahkan isi tempat dan tanggal lahir Anda!", "Please write the place and your born day!"},
                           RowTool::SetDate);
    row.kind = RowKind::PlaceAndDate;
    row.buttonsEnabled = false;
    return row;
}

const FieldRow kRows[] = {
    textRow(0, 0, "textNamaLengkap", "cmbDataLalu1", "Label1", {"Nama Lengkap", "Full Name"},
            {"Silahkan isi Nama Lengkap Anda!", "Please write the your name!"}),
    textRow(1, 1, "textNamaPanggilan", "cmbDataLalu2", "Label2", {"Nama Panggilan", "Cool Name"},
            {"Silahkan isi Nama Panggilan Anda!", "Please write the your cool name!"}),
    placeAndDateRow(),
    pickRow(3, 6, "cmbJenisKelamin", "Label4", {"Jenis Kelamin", "Gender"}),
    pickRow(4, 7, "cmbAgama", "Label5", {"Agama", "Religion"}, "cmTambahDataAgama"),
    pickRow(5, 8, "cmbGolonganDarah", "Label6", {"Golongan Darah", "Blood Type"}, "cmTambahDataGolonganDarah"),
    textRow(6, 9, "textPekerjaan", "cmbDataLalu7", "Label7", {"Pekerjaan", "Jobs"},
            {"Silahkan isi apa pekerjaan Anda sehari2!", "Please write the your jobs!"}),
    textRow(7, 10, "textAlamatRumah", "cmbDataLalu8", "Label8", {"Alamat Rumah", "Home Address"},
            {"Silahkan isi pertanyaan Alamat rumah Anda!", "Please write the your address!"}),
    textRow(8, 11, "textAlamatEmail", "cmbDataLalu9", "Label9", {"Alamat E-Mail", "E-Mail Address"},
            {"Silahkan isi alamat email Anda ", "Please write the your email address!"}, RowTool::GoMail),
    textRow(9, 12, "textAlamatWebsite", "cmbDataLalu10", "Label10", {"Alamat Website", "Web Address"},
            {"Silahkan isi alamat website Anda!", "Please write your website address!"}, RowTool::GoUrl),
    textRow(10, 13, "textNomorTelepon", "cmbDataLalu11", "Label11", {"Nomor Telepon", "Phone Number"},
            {"Silahkan isi nomor telepon Anda!", "Please write your phone number!"}),
    textRow(11, 14, "textKotaAsal", "cmbDataLalu12", "Label12", {"Kota Asal", "Hometown"},
            {"Silahkan nama kota asal Anda!", "Please write the your home town"}),
    textRow(12, 15, "textKotaSekarang", "cmbDataLalu13", "Label13", {"Kota Sekarang", "City Now"},
            {"Silahkan isi nama kota tempat tinggal Anda saat ini", "Please write the name of your town at this time"}),
    textRow(13, 16, "textKodePos", "cmbDataLalu14", "Label14", {"Kode Pos", "ZIP Code"},
            {"Silahkan isi kode pos tempat tinggal Anda", "Please write the your ZIP/postal code"}),
    textRow(14, 17, "textProvinsi", "cmbDataLalu15", "Label15", {"Provinsi", "Province"},
            {"Silahkan isi nama provinsi tempat tinggal Anda saat ini",
             "Please write the name of your state at this time"}),
    textRow(15, 18, "textKewargaNegaraan", "cmbDataLalu16", "Label16", {"Kewarganegaraan", "Citizenship"},
            {"Silahkan isi nama negara tempat tinggal Anda", "Please write the name of your Citizenship"}),
    textRow(16, 19, "textStatusPendidikan", "cmbDataLalu17", "Label17", {"Status Pendidikan", "Educational Status"},
            {"Silahkan isi Status Pendidikan", "Please write the name of your Educational Status"}),
    pickRow(17, 20, "cmbStatusHubungan", "Label18", {"Status Hubungan", "Relationship Status"},
            "cmTambahDataStatusHubungan"),
    textRow(18, 21, "textHobby", "cmbDataLalu19", "Label19", {"Hobby", "Hobby"},
            {"Silahkan isi Hobby Anda", "Please write the name of your your hobby"}),
    textRow(19, 22, "textKeterangan", "cmbDataLalu20", "Label20", {"Keterangan", "Description"},
            {"Silahkan isi Keterangan lain", "Please write the other description"}),
};

// The frame's policy without hints: the boxes are always black and count as empty only when
// empty, so Clear always empties and focuses and Verify looks at emptiness alone.
EditorPolicy identityPolicy()
{
    EditorPolicy policy = bothLanguagesPolicy({{"Nama Lengkap", "Full Name?"},
                                               {"Nama Lengkap belum terisi, yakin ingin mem-verifikasi?",
                                                "Full Name is Empty!, Are you sure to Verify entry?"}});
    policy.hints = EditorPolicy::Hints::None;
    return policy;
}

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

const EditorDefinition& identityEditor()
{
    static const EditorDefinition definition{
        .category = core::DataCategory::IdentitasPribadi,
        .windowName = "Form_IDENTITAS_PRIBADI",
        .look = recordEditorLook(kHelp, EditorFonts::FiveKinds),
        .rows = kRows,
        .policy = identityPolicy(),
        .boxWidthTwips = 2895,
    };
    return definition;
}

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
