/*
 * Holds the column tables of the five personal-data categories and turns their rows into what the
 * main list needs. A caller takes a category's rows from columnViewRows, picks one by its index,
 * and pairs the query from columnViewQuery with the column from columnViewColumn. The field
 * numbers in the rows count the columns of that query, which lists the whole table, so a change to
 * a table's column order has to be followed here.
 */
#include "views/ColumnViewRows.h"

#include "core/CategoryListing.h"

namespace views {
namespace {

using R = ColumnViewRow;
// A short name for the marker that stands where a field number would; being -1, it can't be
// mistaken for a column position.
constexpr int kJoin = ColumnViewRow::kBirthJoin;

// The row index and the field number part ways after the third row, because one row covers fields
// 2 to 5. Row 2 is the joined birth text, and row 3 is field 6, not field 3.
const R kIdentitas[] = {
    {0, {"Nama Lengkap", "Original Name"}, 2000},
    {1, {"Nama Panggilan", "Cool Name"}, 2000},
    {kJoin, {"TTL", "Place/Born Date"}, 5000},
    {6, {"Jenis Kelamin", "Gender"}, 3000},
    {7, {"Agama", "Religion"}, 3000},
    {8, {"Golongan Darah", "Blood Type"}, 3000},
    {9, {"Pekerjaan", "Jobs"}, 3000},
    {10, {"Alamat Rumah", "Home Address"}, 3000},
    {11, {"E-Mail", "E-Mail"}, 3000},
    {12, {"Website", "Website"}, 3000},
    {13, {"Nomor Telepon", "Phone Number"}, 3000},
    {14, {"Kota Asal", "Home Town"}, 3000},
    {15, {"Kota Sekarang", "City Now"}, 3000},
    {16, {"Kode Pos", "Zip/Postal Code"}, 3000},
    {17, {"Provinsi", "State"}, 3000},
    {18, {"Kewarganegaraan", "Citizenship"}, 3000},
    {19, {"Status Pendidikan", "Educational Status"}, 3000},
    {20, {"Status Hubungan", "Relationship Status"}, 3000},
    {21, {"Hobby", "Hobbies"}, 3000},
    {22, {"Keterangan", "Description"}, 3000},
};

const R kBukuAlamat[] = {
    {0, {"Nama Kontak", "Contact Name"}, 5000},
    {1, {"Nama Panggilan", "Cool Name"}, 2000},
    {2, {"Nomor Telepon Pribadi", "Private Phone Number"}, 10000},
    {3, {"Nomor Telepon Rumah", "House Phone Number"}, 10000},
    {4, {"Nomor Telepon Kantor", "Office Phone Number"}, 10000},
    {5, {"Fax", "Fax"}, 3000},
    {6, {"Alamat E-Mail", "Mail Address"}, 3000},
    {7, {"Website", "Website"}, 10000},
    {8, {"Kode Pos", "ZIP/Postal Code"}, 3000},
    {9, {"Alamat Rumah", "Home Address"}, 10000},
    {10, {"Keterangan", "Description"}, 10000},
};

// The fourth value is a width for language 1 alone: the name column is 5000 twips wide there and
// 9000 otherwise. The other rows leave it at 0 and keep one width.
const R kUlangTahun[] = {
    {0, {"Nama ", "Name"}, 9000, 5000},
    {1, {"Tempat/Tanggal Lahir", "Place/Born Day"}, 4000},
    {2, {"Keterangan", "Description"}, 10000},
};

const R kAgenda[] = {
    {0, {"Kode Agenda", "Code"}, 5000},
    {1, {"Nama Agenda", "Agenda Name"}, 2000},
    {2, {"Tema", "Thema"}, 10000},
    {3, {"Tanggal", "Date"}, 10000},
    {4, {"Waktu Mulai", "Begin Time"}, 10000},
    {5, {"Waktu Akhir", "End Time"}, 4000},
    {6, {"Tempat", "Place"}, 3000},
    {7, {"Keterangan Lain", "Other Description"}, 3000},
};

const R kRegistrasi[] = {
    {0, {"Nama Software", "Software Name"}, 10000, 5000},
    {1, {"Kategori", "Category"}, 2000},
    {2, {"Developer/Programmer", "Developer/Programmer"}, 10000},
    {3, {"Nama User/Group/Office", "User/Group/Office Name"}, 10000},
    {4, {"Serial/Key/Code", "Serial/Key/Code"}, 10000},
    {5, {"Jenis Lisensi", "License"}, 4000},
    {6, {"Keterangan", "Description"}, 20000},
};

// The identity's place and date of birth as the view shows it: "Medan, 5 - 11 - 1987"; a
// field that holds nothing adds nothing, the separators stand.
QString birthText(const db::Recordset& rs, int row)
{
    // Field 2 is the place and fields 3 to 5 are the parts of the date. With all four empty the
    // text is still ",  -  - ".
    return rs.valueAt(row, 2) + QStringLiteral(", ") + rs.valueAt(row, 3) + QStringLiteral(" - ") + rs.valueAt(row, 4) +
           QStringLiteral(" - ") + rs.valueAt(row, 5);
}

} // namespace

// The span points into the constant tables above, so it and references to its rows stay valid as
// long as the program runs.
std::span<const ColumnViewRow> columnViewRows(core::DataCategory category)
{
    using D = core::DataCategory;
    switch (category) {
    case D::IdentitasPribadi: return kIdentitas;
    case D::BukuAlamat: return kBukuAlamat;
    case D::UlangTahun: return kUlangTahun;
    case D::Agenda: return kAgenda;
    case D::RegistrasiSoftware: return kRegistrasi;
    case D::JejaringSosial:
    case D::ElectronicMail:
    case D::ForumInternet:
    case D::FTP:
    case D::Blogging: break; // the web accounts have no column views
    }
    // An empty span is the sign for "no column view"; callers test for it or find every index out
    // of range.
    return {};
}

db::Query columnViewQuery(core::DataCategory category)
{
    return db::Query::all(QLatin1String(core::descriptor(category).table));
}

db::RecordsetModel::Column columnViewColumn(const ColumnViewRow& row, int language)
{
    const QString header = row.header.in(language);
    // The joined text has no single field to sort by, so it is ordered as shown, which puts the
    // place before the date.
    if (row.field == ColumnViewRow::kBirthJoin)
        return {header, birthText, db::RecordsetModel::kSortByShownText};
    return db::RecordsetModel::field(row.field, header);
}

} // namespace views
