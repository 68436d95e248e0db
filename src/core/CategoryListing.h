#pragma once

#include "core/DataCategory.h"
#include "db/RecordsetModel.h"

#include <QList>
#include <QString>
#include <span>

namespace core {

// One column of the main list: the field it shows (by the query's column name), its header in
// both languages and its width. The identity listing's place and date of birth is one column
// joined from four fields (`field` is null there).
struct ListColumn {
    const char* field;
    ui::Phrase header;
    int widthTwips;
};

// What the main window needs to list a category: its table and sort key, the listing columns
// (web accounts without their password), the columns with the passwords shown (web accounts
// only), the loader's history texts, its editor, help pages and new-record menu item. Its
// queries are built from these (core/CategoryQuery).
struct CategoryListing {
    DataCategory category;
    const char* table;
    const char* sortKey;
    std::span<const ListColumn> columns;
    std::span<const ListColumn> shownColumns; // web accounts only
    ui::Phrase history;
    const char* editor;
    const char* newMenuItem;
    ui::Phrase newMenuCaption;
};

const CategoryListing& categoryListing(DataCategory category);

// The list's columns for `list`, opened on the category's listing (or shown) query: headers in
// `language`, the first column left-aligned and the others centred. Record secrets that the
// listing holds (the e-mail account's secret answer) are masked until the passwords are shown;
// a software serial key is listed in clear, as its category shows it.
QList<db::RecordsetModel::Column> listColumns(DataCategory category, bool passwordsShown, int language,
                                              const db::Recordset& list);

} // namespace core
