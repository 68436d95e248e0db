#pragma once
// One CategoryDescriptor per category in kCategories (in DataCategory order, kCategoryCount, a
// static_assert on the order) holds everything that differs per category: the button and its group,
// the captions, the table and its columns with their kinds, the sort key, the listing, the password
// column of a web category, the web address column the editor's "Go >" opens, the New menu item,
// title, banner and history texts, the editor's name, which columns tell two imported records
// apart (sameRecord; none named: all), and the open-format file the export writes (openExport,
// exportFile). Everything per category derives from it: the column lists (CategoryColumnList), the
// listing (CategoryListing), the New texts (RecordEditors), hasDateRow, the main window's buttons
// and handlers (one loop), the editor makers (each editor library installs its group's through
// editors::installEditorMakers), the import's same-record columns, the export's files, and the data
// layer's table shapes and secret columns, which core hands down at start with
// installCategoryTables() (db sits below core). The one per-category table outside it is the
// personal categories' column views in src/views/ColumnViewRows.cpp. No switch over DataCategory
// has a default:, so the build (warnings are errors) names every switch a new category is missing
// from: a new category is its value, column table, list table and row here, its editor definition
// with its case in its library's makeEditor, the cases the compiler then asks for
// (views/ColumnViewRows.cpp, tests/editors/tst_editorrows.cpp, tests/views/tst_formtabelfilter.cpp),
// and its schema upgrade step in src/db/Schema.cpp.

#include "platform/Phrase.h"

#include <QString>
#include <iterator>
#include <optional>
#include <span>

namespace core {

// The ten record categories, in the program's order: the index is the one under which the
// start category is stored in the settings, and the place of the category's editor among the
// window hooks.
enum class DataCategory {
    IdentitasPribadi,
    BukuAlamat,
    UlangTahun,
    Agenda,
    RegistrasiSoftware,
    JejaringSosial,
    ElectronicMail,
    ForumInternet,
    FTP,
    Blogging,
};

// Personal data, and web accounts (whose tables hold a Password column).
enum class CategoryGroup { AkunDesktop, AkunWeb };

// What a column of a category's table holds. Every column is stored as text; a secret is stored
// encrypted, and the date picker writes into the date columns (a whole date, or its three parts).
enum class ColumnKind { Text, Secret, Date, Day, Month, Year };

// One column of a category's table, in creation order, with the fixed English label the sort,
// search and one-column-view lists show after its name (the same in both interface languages,
// spellings as the users know them).
struct TableColumn {
    const char* column;
    ColumnKind kind;
    const char* label; // begins with " / "
};

// The file of an open format that the export writes for a category in place of ktn's CSV.
enum class OpenExport { None, ContactCards, BirthdayCalendar, AgendaCalendar };

// One column of the main list: the field it shows (by the query's column name), its header in
// both languages and its width. The identity listing's place and date of birth is one column
// joined from four fields (`field` is null there).
struct ListColumn {
    const char* field;
    platform::Phrase header;
    int widthTwips;
};

// Everything the program knows of one category, in one place: its button on the main window,
// its table, how the main window lists it, and how a new record of it is made.
struct CategoryDescriptor {
    DataCategory category;
    CategoryGroup group;
    const char* button;   // the objectName of the main window's category button
    platform::Phrase caption;   // the button's caption
    platform::Phrase startItem; // the item of the start-category list in the settings window

    const char* table;
    std::span<const TableColumn> columns; // the table's columns in creation order

    // The listing (its queries are built from these, core/CategoryQuery): the sort key, the
    // listing columns (web accounts without their password), the password's column, which the
    // list with the passwords shown adds in its place in the table, and the loader's history texts.
    const char* sortKey;
    std::span<const ListColumn> listColumns;
    ListColumn passwordColumn;
    platform::Phrase listHistory;

