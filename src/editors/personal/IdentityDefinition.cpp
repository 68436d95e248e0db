/*
 * Describes the identity editor: twenty rows laid over the twenty-three columns of a record, with
 * its look and its policy. Three small builders make the rows, for plain text, for choice lists
 * and for the one place-and-date row, and each gives its row both a number and a column. The
 * finished array goes into a definition that is built once, at the first call of identityEditor(),
 * and then shared. Form_IDENTITAS_PRIBADI reaches rows by their index here and reads list values
 * by their column, so the two must be changed together.
 */
#include "editors/personal/PersonalDefinitions.h"

namespace editors {
namespace {

const ui::Phrase kHelp[] = {{"IdentitasPribadi.html", "PersonalBiodata.html"}};
// Copied into rows while kRows is being initialised, so it has to stay above that array.
const ui::Phrase kPlus{"+", "+"};

// A text row: the copy and clear buttons of its number, the column it writes, the first line of
// its required-field message.
FieldRow textRow(int number, int column, const char* box, const char* list, const char* label, ui::Phrase caption,
                 ui::Phrase required, RowTool tool = RowTool::None)
{
    // The hint is an empty phrase in every row, which matches the policy's Hints::None.
    FieldRow row = numberedRow({.box = box,
                                .list = list,
                                .label = label,
                                .caption = caption,
                                .hint = {"", ""},
                                .required = required,
                                .tool = tool},
                               number);
    // Set apart from the row number because the two part ways after the date row: row 6, the job,
    // writes column 9.
    row.column = column;
    return row;
}

// A list row: copy and clear are there but never work; "+" adds an entry to its pick-list.
FieldRow pickRow(int number, int column, const char* box, const char* label, ui::Phrase caption,
                 const char* plus = nullptr)
{
    // The box name is that of the combo box itself, and there is no past-values list. The required
    // message holds null pointers, not empty strings, so code that shows such messages must not
    // expect text from a list row.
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
    // The gender row passes no name and gets no "+": its two choices are fixed in the editor and
    // not read from a pick-list table. A new "+" row also needs its own branch in
    // Form_IDENTITAS_PRIBADI::runTool, which does nothing for a row it does not know.
    if (plus) {
        // "+" stands right after its list, which is narrower by its width.
        row.tool = RowTool::Own;
        row.toolName = plus;
        row.toolCaption = kPlus;
        row.toolBesideBox = true;
    }
    return row;
}

// Starts as a text row for the place, then becomes the one row that covers several columns. Column
// 2 holds the place, and the editor reads the parts at column + 1, + 2 and + 3: day in 3, month in
// 4, year in 5. The next row therefore starts at column 6.
FieldRow placeAndDateRow()
{
    FieldRow row = textRow(2, 2, "textTempat", nullptr, "Label3", {"T.T.L", "Place/Date of birth"},
                           {"Silahkan isi tempat dan tanggal lahir Anda!", "Please write the place and your born day!"},
                           RowTool::SetDate);
    row.kind = RowKind::PlaceAndDate;
    row.buttonsEnabled = false;
    return row;
}

// The first argument must equal the entry's index, because kDateRow, kGenderRow, kReligionRow,
// kBloodTypeRow and kRelationshipRow in the editor are indexes into this array. Columns equal the
// row number up to row 2 and are three higher from row 3 on, so row 19 writes column 22. Inserting
// a row shifts the numbers after it, the control numbers and those constants. No column may be
// used twice.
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
    // The editor's own resetInputs fits this: it clears each box and sets the input colour, with
    // no hint text put back.
    policy.hints = EditorPolicy::Hints::None;
    return policy;
}

} // namespace

const EditorDefinition& identityEditor()
{
    // Takes kRows directly, since the builders have numbered each row already. No design banner is
    // named, so that member keeps its default.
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

} // namespace editors
