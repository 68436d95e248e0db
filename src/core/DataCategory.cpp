/*
 * Holds one fixed row per category and finds it by using the enum value as the array index. That
 * works only while the rows stand in enum order, which a compile-time check enforces. Callers with
 * a plain number go through categoryAt first, then categoryInfo.
 */
#include "core/DataCategory.h"

#include <array>

namespace core {
namespace {

using C = DataCategory;
using G = CategoryGroup;

// The start-category list names some categories differently from their buttons.
constexpr std::array kCategories = {
    CategoryInfo{C::IdentitasPribadi,
                 G::AkunDesktop,
                 "cmIdentitasPribadi",
                 {"Identitas Pribadi", "Personal Biodata"},
                 {"Identitas Pribadi", "Personal Biodata"}},
    CategoryInfo{C::BukuAlamat,
                 G::AkunDesktop,
                 "cmBukuAlamat",
                 {"Buku Alamat", "Address Book"},
                 {"Buku Alamat", "Address Book"}},
    CategoryInfo{
        C::UlangTahun, G::AkunDesktop, "cmUlangTahun", {"Ulang Tahun", "Birthday"}, {"Ulang Tahun", "Birthday"}},
    CategoryInfo{C::Agenda, G::AkunDesktop, "cmAgenda", {"Agenda", "Agenda"}, {"Agenda", "Agenda"}},
    CategoryInfo{C::RegistrasiSoftware,
                 G::AkunDesktop,
                 "cmRegistrasiSoftware",
                 {"Serial Software", "Software Serial"},
                 {"Registrasi Software", "Software Serial"}},
    CategoryInfo{C::JejaringSosial,
                 G::AkunWeb,
                 "cmJejaringSosial",
                 {"Jejaring Sosial", "Social Network"},
                 {"Jejaring Sosial", "Social Network"}},
    CategoryInfo{C::ElectronicMail,
                 G::AkunWeb,
                 "cmElectronicMail",
                 {"E-Mail", "Electronic Mail"},
                 {"Electronic Mail", "Electronic Mail"}},
    CategoryInfo{C::ForumInternet,
                 G::AkunWeb,
                 "cmForumInternet",
                 {"Forum Internet", "Internet Forum"},
                 {"Forum Internet", "Internet Forums"}},
    CategoryInfo{C::FTP, G::AkunWeb, "cmFTP", {"FTP", "FTP"}, {"File Transfer Protokol", "FTP"}},
    CategoryInfo{C::Blogging,
                 G::AkunWeb,
                 "cmBlogging",
                 {"Blogging/Site", "Blogging/Site"},
                 {"Blogging/Website", "Blogging/Site"}},
};

// Constexpr so that the assertion below can run it during compilation; a swapped pair of rows
// stops the build.
constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < kCategories.size(); ++i)
        if (std::size_t(kCategories[i].category) != i)
            return false;
    return true;
}
// The count is needed besides the order: with the last row gone, the remaining nine would still be
// in order. Adding a category means changing the 10 as well.
static_assert(kCategories.size() == 10 && rowsInOrder(), "one row per DataCategory, in DataCategory order");

} // namespace

// The span views an array of static storage, so it stays valid for the whole run.
std::span<const CategoryInfo> categoryTable()
{
    return kCategories;
}

// The index is not range-checked: the value must be a real enumerator, not an unchecked cast from
// a number.
const CategoryInfo& categoryInfo(DataCategory category)
{
    return kCategories[std::size_t(category)];
}

// Accepts 0 to 9 with the ten rows; -1 or 10 gives nullopt, so a list with nothing chosen or a
// stale stored number can be told from a category.
std::optional<DataCategory> categoryAt(int index)
{
    if (index < 0 || index >= int(kCategories.size()))
        return std::nullopt;
    return DataCategory(index);
}

} // namespace core
