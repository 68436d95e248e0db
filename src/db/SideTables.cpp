#include "db/SideTables.h"

#include "db/RecordPastWrites.h"

namespace db {

namespace {
std::vector<SideTable>& all()
{
    static std::vector<SideTable> tables{
        // A record's two-factor secret (TwoFactor.h): its otpauth URI, one a record, sealed with
        // the bound every write of it keeps (twoFactorUriFits).
        {past::kTwoFactor, {QStringLiteral("Nilai")}, {QStringLiteral("Nilai")}, QStringLiteral("2fa"), 1, 16 * 1024,
         [](const crypto::RecordKey& key, const QString&, const QString& uri) { return past::sealTwoFactor(key, uri); }},
    };
    return tables;
}
} // namespace

const std::vector<SideTable>& sideTables()
{
    return all();
}

QStringList sideTableNames()
{
    QStringList names;
    for (const SideTable& side : all())
        names << side.table;
    return names;
}

namespace testing {
void addSideTable(const SideTable& side)
{
    all().push_back(side);
}

void removeSideTable(const QString& table)
{
    std::erase_if(all(), [&table](const SideTable& side) { return side.table == table; });
}
} // namespace testing

} // namespace db
