#pragma once

#include "core/DataCategory.h"
#include "db/Query.h"
#include "db/RecordsetModel.h"
#include "ui/Captions.h"

#include <QString>
#include <span>

namespace views {

// One column of a personal-data category as the main list's column view shows it alone: what
// each item shows, the header over it and the header's width. Entry k of the view's list of
// columns selects row k of its category.
struct ColumnViewRow {
    // The field of the category's table shown unchanged, by its position; kBirthJoin: the
    // identity's place and date of birth joined from four fields.
    int field;
    ui::Phrase header;
    int widthTwips;
    int englishWidthTwips = 0; // 0: the same in both languages

    static constexpr int kBirthJoin = -1;
    int width(int language) const { return language == 1 && englishWidthTwips ? englishWidthTwips : widthTwips; }
};

// The rows of `category`, one per column of its main list; none for a web account.
std::span<const ColumnViewRow> columnViewRows(core::DataCategory category);

// The query the view lists: the category's whole table, every column in stored order.
db::Query columnViewQuery(core::DataCategory category);

// Row `row` as a column of the main list's model, headed in `language`: each item the field's
// text (a secret in clear), or the joined place and date of birth; ordered by that text.
db::RecordsetModel::Column columnViewColumn(const ColumnViewRow& row, int language);

} // namespace views
