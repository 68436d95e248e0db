#pragma once

#include "core/DataCategory.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace core {

// The column choices of `category`: item i stands for column i of the category's table in
// creation order (its descriptor's columns), so a list's selected position is the column's index. The sort, search and
// one-column-view dialogs all show these lists.
std::span<const TableColumn> categoryColumnList(DataCategory category);

// The table whose columns the list names.
QString columnListTable(DataCategory category);

// The items' texts: the column's name followed at once by its label ("Nama_Jejaring / Social Name").
QStringList columnChoiceTexts(DataCategory category);

// The column at `position` of the category's list; empty outside the list.
QString columnAt(DataCategory category, int position);

} // namespace core
