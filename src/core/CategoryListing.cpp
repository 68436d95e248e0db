#include "core/CategoryListing.h"

#include <array>

namespace core {
namespace {
using C = ListColumn;

const C kIdentitas[] = {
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

const C kBukuAlamat[] = {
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

const C kUlangTahun[] = {
    {"Nama", {"Nama", "Name"}, 3500},
    {"TTL", {"Tempat/Tanggal Lahir", "Place/Born Day"}, 3000},
    {"Keterangan", {"Keterangan", "Description"}, 4000},
};

const C kAgenda[] = {
    {"Kode_Agenda", {"Kode Agenda", "Code"}, 2000},
    {"Nama_Agenda", {"Nama Agenda", "Agenda Name"}, 2000},
    {"Tema", {"Tema", "Thema"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Waktu_Mulai", {"Waktu Mulai", "Begin Time"}, 2000},
    {"Waktu_Akhir", {"Waktu Akhir", "End Time"}, 2000},
    {"Tempat", {"Tempat", "Place"}, 2000},
    {"Keterangan_Lain", {"Keterangan Lain", "Other Description"}, 2000},
};

const C kRegistrasi[] = {
    {"Nama_Software", {"Nama Software", "Software Name"}, 2000},
    {"Kategori", {"Kategori", "Category"}, 2000},
    {"Developer", {"Developer/Programmer", "Developer/Programmer"}, 3000},
    {"Username", {"Nama User/Grup/Office", "User/Group/Office Name"}, 3000},
    {"Serial_Key", {"Serial/Key/Code", "Serial/Key/Code"}, 3000},
    {"Jenis_Lisensi", {"Jenis Lisensi", "License"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};

const C kJejaring[] = {
    {"Nama_Jejaring", {"Nama Jejaring", "Social Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "E-Mail Address"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Pemilik_Akun", {"Pemilik Akun", "Account Owner"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
const C kJejaringShown[] = {
    {"Nama_Jejaring", {"Nama Jejaring", "Social Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "E-Mail Address"}, 2000},
    {"Password", {"Password", "Passwords"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Pemilik_Akun", {"Pemilik Akun", "Account Owner"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};

const C kEmail[] = {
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
const C kEmailShown[] = {
    {"Nama_Server", {"Nama Server", "Server Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "Mail Address"}, 2000},
    {"Password", {"Password", "Passwords"}, 2000},
    {"Pertanyaan_Rahasia", {"Pertanyaan Rahasia", "Security Question"}, 2000},
    {"Jawaban_Pertanyaan", {"Jawaban Pertanyaan", "Security Answer"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Pemilik_Akun", {"Pemilik Akun", "Account Owner"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};

const C kForum[] = {
    {"Nama_Forum", {"Nama Forum", "Forum Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "Mail Address"}, 2000},
    {"Posisi", {"Jabatan", "Position"}, 2000},
    {"NickName", {"NickName", "NickName"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
const C kForumShown[] = {
    {"Nama_Forum", {"Nama Forum", "Forum Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"Alamat E-Mail", "Mail Address"}, 2000},
    {"Password", {"Passwords", "Passwords"}, 2000},
    {"Posisi", {"Jabatan", "Position"}, 2000},
    {"NickName", {"NickName", "NickName"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};

const C kFtp[] = {
    {"Nama_Host", {"Nama Host", "Host Name"}, 2000},       {"Port", {"Nomor Port", "Port Number"}, 2000},
    {"Nama_Server", {"Nama Server", "Server Name"}, 2000}, {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"E-Mail", "E-Mail"}, 2000},          {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
const C kFtpShown[] = {
    {"Nama_Host", {"Nama Host", "Host Name"}, 2000},
    {"Port", {"Nomor Port", "Port Number"}, 2000},
    {"Nama_Server", {"Nama Server", "Server Name"}, 2000},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"Alamat_Email", {"E-Mail", "E-Mail"}, 2000},
    {"Password", {"Passwords", "Passwords"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};

const C kBlogging[] = {
    {"Nama_Penyedia_Blog", {"Nama Penyedia Blog", "Blog Providers Name"}, 2500},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"E_Mail", {"E-Mail", "E-Mail"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};
const C kBloggingShown[] = {
    {"Nama_Penyedia_Blog", {"Nama Penyedia Blog", "Blog Providers Name"}, 2500},
    {"Nama_Pengguna", {"Nama Pengguna", "User Name"}, 2000},
    {"E_Mail", {"E-Mail", "E-Mail"}, 2000},
    {"Password", {"Password", "Password"}, 2000},
    {"URL", {"URL", "URL"}, 2000},
    {"Tanggal", {"Tanggal", "Date"}, 2000},
    {"Keterangan", {"Keterangan", "Description"}, 2000},
};

using D = DataCategory;
const std::array<CategoryListing, 10> kListings = {{
    {D::IdentitasPribadi,
     "tbIdentitasPribadi",
     "Nama_Lengkap",
     kIdentitas,
     {},
     {"Data identitas pribadi ditampilkan", "The personal identity files viewed"},
     "Form_IDENTITAS_PRIBADI",
     "menuBaruIP",
     {"Identitas Pribadi", "Personal Identity"}},
    {D::BukuAlamat,
     "tbBukuAlamat",
     "Nama_Kontak",
     kBukuAlamat,
     {},
     {"Data Buku alamat ditampilkan", "The Address Book files viewed"},
     "Form_BUKU_ALAMAT",
     "menuBaruBA",
     {"Buku Alamat", "Address Book"}},
    {D::UlangTahun,
     "tbUlangTahun",
     "Nama",
     kUlangTahun,
     {},
     {"Data Ulang Tahun ditampilkan", "The Birthday files viewed"},
     "Form_ULANG_TAHUN",
     "menuBaruUT",
     {"Ulang Tahun", "Birthday"}},
    {D::Agenda,
     "tbAgenda",
     "Nama_Agenda",
     kAgenda,
     {},
     {"Data Agenda ditampilkan", "The Agenda files viewed"},
     "Form_AGENDA",
     "menuBaruA",
     {"Agenda", "Agenda"}},
    {D::RegistrasiSoftware,
     "tbRegistrasiSoftware",
     "Nama_Software",
     kRegistrasi,
     {},
     {"Data Registrasi Software ditampilkan", "The Software Registration files viewed"},
     "Form_REGISTRASI_SOFTWARE",
     "menuBaruRS",
     {"Registrasi Software", "Software Serial"}},
    {D::JejaringSosial,
     "tbJejaringSosial",
     "Nama_Jejaring",
     kJejaring,
     kJejaringShown,
     {"Data Jejaring Sosial ditampilkan", "The Social Networking files viewed"},
     "Form_JEJARING_SOSIAL",
     "menuBaruJS",
     {"Jejaring Sosial", "Social Network"}},
    {D::ElectronicMail,
     "tbElectronicMail",
     "Nama_Server",
     kEmail,
     kEmailShown,
     {"Data Electronic Mail ditampilkan", "The Electronic Mail files viewed"},
     "Form_ELECTRONIC_MAIL",
     "menubaruEM",
     {"Electronic Mail", "Electronic Mail"}},
    {D::ForumInternet,
     "tbForumInternet",
     "Nama_Forum",
     kForum,
     kForumShown,
     {"Data forum internet ditampilkan", "The internet forum files viewed"},
     "Form_FORUM_INTERNET",
     "menuFI",
     {"Forum Internet", "Internet Forums"}},
    {D::FTP,
     "tbFTP",
     "Nama_Host",
     kFtp,
     kFtpShown,
     {"Data file transfer protocol ditampilkan", "The FTP files viewed"},
     "Form_FTP",
     "menuBaruFTP",
     {"File Transfer Protocol", "File Transfer Protocol"}},
    {D::Blogging,
     "tbBlogging",
     "Nama_Penyedia_Blog",
     kBlogging,
     kBloggingShown,
     {"Data blogging/website ditampilkan", "The blogging/website files viewed"},
     "Form_BLOGGING_WEBSITE",
     "menuBaruBlogging",
     {"Blogging/Website", "Blogging/Website"}},
}};

// The identity listing's place and date of birth: "Bandung, 7-03-1985", each part as stored.
db::RecordsetModel::Column birthColumn(const QString& header, const db::Recordset& list)
{
    const int place = list.fieldIndex(QStringLiteral("TempatLahir"));
    const int day = list.fieldIndex(QStringLiteral("TanggalLahir"));
    const int month = list.fieldIndex(QStringLiteral("BulanLahir"));
    const int year = list.fieldIndex(QStringLiteral("TahunLahir"));
    return {header,
            [=](const db::Recordset& rs, int row) {
                return rs.valueAt(row, place) + QStringLiteral(", ") + rs.valueAt(row, day) + QLatin1Char('-') +
                       rs.valueAt(row, month) + QLatin1Char('-') + rs.valueAt(row, year);
            },
            place};
}
} // namespace

const CategoryListing& categoryListing(DataCategory category)
{
    return kListings[std::size_t(category)];
}

QList<db::RecordsetModel::Column> listColumns(DataCategory category, bool passwordsShown, int language,
                                              const db::Recordset& list)
{
    const CategoryListing& listing = categoryListing(category);
    const bool shown = passwordsShown && !listing.shownColumns.empty();
    QList<db::RecordsetModel::Column> columns;
    for (const ListColumn& c : shown ? listing.shownColumns : listing.columns) {
        const QString header = c.header.in(language);
        if (!c.field) {
            columns << birthColumn(header, list);
            continue;
        }
        const int field = list.fieldIndex(QLatin1String(c.field));
        // A secret of a web account stays masked until the passwords are shown; a serial key is
        // what its category lists.
        const bool masked =
            !shown && list.isSecretField(field) && categoryInfo(category).group == CategoryGroup::AkunWeb;
        columns << (masked ? db::RecordsetModel::masked(field, header) : db::RecordsetModel::field(field, header));
    }
    for (int i = 0; i < columns.size(); ++i)
        columns[i].alignment = i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    return columns;
}

} // namespace core
