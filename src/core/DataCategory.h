#pragma once

#include "ui/Captions.h"

#include <QString>
#include <optional>
#include <span>

namespace core {

// The ten record categories, in the program's order: the index is the one under which the
// start category is stored in the settings.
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

struct CategoryInfo {
    DataCategory category;
    CategoryGroup group;
    const char* button;   // the objectName of the main window's category button
    ui::Phrase caption;   // the button's caption
    ui::Phrase startItem; // the item of the start-category list in the settings window
};

// The ten categories in DataCategory order.
std::span<const CategoryInfo> categoryTable();
const CategoryInfo& categoryInfo(DataCategory category);

inline int indexOf(DataCategory category)
{
    return int(category);
}
// The category stored under `index`, or none for an index outside 0..9.
std::optional<DataCategory> categoryAt(int index);

} // namespace core
