#pragma once

#include "core/DataCategory.h"
#include "db/RecordsetModel.h"

#include <QList>

namespace core {

// The columns of the category's main list: its listing columns, and with the passwords shown
// (web accounts only) the password's column among them, in the table's order.
QList<ListColumn> listedColumns(DataCategory category, bool passwordsShown);

// The list's columns for `list`, opened on the category's listing (or shown) query: headers in
// `language`, the first column left-aligned and the others centred. Record secrets that the
// listing holds (the e-mail account's secret answer) are masked until the passwords are shown;
// a software serial key is listed in clear, as its category shows it.
QList<db::RecordsetModel::Column> listColumns(DataCategory category, bool passwordsShown, int language,
                                              const db::Recordset& list);

} // namespace core
