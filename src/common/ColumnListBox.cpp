/*
 * Refills a combo box with one category's column choices, or leaves it empty without a category.
 */
#include "common/ColumnListBox.h"

#include <QComboBox>

namespace common {

using namespace core;

void fillColumnList(QComboBox& list, std::optional<DataCategory> category)
{
    list.clear();
    if (!category)
        return;
    list.addItems(columnChoiceTexts(*category));
    list.setCurrentIndex(0);
}

} // namespace common
