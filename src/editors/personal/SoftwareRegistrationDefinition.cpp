/*
 * Describes the software-registration editor as data: seven rows, one help page per language and a
 * policy, joined in a single definition that is handed out by reference. Category and licence are
 * pick lists; the other five rows are text boxes with a hint and a past-values list. A row's place
 * in the table, its column and the index in its copy and clear names all agree, while label and
 * list names count from one: the serial row is column 4, with cmSalin(4), Label5 and cmbDataLalu5.
 * Moving or inserting a row means renumbering all of these.
 */
#include "editors/personal/PersonalDefinitions.h"

namespace editors {
namespace {

// The pick-list rows' copy and clear buttons exist but do nothing.
const FieldRow kRows[] = {
    {.box = "textNamaSoftware",
     .label = "Label1",
     .caption = {"Nama Software", "Software Name"},
     .hint = {"(Contoh : Veltrano Kestrana)...", "(e.g : Veltrano Kestrana)..."},
     .required = {"Silahkan isi Nama Software!", "Please write the Software Name!"},
     .column = 0,
     .list = "cmbDataLalu1",
     .copy = "cmSalin(0)",
     .clear = "cmHapus(0)"},
    {.kind = RowKind::PickList,
     .box = "cmbKategori",
     .label = "Label2",
     .caption = {"Kategori", "Category"},
     .required = {"Silahkan pili kategori software!", "Please write software categories!"},
     .column = 1,
     .copy = "cmSalin(1)",
     .clear = "cmHapus(1)",
     .tool = RowTool::Own,
     .toolName = "cmTambahKategori",
     .toolCaption = {"+", "+"},
     .buttonsEnabled = false},
    {.box = "TextDeveloper",
     .label = "Label3",
     .caption = {"Developer", "Developer"},
     .hint = {"(Nama Perusahaan/Orang pembuat soft)...", "(Software developer)..."},
     .required = {"Silahkan isi nama developer pembuat sofwtare!", "Please write the developer name!"},
     .column = 2,
     .list = "cmbDataLalu3",
     .copy = "cmSalin(2)",
     .clear = "cmHapus(2)"},
    {.box = "TextUsername",
     .label = "Label4",
     .caption = {"UserName", "UserName"},
     .hint = {"(Username anda pada registrasi soft)...", "(Your username at register the software)..."},
     .required = {"Silahkan isi username anda!", "Please write the username!"},
     .column = 3,
     .list = "cmbDataLalu4",
     .copy = "cmSalin(3)",
     .clear = "cmHapus(3)"},
    {.box = "TextSerialKey",
     .label = "Label5",
     .caption = {"Serial/Key", "Serial/Key"},
     .hint = {"(Nomor serial/key saat anda registrasi soft)...", "(your serial or key as register the soft)..."},
     .required = {"Silahkan isi serial atau key saat anda registrasi software!",
                  "Please write the serial or key at register the software!"},
     .column = 4,
     .list = "cmbDataLalu5",
     .copy = "cmSalin(4)",
     .clear = "cmHapus(4)"},
    {.kind = RowKind::PickList,
     .box = "cmbJenisLisensi",
     .label = "Label6",
     .caption = {"Jenis Lisensi", "License"},
     .required = {"Silahkan pilih jenis lisensi dari software!", "Please choose the license of software!"},
     .column = 5,
     .copy = "cmSalin(5)",
     .clear = "cmHapus(5)",
     .tool = RowTool::Own,
     .toolName = "cmTambahJenisLisensi",
     .toolCaption = {"+", "+"},
     .buttonsEnabled = false},
    {.box = "textKeterangan",
     .label = "Label7",
     .caption = {"Keterangan", "Decsription"},
     .hint = {"(Tambahkan keterangan lain)...", "(Add the other description)..."},
     .required = {"Silahkan isi keterangan tambahan (jika ada)", "Please write the other descriptions"},
     .column = 6,
     .list = "cmbDataLalu7",
     .copy = "cmSalin(6)",
     .clear = "cmHapus(6)"},
};

// An array of one, because the look takes a span of phrases. It has static storage, so a span kept
// in the definition stays valid.
constexpr ui::Phrase kHelp[] = {{"SerialSoftware.html", "SoftwareRegistration.html"}};

} // namespace

// The policy comes straight from bothLanguagesPolicy and not through personalDataPolicy, so the
// AfterSaveCommand refill is not set here. Its question is about the software name, which is row 0
// of the table.
const EditorDefinition& softwareRegistrationEditor()
{
    // Static because callers receive a reference that must outlive the call. It is built on the
    // first call and shared by later ones. Designated initialisers have to follow the order in
    // which the members are declared, so a new one cannot simply go at the end.
    static const EditorDefinition definition{
        .category = core::DataCategory::RegistrasiSoftware,
        .windowName = "Form_REGISTRASI_SOFTWARE",
        .look = recordEditorLook(kHelp, EditorFonts::FiveKinds),
        .rows = kRows,
        .policy = bothLanguagesPolicy({{"Nama Software", "software Name?"},
                                       {"Nama Softwae belum terisi, yakin ingin mem-verifikasi?",
                                        "Software Name is Empty!, Are you sure to Verify entry?"}}),
        .boxWidthTwips = 3135,
        .designBanner = "image/BannerRegistrasiSoftware_ID.bmp",
    };
    return definition;
}

} // namespace editors
