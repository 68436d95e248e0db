/*
 * Serves the column lists straight from the category's descriptor, so positions, texts and names
 * share one order.
 */
#include "core/CategoryColumnList.h"

namespace core {

std::span<const TableColumn> categoryColumnList(DataCategory category)
{
    return descriptor(category).columns;
}

QString columnListTable(DataCategory category)
{
    return QString::fromLatin1(descriptor(category).table);
}

QStringList columnChoiceTexts(DataCategory category)
{
    QStringList texts;
    for (const TableColumn& c : categoryColumnList(category))
        texts << QLatin1String(c.column) + QLatin1String(c.label);
    return texts;
}

QString columnAt(DataCategory category, int position)
{
    const auto list = categoryColumnList(category);
    // The check runs on the signed number, since -1 cast to size_t would become a huge index.
    if (position < 0 || position >= int(list.size()))
        return {};
    return QString::fromLatin1(list[std::size_t(position)].column);
}

} // namespace core
