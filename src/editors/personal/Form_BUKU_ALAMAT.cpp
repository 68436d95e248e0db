/*
 * Describes the address-book editor as data: eleven text rows, a help page per language, the
 * Verify question and the look, gathered into one definition for a record editor to be built from.
 * The table becomes rows through numberedRows during static initialisation, and
 * addressBookEditor() joins rows, look and policy at its first call. Nothing changes after that,
 * so every caller shares the same constant definition.
 */
#include "editors/personal/PersonalDefinitions.h"

namespace editors {
namespace {

// Positional entries: box, past-values list, label, caption, hint, required message, tool; each
// phrase is Indonesian first, then English. A row that leaves the tool out takes the member's
// default. Control numbers run one ahead of the zero-based index: the ZIP row, at index 8, has
// cmbDataLalu9 and Label9.
const NumberedRow kAddressBookRowsTable[] = {
    {"textNamaKontak",
     "cmbDataLalu1",
     "Label1",
     {"Nama Kontak", "Contact Name"},
     {"(Cth : Tarvo Quennel)...", "(Eg : Tarvo Quennel)..."},
     {"Silahkan isi Nama Kontak!", "Please write the Contact Name!"}},
    {"textNamaPanggilan",
     "cmbDataLalu2",
     "Label2",
     {"Nama Panggilan", "Cool Name"},
     {"(Cth : Quorvath)...", "(Eg : Quorvath)..."},
     {"Silahkan isi Nama Panggilan!", "Please write the Cool Name!"}},
    {"textNomorTeleponPribadi",
     "cmbDataLalu3",
     "Label3",
     {"No. Telepon (Pribadi)", "Phone (Private)"},
     {"(Cth : 081234567890)...", "(Eg : 081234567890)..."},
     {"Silahkan isi Nomor Telepon Pribadi Anda!", "Please write your private phone number!"}},
    {"textNomorTeleponRumah",
     "cmbDataLalu4",
     "Label4",
     {"No. Telepon (Rumah)", "Phone (Home)"},
     {"(Cth : 012-345678)...", "(Eg : 012-345678)..."},
     {"Silahkan isi Nomor Telepon Rumah Anda!", "Please write your home phone number!"}},
    {"textNomorTeleponKantor",
     "cmbDataLalu5",
     "Label5",
     {"No. Telepon (Kantor)", "Phone (Office)"},
     {"(Cth : 012-345678)...", "(Eg : 012-345678)..."}, // the home telephone's hint
     {"Silahkan isi Nomor Telepon Kantor Anda!", "Please write your office phone number!"}},
    {"textFax",
     "cmbDataLalu6",
     "Label6",
     {"Fax", "Fax"},
     {"(Cth : (+62 12) 345-6789)...", "(Eg : (+62 12) 345-6789)..."},
     {"Silahkan isi Nomor Fax Pribadi Anda!", "Please write your private fax number!"}},
    {"textAlamatEmail",
     "cmbDataLalu7",
     "Label7",
     {"Alamat E-Mail", "E-Mail Address"},
     {"(Cth : kontak@contoh.co.id)...", "(Eg : contact@example.com)..."},
     {"Silahkan isi alamat email Anda!", "Please write your email address!"},
     RowTool::GoMail},
    {"textWebsite",
     "cmbDataLalu8",
     "Label8",
     {"Website", "Website"},
     {"(Cth : https://www.example.com)...", "(Eg : https://www.example.com)..."},
     {"Silahkan isi alamat website anda!", "Please write your website!"},
     RowTool::GoUrl},
    {"textZIPPostalCode",
     "cmbDataLalu9",
     "Label9",
     {"ZIP/Postal Code", "ZIP/Postal Code"},
     {"(Cth : 20122)...", "(Eg : 20122)..."},
     {"Silahkan isi Nomor ZIP/Postal Code daerah Anda!", "Please write your zip postal code"}},
    {"textAlamatRumah",
     "cmbDataLalu10",
     "Label10",
     {"Alamat Rumah", "Home Address"},
     {"(Alamat Rumah Anda)...", "(Your address)..."},
     {"Silahkan isi Alamat Rumah Anda!", "Please write your home address"}},
    {"textKeterangan",
     "cmbDataLalu11",
     "Label11",
     {"Keterangan", "Description"},
     {"(Keterangan-Keterangan lain)...", "(Others description)..."},
     {"Silahkan isi keterangan tambahan (jika ada)", "Please write the other descriptions"}},
};
const auto kAddressBookRows = numberedRows(kAddressBookRowsTable);

constexpr ui::Phrase kAddressBookHelp[] = {{"BukuAlamat.html", "AddressBook.html"}};

EditorPolicy addressBookPolicy()
{
    // Two phrases, each in both languages: a short one naming the field, then the question for a
    // Verify while the contact name is still empty.
    EditorPolicy policy = bothLanguagesPolicy({{"Nama Kontak", "Contact Name?"},
                                               {"Nama Kontak belum terisi, yakin ingin mem-verifikasi?",
                                                "Contact Name is Empty!, Are you sure to Verify entry?"}});
    // Goes with EditorFonts::ButtonsAndLabels in the definition's look: the past-values lists stay
    // in their design font here, while the birthday editor's wider font pass reaches them.
    policy.listsKeepDesignFont = true;
    return policy;
}

} // namespace

const EditorDefinition& addressBookEditor()
{
    // Designated initialisers must follow the members' declaration order, so a new one goes in at
    // its declared place. Widths are in twips, 15 to a pixel at 96 dpi: 2895 / 15 = 193 pixels.
    static const EditorDefinition definition{
        .category = core::DataCategory::BukuAlamat,
        .windowName = "Form_BUKU_ALAMAT",
        .look = recordEditorLook(kAddressBookHelp, EditorFonts::ButtonsAndLabels),
        .rows = kAddressBookRows,
        .policy = addressBookPolicy(),
        .boxWidthTwips = 2895,
        .designBanner = "image/BannerBukuAlamat_ID.bmp",
    };
    return definition;
}

} // namespace editors