    // A new record: the editor (its objectName), the item of the "Baru" menu, the editor's title,
    // its banner picture (a file under the program folder's image/, or null texts: the editor keeps
    // its own) and the history texts of the command.
    const char* editor;
    const char* newMenuItem;
    platform::Phrase newMenuCaption;
    platform::Phrase newTitle;
    platform::Phrase banner;
    platform::Phrase newHistory;

    // Records brought in from a file: the columns that tell whether two records are the same
    // one (none named: all of them).
    std::span<const char* const> sameRecord = {};
    // The export: ktn's CSV (a web category's also in the browsers' layout), or instead the open
    // format's file of this name.
    OpenExport openExport = OpenExport::None;
    const char* exportFile = nullptr;
    // The web address a record keeps (the column the editor's "Go >" opens in the browser), or
    // null where it keeps none.
    const char* webAddress = nullptr;
};

// True when the category's editor has a date row, which the date picker fills.
constexpr bool hasDateRow(const CategoryDescriptor& d)
{
    for (const TableColumn& c : d.columns)
        if (c.kind == ColumnKind::Date || c.kind == ColumnKind::Day)
            return true;
    return false;
}

// The first secret column of a category (a web account's password, a program's serial key), or
// null where it keeps none: the secret Quick Find copies and auto-type types.
constexpr const char* firstSecretColumn(const CategoryDescriptor& d)
{
    for (const TableColumn& c : d.columns)
        if (c.kind == ColumnKind::Secret)
            return c.column;
    return nullptr;
}

namespace category_tables {
using K = ColumnKind;
using L = ListColumn;
inline constexpr TableColumn kIdentitasColumns[] = {
    {"Nama_Lengkap", K::Text, " / Original Name"},
    {"Nama_Panggilan", K::Text, " / Nick Name"},
    {"TempatLahir", K::Text, " / Place Born"},
    {"TanggalLahir", K::Day, " / Date of Born"},
    {"BulanLahir", K::Month, " / Month of Born"},
    {"TahunLahir", K::Year, " / Year of Born"},
    {"Jenis_Kelamin", K::Text, " / Gender"},
    {"Agama", K::Text, " / Religion"},
    {"Golongan_Darah", K::Text, " / Blood Type"},
    {"Pekerjaan", K::Text, " / Jobs"},
    {"Alamat_Rumah", K::Text, " / Home Address"},
    {"E_Mail", K::Text, " / Mail Address"},
    {"Website", K::Text, " / Website"},
    {"Nomor_Telepon", K::Text, " / Phone Number"},
    {"Kota_Asal", K::Text, " / Home Town"},
    {"Kota_Sekarang", K::Text, " / Town is Now"},
    {"Kode_Pos", K::Text, " / ZIP Code"},
    {"Provinsi", K::Text, " / Province"},
    {"Kewarganegaraan", K::Text, " / Citizenship"},
    {"Status_Pendidikan", K::Text, " / Education Status"},
    {"Status_Hubungan", K::Text, " / Relationship Status"},
    {"Hobby", K::Text, " / Hobby"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kBukuAlamatColumns[] = {
    {"Nama_Kontak", K::Text, " / Contact Name"},
    {"Nama_Panggilan", K::Text, " / Nick Name"},
    {"Nomor_Telepon_Pribadi", K::Text, " / Private Phone"},
    {"Nomor_Telepon_Rumah", K::Text, " / Home Phone"},
    {"Nomor_Telepon_Kantor", K::Text, " / Office Phone"},
    {"Fax", K::Text, " / Fax"},
    {"Alamat_EMail", K::Text, " / Mail Address"},
    {"Website", K::Text, " / Website"},
    {"ZIP_Postal_Code", K::Text, " / ZIP Postal Code"},
    {"Alamat_Rumah", K::Text, " / Home Address"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kUlangTahunColumns[] = {
    {"Nama", K::Text, " / Name"},
    {"TTL", K::Date, " / Birthday"},
    {"Keterangan", K::Text, " / Decsription"},
};
inline constexpr TableColumn kAgendaColumns[] = {
    {"Kode_Agenda", K::Text, " / Agenda's Code"},
    {"Nama_Agenda", K::Text, " / Agenda's Name"},
    {"Tema", K::Text, " / Thema"},
    {"Tanggal", K::Date, " / Date"},
    {"Waktu_Mulai", K::Text, " / Starting Time"},
    {"Waktu_Akhir", K::Text, " / Ending Time"},
    {"Tempat", K::Text, " / Place"},
    {"Keterangan_Lain", K::Text, " / Other Decsription"},
};
inline constexpr TableColumn kRegistrasiColumns[] = {
    {"Nama_Software", K::Text, " / Software Name"}, {"Kategori", K::Text, " / Categories Name"},
    {"Developer", K::Text, " / Developer"},         {"Username", K::Text, " / UserName"},
    {"Serial_Key", K::Secret, " / Serial-Key"},     {"Jenis_Lisensi", K::Text, " / License Type"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kJejaringColumns[] = {
    {"Nama_Jejaring", K::Text, " / Social Name"},
    {"Nama_Pengguna", K::Text, " / User Name"},
    {"Alamat_Email", K::Text, " / E_Mail Address"},
    {"Password", K::Secret, " / Password"},
    {"URL", K::Text, " / URL"},
    {"Pemilik_Akun", K::Text, " / Account Owner"},
    {"Tanggal", K::Date, " / Date"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kEmailColumns[] = {
    {"Nama_Server", K::Text, " / Server Name"},
    {"Nama_Pengguna", K::Text, " / User Name"},
    {"Alamat_Email", K::Text, " / E_Mail Address"},
    {"Password", K::Secret, " / Password"},
    {"Pertanyaan_Rahasia", K::Text, " / Security Question"},
    {"Jawaban_Pertanyaan", K::Secret, " / Security Answer"},
    {"URL", K::Text, " / URL"},
    {"Pemilik_Akun", K::Text, " / Account Owner"},
    {"Tanggal", K::Date, " / Date"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kForumColumns[] = {
    {"Nama_Forum", K::Text, " / Forum Name"},
    {"Nama_Pengguna", K::Text, " / User Name"},
    {"Alamat_Email", K::Text, " / E_Mail Address"},
    {"Password", K::Secret, " / Password"},
    {"Posisi", K::Text, " / Position"},
    {"NickName", K::Text, " / NickName"},
    {"URL", K::Text, " / URL"},
    {"Tanggal", K::Date, " / Date"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kFtpColumns[] = {
    {"Nama_Host", K::Text, " / Host Name"},
    {"Port", K::Text, " / Port"},
    {"Nama_Server", K::Text, " / Server Name"},
    {"Nama_Pengguna", K::Text, " / User Name"},
    {"Alamat_Email", K::Text, " / E-Mail"},
    {"Password", K::Secret, " / Password"},
    {"Tanggal", K::Date, " / Date"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr TableColumn kBloggingColumns[] = {
    {"Nama_Penyedia_Blog", K::Text, " / Blogs Name Provider"},
    {"Nama_Pengguna", K::Text, " / User Name"},
    {"E_Mail", K::Text, " / E-Mail"},
    {"Password", K::Secret, " / Password"},
    {"URL", K::Text, " / URL"},
    {"Tanggal", K::Date, " / Date"},
    {"Keterangan", K::Text, " / Description"},
};
inline constexpr L kIdentitasList[] = {
    {"Nama_Lengkap", {"Nama Lengkap", "Original Name"}, 2000},
    {"Nama_Panggilan", {"Nama Panggilan", "Cool Name"}, 2000},
    {nullptr, {"TTL", "Place/Born Date"}, 2500}, // TempatLahir, TanggalLahir-BulanLahir-TahunLahir
    {"Jenis_Kelamin", {"Jenis Kelamin", "Gender"}, 2000},
    {"Agama", {"Agama", "Religion"}, 2000},
    {"Golongan_Darah", {"Golongan Darah", "Blood Type"}, 2000},
    {"Pekerjaan", {"Pekerjaan", "Jobs"}, 2000},
    {"Alamat_Rumah", {"Alamat Rumah", "Home Address"}, 2000},
    {"E_Mail", {"E-Mail", "E-Mail"}, 2000},
    {"Website", {"Website", "Website"}, 2000},
    {"Nomor_Telepon", {"Nomor Telepon", "Phone Number"}, 2000},
    {"Kota_Asal", {"Kota Asal", "Home Town"}, 2000},
    {"Kota_Sekarang", {"Kota Sekarang", "City Now"}, 2000},
    {"Kode_Pos", {"Kode Pos", "Zip/Postal Code"}, 2000},
    {"Provinsi", {"Provinsi", "State"}, 2000},
    {"Kewarganegaraan", {"KewargaNegaraan", "Citizenship"}, 2000},
    {"Status_Pendidikan", {"Status Pendidikan", "Educational Status"}, 2000},
    {"Status_Hubungan", {"Status Hubungan", "Relationship Status"}, 2000},
    {"Hobby", {"Hobby", "Hobbies"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kBukuAlamatList[] = {
    {"Nama_Kontak", {"Nama Kontak", "Contact Name"}, 2000},
    {"Nama_Panggilan", {"Nama Panggilan", "Cool Name"}, 2000},
    {"Nomor_Telepon_Pribadi", {"Nomor Telepon Pribadi", "Private Phone Number"}, 2500},
    {"Nomor_Telepon_Rumah", {"Nomor Telepon Rumah", "House Phone Number"}, 2500},
    {"Nomor_Telepon_Kantor", {"Nomor Telepon Kantor", "Office Phone Number"}, 2500},
    {"Fax", {"Fax", "Fax"}, 2000},
    {"Alamat_EMail", {"Alamat E-Mail", "E-Mail Address"}, 2000},
    {"Website", {"Website", "Website"}, 2000},
    {"ZIP_Postal_Code", {"Kode Pos", "Zip/Postal Code"}, 2000},
    {"Alamat_Rumah", {"Alamat Rumah", "Home Address"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kUlangTahunList[] = {
    {"Nama", {"Nama", "Name"}, 3500},
    {"TTL", {"Tempat/Tanggal Lahir", "Place/Born Day"}, 3000},
    {"Keterangan", {"Keterangan", "Description"}, 4000},
};
inline constexpr L kAgendaList[] = {
    {"Kode_Agenda", {"Kode Agenda", "Code"}, 2000},
    {"Nama_Agenda", {"Nama Agenda", "Agenda Name"}, 2000},
    {"Tema", {"Tema", "Thema"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Waktu_Mulai", {"Waktu Mulai", "Begin Time"}, 2000},
    {"Waktu_Akhir", {"Waktu Akhir", "End Time"}, 2000},
    {"Tempat", {"Tempat", "Place"}, 2000},
    {"Keterangan_Lain", {"Keterangan Lain", "Other Description"}, 2000},
};
inline constexpr L kRegistrasiList[] = {
    {"Nama_Software", {"Nama Software", "Software Name"}, 2000},
    {"Kategori", {"Kategori", "Category"}, 2000},
    {"Developer", {"Developer/Programmer", "Developer/Programmer"}, 3000},
    {"Username", {"Nama User/Grup/Office", "User/Group/Office Name"}, 3000},
    {"Serial_Key", {"Serial/Key/Code", "Serial/Key/Code"}, 3000},
    {"Jenis_Lisensi", {"Jenis Lisensi", "License"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kJejaringList[] = {
    {"Nama_Jejaring", {"Nama Jejaring", "Social Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "E-Mail Address"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Pemilik_Akun", {"Pemilik Akun", "Account Owner"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kEmailList[] = {
    {"Nama_Server", {"Nama Server", "Server Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "Mail Address"}, 2000},
    {"Pertanyaan_Rahasia", {"Pertanyaan Rahasia", "Security Question"}, 2000},
    {"Jawaban_Pertanyaan", {"Jawaban Pertanyaan", "Security Answer"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Pemilik_Akun", {"Pemilik Akun", "Account Owner"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kForumList[] = {
    {"Nama_Forum", {"Nama Forum", "Forum Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "Mail Address"}, 2000},
    {"Posisi", {"Jabatan", "Position"}, 2000},
    {"NickName", {"NickName", "NickName"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kFtpList[] = {
    {"Nama_Host", {"Nama Host", "Host Name"}, 2000},       {"Port", {"Nomor Port", "Port Number"}, 2000},
    {"Nama_Server", {"Nama Server", "Server Name"}, 2000}, {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"E-Mail", "E-Mail"}, 2000},          {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr L kBloggingList[] = {
    {"Nama_Penyedia_Blog", {"Nama Penyedia Blog", "Blog Providers Name"}, 2500},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"E_Mail", {"E-Mail", "E-Mail"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
inline constexpr const char* kBukuAlamatSame[] = {"Nama_Kontak", "Alamat_EMail", "Alamat_Rumah"};
inline constexpr const char* kUlangTahunSame[] = {"Nama", "TTL"};
inline constexpr const char* kJejaringSame[] = {"Nama_Jejaring", "Nama_Pengguna", "URL"};
inline constexpr const char* kEmailSame[] = {"Nama_Server", "Nama_Pengguna", "URL"};
inline constexpr const char* kForumSame[] = {"Nama_Forum", "Nama_Pengguna", "URL"};
inline constexpr const char* kFtpSame[] = {"Nama_Host", "Nama_Pengguna", "Nama_Server"};
inline constexpr const char* kBloggingSame[] = {"Nama_Penyedia_Blog", "Nama_Pengguna", "URL"};
} // namespace category_tables

// The ten categories, in DataCategory order.
inline constexpr CategoryDescriptor kCategories[] = {
    {.category = DataCategory::IdentitasPribadi,
     .group = CategoryGroup::AkunDesktop,
     .button = "cmIdentitasPribadi",
     .caption = {"Identitas Pribadi", "Personal Biodata"},
     .startItem = {"Identitas Pribadi", "Personal Biodata"},
     .table = "tbIdentitasPribadi",
     .columns = category_tables::kIdentitasColumns,
     .sortKey = "Nama_Lengkap",
     .listColumns = category_tables::kIdentitasList,
     .passwordColumn = {},
     .listHistory = {"Data identitas pribadi ditampilkan", "The personal identity files viewed"},
     .editor = "Form_IDENTITAS_PRIBADI",
     .newMenuItem = "menuBaruIP",
     .newMenuCaption = {"Identitas Pribadi", "Personal Identity"},
     .newTitle = {"Identitas Pribadi - Data Baru", "New Data - Personal Biodata"},
     .banner = {"image/BannerIdenditasPribadi_ID.bmp", "image/BannerIdenditasPribadi_EN.bmp"},
     .newHistory = {"Jendela input Identitas Pribadi ditampilkan", "The input form of Personal Biodata is viewed"},
     .webAddress = "Website"},
    {.category = DataCategory::BukuAlamat,
     .group = CategoryGroup::AkunDesktop,
     .button = "cmBukuAlamat",
     .caption = {"Buku Alamat", "Address Book"},
     .startItem = {"Buku Alamat", "Address Book"},
     .table = "tbBukuAlamat",
     .columns = category_tables::kBukuAlamatColumns,
     .sortKey = "Nama_Kontak",
     .listColumns = category_tables::kBukuAlamatList,
     .passwordColumn = {},
     .listHistory = {"Data Buku alamat ditampilkan", "The Address Book files viewed"},
     .editor = "Form_BUKU_ALAMAT",
     .newMenuItem = "menuBaruBA",
     .newMenuCaption = {"Buku Alamat", "Address Book"},
     .newTitle = {"Buku Alamat - Data Baru", "New Data - Address Book"},
     .banner = {"image/BannerBukuAlamat_ID.bmp", "image/BannerBukuAlamat_EN.bmp"},
     .newHistory = {"Jendela input Buku Alamat ditampilkan", "The input form of Address Book is viewed"},
     .sameRecord = category_tables::kBukuAlamatSame,
     .openExport = OpenExport::ContactCards,
     .exportFile = "ktn-buku-alamat.vcf",
     .webAddress = "Website"},
    {.category = DataCategory::UlangTahun,
     .group = CategoryGroup::AkunDesktop,
     .button = "cmUlangTahun",
     .caption = {"Ulang Tahun", "Birthday"},
     .startItem = {"Ulang Tahun", "Birthday"},
     .table = "tbUlangTahun",
     .columns = category_tables::kUlangTahunColumns,
     .sortKey = "Nama",
     .listColumns = category_tables::kUlangTahunList,
     .passwordColumn = {},
     .listHistory = {"Data Ulang Tahun ditampilkan", "The Birthday files viewed"},
     .editor = "Form_ULANG_TAHUN",
     .newMenuItem = "menuBaruUT",
     .newMenuCaption = {"Ulang Tahun", "Birthday"},
     .newTitle = {"Ulang Tahun - Data Baru", "New Data - Birthday"},
     .banner = {"image/BannerUlangTahun_ID.bmp", "image/BannerUlangTahun_EN.bmp"},
     .newHistory = {"Jendela input Ulang Tahun ditampilkan", "The input form of Birthday is viewed"},
     .sameRecord = category_tables::kUlangTahunSame,
     .openExport = OpenExport::BirthdayCalendar,
     .exportFile = "ktn-ulang-tahun.ics"},
    {.category = DataCategory::Agenda,
     .group = CategoryGroup::AkunDesktop,
     .button = "cmAgenda",
     .caption = {"Agenda", "Agenda"},
     .startItem = {"Agenda", "Agenda"},
     .table = "tbAgenda",
     .columns = category_tables::kAgendaColumns,
     .sortKey = "Nama_Agenda",
     .listColumns = category_tables::kAgendaList,
     .passwordColumn = {},
     .listHistory = {"Data Agenda ditampilkan", "The Agenda files viewed"},
     .editor = "Form_AGENDA",
     .newMenuItem = "menuBaruA",
     .newMenuCaption = {"Agenda", "Agenda"},
     .newTitle = {"Agenda - Data Baru", "New Data - Agenda"},
     .banner = {nullptr, nullptr},
     .newHistory = {"Jendela input Agenda ditampilkan", "The input form of Agenda is viewed"},
     .openExport = OpenExport::AgendaCalendar,
     .exportFile = "ktn-agenda.ics"},
    {.category = DataCategory::RegistrasiSoftware,
     .group = CategoryGroup::AkunDesktop,
     .button = "cmRegistrasiSoftware",
     .caption = {"Serial Software", "Software Serial"},
     .startItem = {"Registrasi Software", "Software Serial"},
     .table = "tbRegistrasiSoftware",
     .columns = category_tables::kRegistrasiColumns,
     .sortKey = "Nama_Software",
     .listColumns = category_tables::kRegistrasiList,
     .passwordColumn = {},
     .listHistory = {"Data Registrasi Software ditampilkan", "The Software Registration files viewed"},
     .editor = "Form_REGISTRASI_SOFTWARE",
     .newMenuItem = "menuBaruRS",
     .newMenuCaption = {"Registrasi Software", "Software Serial"},
     .newTitle = {"Software Serial - Data Baru", "New Data - Software Serial"},
     .banner = {"image/BannerRegistrasiSoftware_ID.bmp", "image/BannerRegistrasiSoftware_EN.bmp"},
     .newHistory = {"Jendela input Registrasi Software ditampilkan",
                    "The input form of Software Registration is viewed"}},
    {.category = DataCategory::JejaringSosial,
     .group = CategoryGroup::AkunWeb,
     .button = "cmJejaringSosial",
     .caption = {"Jejaring Sosial", "Social Network"},
     .startItem = {"Jejaring Sosial", "Social Network"},
     .table = "tbJejaringSosial",
     .columns = category_tables::kJejaringColumns,
     .sortKey = "Nama_Jejaring",
     .listColumns = category_tables::kJejaringList,
     .passwordColumn = {"Password", {"Password", "Passwords"}, 2000},
     .listHistory = {"Data Jejaring Sosial ditampilkan", "The Social Networking files viewed"},
     .editor = "Form_JEJARING_SOSIAL",
     .newMenuItem = "menuBaruJS",
     .newMenuCaption = {"Jejaring Sosial", "Social Network"},
     .newTitle = {"Jejaring Sosial - Data Baru", "New Data - Social Network"},
     .banner = {"image/BannerJejaringSosialID.bmp", "image/BannerJejaringSosialEN.bmp"},
     .newHistory = {"Jendela input Jejaring Sosial ditampilkan", "The input form of Social Network is viewed"},
     .sameRecord = category_tables::kJejaringSame,
     .webAddress = "URL"},
    {.category = DataCategory::ElectronicMail,
     .group = CategoryGroup::AkunWeb,
     .button = "cmElectronicMail",
     .caption = {"E-Mail", "Electronic Mail"},
     .startItem = {"Electronic Mail", "Electronic Mail"},
     .table = "tbElectronicMail",
     .columns = category_tables::kEmailColumns,
     .sortKey = "Nama_Server",
     .listColumns = category_tables::kEmailList,
     .passwordColumn = {"Password", {"Password", "Passwords"}, 2000},
     .listHistory = {"Data Electronic Mail ditampilkan", "The Electronic Mail files viewed"},
     .editor = "Form_ELECTRONIC_MAIL",
     .newMenuItem = "menubaruEM",
     .newMenuCaption = {"Electronic Mail", "Electronic Mail"},
     .newTitle = {"Electronic Mail - Data Baru", "New Data - Electronic Mail"},
     .banner = {nullptr, nullptr},
     .newHistory = {"Jendela input Electronic Mail ditampilkan", "The input form of Electronic Mail is viewed"},
     .sameRecord = category_tables::kEmailSame,
     .webAddress = "URL"},
    {.category = DataCategory::ForumInternet,
     .group = CategoryGroup::AkunWeb,
     .button = "cmForumInternet",
     .caption = {"Forum Internet", "Internet Forum"},
     .startItem = {"Forum Internet", "Internet Forums"},
     .table = "tbForumInternet",
     .columns = category_tables::kForumColumns,
     .sortKey = "Nama_Forum",
     .listColumns = category_tables::kForumList,
     .passwordColumn = {"Password", {"Passwords", "Passwords"}, 2000},
     .listHistory = {"Data forum internet ditampilkan", "The internet forum files viewed"},
     .editor = "Form_FORUM_INTERNET",
     .newMenuItem = "menuFI",
     .newMenuCaption = {"Forum Internet", "Internet Forums"},
     .newTitle = {"Forum Internet - Data Baru", "New Data - Internet Forum"},
     .banner = {"image/BannerForumInternet_ID.bmp", "image/BannerForumInternet_EN.bmp"},
     .newHistory = {"Jendela input Forum Internet ditampilkan", "The input form of Internet Forum is viewed"},
     .sameRecord = category_tables::kForumSame,
     .webAddress = "URL"},
    {.category = DataCategory::FTP,
     .group = CategoryGroup::AkunWeb,
     .button = "cmFTP",
     .caption = {"FTP", "FTP"},
     .startItem = {"File Transfer Protokol", "FTP"},
     .table = "tbFTP",
     .columns = category_tables::kFtpColumns,
     .sortKey = "Nama_Host",
     .listColumns = category_tables::kFtpList,
     .passwordColumn = {"Password", {"Passwords", "Passwords"}, 2000},
     .listHistory = {"Data file transfer protocol ditampilkan", "The FTP files viewed"},
     .editor = "Form_FTP",
     .newMenuItem = "menuBaruFTP",
     .newMenuCaption = {"File Transfer Protocol", "File Transfer Protocol"},
     .newTitle = {"File Transfer Protocol (FTP) - Data Baru", "New Data - File Transfer Protocol (FTP)"},
     .banner = {nullptr, nullptr},
     .newHistory = {"Jendela input FTP ditampilkan", "The input form of FTP is viewed"},
     .sameRecord = category_tables::kFtpSame},
    {.category = DataCategory::Blogging,
     .group = CategoryGroup::AkunWeb,
     .button = "cmBlogging",
     .caption = {"Blogging/Site", "Blogging/Site"},
     .startItem = {"Blogging/Website", "Blogging/Site"},
     .table = "tbBlogging",
     .columns = category_tables::kBloggingColumns,
     .sortKey = "Nama_Penyedia_Blog",
     .listColumns = category_tables::kBloggingList,
     .passwordColumn = {"Password", {"Password", "Password"}, 2000},
     .listHistory = {"Data blogging/website ditampilkan", "The blogging/website files viewed"},
     .editor = "Form_BLOGGING_WEBSITE",
     .newMenuItem = "menuBaruBlogging",
     .newMenuCaption = {"Blogging/Website", "Blogging/Website"},
     .newTitle = {"Blogging/Website - Data Baru", "New Data - Blogging/Website"},
     .banner = {nullptr, nullptr},
     .newHistory = {"Jendela input Blogging/Website ditampilkan", "The input form of Blogging/Website is viewed"},
     .sameRecord = category_tables::kBloggingSame,
     .webAddress = "URL"},
};

inline constexpr std::size_t kCategoryCount = std::size(kCategories);

constexpr bool categoriesInOrder()
{
    for (std::size_t i = 0; i < kCategoryCount; ++i)
        if (std::size_t(kCategories[i].category) != i)
            return false;
    return true;
}
static_assert(categoriesInOrder() && std::size_t(DataCategory::Blogging) + 1 == kCategoryCount,
              "one descriptor per DataCategory, in DataCategory order");

constexpr bool sameText(const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}
// Every column a descriptor names elsewhere than in its columns is one of them.
constexpr bool namedColumnsExist()
{
    for (const CategoryDescriptor& d : kCategories)
        for (const char* name : d.sameRecord) {
            bool found = false;
            for (const TableColumn& c : d.columns)
                found = found || sameText(c.column, name);
            if (!found)
                return false;
        }
    return true;
}
static_assert(namedColumnsExist(), "a same-record column that the category's table does not have");

constexpr const CategoryDescriptor& descriptor(DataCategory category)
{
    return kCategories[std::size_t(category)];
}

// The place of the table column named `column` among the category's columns; -1 for none.
int columnIndex(DataCategory category, const char* column);
// The category whose table is named `table` (letter case ignored, as SQLite ignores it); null
// for none.
const CategoryDescriptor* descriptorOfTable(const QString& table);

constexpr int indexOf(DataCategory category)
{
    return int(category);
}
// The category stored under `index`, or none for an index outside the table.
constexpr std::optional<DataCategory> categoryAt(int index)
{
    if (index < 0 || index >= int(kCategoryCount))
        return std::nullopt;
    return DataCategory(index);
}

// Hands the data layer the shapes of the categories' tables (their columns in order and which of
// them hold secrets), which it checks every user database against and encrypts by. Call it
// before the first database is opened; again changes nothing.
void installCategoryTables();
// Whether the data layer holds exactly these shapes now.
bool programCategoryTablesInstalled();

} // namespace core
