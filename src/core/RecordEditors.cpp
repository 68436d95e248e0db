#include "core/RecordEditors.h"

#include <QDialog>
#include <array>

namespace core {
namespace {
using D = DataCategory;
const std::array<NewRecordInfo, 10> kNewRecords = {{
    {D::IdentitasPribadi,
     {"Identitas Pribadi - Data Baru", "New Data - Personal Biodata"},
     {"image/BannerIdenditasPribadi_ID.bmp", "image/BannerIdenditasPribadi_EN.bmp"},
     {"Jendela input Identitas Pribadi ditampilkan", "The input form of Personal Biodata is viewed"}},
    {D::BukuAlamat,
     {"Buku Alamat - Data Baru", "New Data - Address Book"},
     {"image/BannerBukuAlamat_ID.bmp", "image/BannerBukuAlamat_EN.bmp"},
     {"Jendela input Buku Alamat ditampilkan", "The input form of Address Book is viewed"}},
    {D::UlangTahun,
     {"Ulang Tahun - Data Baru", "New Data - Birthday"},
     {"image/BannerUlangTahun_ID.bmp", "image/BannerUlangTahun_EN.bmp"},
     {"Jendela input Ulang Tahun ditampilkan", "The input form of Birthday is viewed"}},
    {D::Agenda,
     {"Agenda - Data Baru", "New Data - Agenda"},
     {nullptr, nullptr},
     {"Jendela input Agenda ditampilkan", "The input form of Agenda is viewed"}},
    {D::RegistrasiSoftware,
     {"Software Serial - Data Baru", "New Data - Software Serial"},
     {"image/BannerRegistrasiSoftware_ID.bmp", "image/BannerRegistrasiSoftware_EN.bmp"},
     {"Jendela input Registrasi Software ditampilkan", "The input form of Software Registration is viewed"}},
    {D::JejaringSosial,
     {"Jejaring Sosial - Data Baru", "New Data - Social Network"},
     {"image/BannerJejaringSosialID.bmp", "image/BannerJejaringSosialEN.bmp"},
     {"Jendela input Jejaring Sosial ditampilkan", "The input form of Social Network is viewed"}},
    {D::ElectronicMail,
     {"Electronic Mail - Data Baru", "New Data - Electronic Mail"},
     {nullptr, nullptr},
     {"Jendela input Electronic Mail ditampilkan", "The input form of Electronic Mail is viewed"}},
    {D::ForumInternet,
     {"Forum Internet - Data Baru", "New Data - Internet Forum"},
     {"image/BannerForumInternet_ID.bmp", "image/BannerForumInternet_EN.bmp"},
     {"Jendela input Forum Internet ditampilkan", "The input form of Internet Forum is viewed"}},
    {D::FTP,
     {"File Transfer Protocol (FTP) - Data Baru", "New Data - File Transfer Protocol (FTP)"},
     {nullptr, nullptr},
     {"Jendela input FTP ditampilkan", "The input form of FTP is viewed"}},
    {D::Blogging,
     {"Blogging/Website - Data Baru", "New Data - Blogging/Website"},
     {nullptr, nullptr},
     {"Jendela input Blogging/Website ditampilkan", "The input form of Blogging/Website is viewed"}},
}};
} // namespace

const NewRecordInfo& newRecordInfo(DataCategory category)
{
    return kNewRecords[std::size_t(category)];
}

RecordEditorUpdate* RecordEditorUpdate::of(QDialog* editor)
{
    return dynamic_cast<RecordEditorUpdate*>(editor);
}

} // namespace core
