/*
 * Looks up categories and columns in the fixed descriptor table, and turns that table into the
 * shapes the data layer works with.
 */
#include "core/CategoryDescriptor.h"

#include "db/Schema.h"

namespace core {

const CategoryDescriptor* descriptorOfTable(const QString& table)
{
    for (const CategoryDescriptor& d : kCategories)
        if (table.compare(QLatin1String(d.table), Qt::CaseInsensitive) == 0)
            return &d;
    // A pointer returned above leads into the constant table, so it stays valid and nobody frees
    // it.
    return nullptr;
}

int columnIndex(DataCategory category, const char* column)
{
    const auto& columns = descriptor(category).columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (qstrcmp(columns[i].column, column) == 0)
            return int(i);
    return -1;
}

namespace {
QList<db::TableSchema> categoryTables()
{
    QList<db::TableSchema> tables;
    for (const CategoryDescriptor& d : kCategories) {
        db::TableSchema table{QString::fromLatin1(d.table), {}};
        table.nameColumn = QString::fromLatin1(d.sortKey);
        for (const TableColumn& c : d.columns) {
            table.columns << QString::fromLatin1(c.column);
            // A table can have several secrets: tbElectronicMail gives Password and
            // Jawaban_Pertanyaan, tbAgenda gives none.
            if (c.kind == ColumnKind::Secret)
                table.secrets << QString::fromLatin1(c.column);
        }
        tables << table;
    }
    return tables;
}
} // namespace

void installCategoryTables()
{
    db::installCategoryTables(categoryTables());
}

bool programCategoryTablesInstalled()
{
    // The shapes are built afresh and compared whole, so a difference in column order counts as
    // well.
    return db::installedCategoryTables() == categoryTables();
}

} // namespace core
