/*
 * Restores a bin entry by lending the data layer a check it cannot make itself: whether the
 * entry's category already holds the same record. The history row is a separate call.
 */
#include "core/BinRestore.h"

#include "core/ActivityHistory.h"
#include "core/CategoryDescriptor.h"
#include "core/SameRecord.h"

namespace core {

std::optional<DataCategory> categoryOfTable(const QString& table)
{
    if (const CategoryDescriptor* d = descriptorOfTable(table))
        return d->category;
    return std::nullopt;
}

db::BinRestore restoreBinEntry(db::Database& connection, qint64 entry)
{
    return db::restoreFromBin(connection, entry, [&connection](const QString& table, const QStringList& values) {
        const std::optional<DataCategory> category = categoryOfTable(table);
        // A table without a category answers false here, before the empty optional could be read.
        return category && holdsSameRecord(connection, *category, values);
    });
}

void appendRestoredEntry()
{
    static constexpr platform::Phrase kRestoredEntry{"Dipulihkan dari tempat sampah", "Restored from the bin"};
    AppendActivityEntry(kRestoredEntry);
}

} // namespace core
