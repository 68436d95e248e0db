#include "core/CategoryColumnList.h"

#include "core/CategoryListing.h"

#include <QComboBox>
#include <array>

namespace core {
namespace {

using C = ColumnChoice;

const C kIdentitas[] = {
    {"Nama_Lengkap", " / Original Name"},
    {"Nama_Panggilan", " / Nick Name"},
    {"TempatLahir", " / Place Born"},
    {"TanggalLahir", " / Date of Born"},
    {"BulanLahir", " / Month of Born"},
    {"TahunLahir", " / Year of Born"},
    {"Jenis_Kelamin", " / Gender"},
    {"Agama", " / Religion"},
    {"Golongan_Darah", " / Blood Type"},
    {"Pekerjaan", " / Jobs"},
    {"Alamat_Rumah", " / Home Address"},
    {"E_Mail", " / Mail Address"},
    {"Website", " / Website"},
    {"Nomor_Telepon", " / Phone Number"},
    {"Kota_Asal", " / Home Town"},
    {"Kota_Sekarang", " / Town is Now"},
    {"Kode_Pos", " / ZIP Code"},
    {"Provinsi", " / Province"},
    {"Kewarganegaraan", " / Citizenship"},
    {"Status_Pendidikan", " / Education Status"},
    {"Status_Hubungan", " / Relationship Status"},
    {"Hobby", " / Hobby"},
    {"Keterangan", " / Description"},
};

const C kBukuAlamat[] = {
    {"Nama_Kontak", " / Contact Name"},
    {"Nama_Panggilan", " / Nick Name"},
    {"Nomor_Telepon_Pribadi", " / Private Phone"},
    {"Nomor_Telepon_Rumah", " / Home Phone"},
    {"Nomor_Telepon_Kantor", " / Office Phone"},
    {"Fax", " / Fax"},
    {"Alamat_EMail", " / Mail Address"},
    {"Website", " / Website"},
    {"ZIP_Postal_Code", " / ZIP Postal Code"},
    {"Alamat_Rumah", " / Home Address"},
    {"Keterangan", " / Description"},
};

const C kUlangTahun[] = {
    {"Nama", " / Name"},
    {"TTL", " / Birthday"},
    {"Keterangan", " / Decsription"},
};

const C kAgenda[] = {
    {"Kode_Agenda", " / Agenda's Code"},
    {"Nama_Agenda", " / Agenda's Name"},
    {"Tema", " / Thema"},
    {"Tanggal", " / Date"},
    {"Waktu_Mulai", " / Starting Time"},
    {"Waktu_Akhir", " / Ending Time"},
    {"Tempat", " / Place"},
    {"Keterangan_Lain", " / Other Decsription"},
};

const C kRegistrasi[] = {
    {"Nama_Software", " / Software Name"}, {"Kategori", " / Categories Name"}, {"Developer", " / Developer"},
    {"Username", " / UserName"},           {"Serial_Key", " / Serial-Key"},    {"Jenis_Lisensi", " / License Type"},
    {"Keterangan", " / Description"},
};

const C kJejaring[] = {
    {"Nama_Jejaring", " / Social Name"},
    {"Nama_Pengguna", " / User Name"},
    {"Alamat_Email", " / E_Mail Address"},
    {"Password", " / Password"},
    {"URL", " / URL"},
    {"Pemilik_Akun", " / Account Owner"},
    {"Tanggal", " / Date"},
    {"Keterangan", " / Description"},
};

const C kEMail[] = {
    {"Nama_Server", " / Server Name"},
    {"Nama_Pengguna", " / User Name"},
    {"Alamat_Email", " / E_Mail Address"},
    {"Password", " / Password"},
    {"Pertanyaan_Rahasia", " / Security Question"},
    {"Jawaban_Pertanyaan", " / Security Answer"},
    {"URL", " / URL"},
    {"Pemilik_Akun", " / Account Owner"},
    {"Tanggal", " / Date"},
    {"Keterangan", " / Description"},
};

const C kForum[] = {
    {"Nama_Forum", " / Forum Name"},
    {"Nama_Pengguna", " / User Name"},
    {"Alamat_Email", " / E_Mail Address"},
    {"Password", " / Password"},
    {"Posisi", " / Position"},
    {"NickName", " / NickName"},
    {"URL", " / URL"},
    {"Tanggal", " / Date"},
    {"Keterangan", " / Description"},
};

const C kFtp[] = {
    {"Nama_Host", " / Host Name"},
    {"Port", " / Port"},
    {"Nama_Server", " / Server Name"},
    {"Nama_Pengguna", " / User Name"},
    {"Alamat_Email", " / E-Mail"},
    {"Password", " / Password"},
    {"Tanggal", " / Date"},
    {"Keterangan", " / Description"},
};

const C kBlogging[] = {
    {"Nama_Penyedia_Blog", " / Blogs Name Provider"},
    {"Nama_Pengguna", " / User Name"},
    {"E_Mail", " / E-Mail"},
    {"Password", " / Password"},
    {"URL", " / URL"},
    {"Tanggal", " / Date"},
    {"Keterangan", " / Description"},
};

// By DataCategory.
const std::array<std::span<const C>, 10> kLists = {
    kIdentitas, kBukuAlamat, kUlangTahun, kAgenda, kRegistrasi, kJejaring, kEMail, kForum, kFtp, kBlogging,
};

} // namespace

std::span<const ColumnChoice> categoryColumnList(DataCategory category)
{
    return kLists[std::size_t(category)];
}

QString columnListTable(DataCategory category)
{
    return QString::fromLatin1(categoryListing(category).table);
}

QStringList columnChoiceTexts(DataCategory category)
{
    QStringList texts;
    for (const ColumnChoice& c : categoryColumnList(category))
        texts << QLatin1String(c.column) + QLatin1String(c.label);
    return texts;
}

QString columnAt(DataCategory category, int position)
{
    const auto list = categoryColumnList(category);
    if (position < 0 || position >= int(list.size()))
        return {};
    return QString::fromLatin1(list[std::size_t(position)].column);
}

void fillColumnList(QComboBox& list, std::optional<DataCategory> category)
{
    list.clear();
    if (!category)
        return;
    list.addItems(columnChoiceTexts(*category));
    list.setCurrentIndex(0);
}

} // namespace core
