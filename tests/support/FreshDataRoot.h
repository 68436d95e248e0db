#pragma once
// A second, empty data root for a test that must see what a new computer sees (a restore of a
// backup made on the first), and a record in any table in one call. Header-only.

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/SharedState.h"
#include "db/Recordset.h"
#include "db/Schema.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace testsupport {

// Leaves the session and the shared state behind (logged out, every connection closed, hooks
// emptied) and points the program at an empty data root below `folder`, with its login database
// installed. The test environment puts its own data root back when it ends.
class FreshDataRoot {
public:
    explicit FreshDataRoot(const QString& folder) : dir_(folder + QStringLiteral("/root-XXXXXX"))
    {
        core::resetSharedState();
        core::installCategoryTables(); // as the program does at its start
        qputenv("KTN_DATA_ROOT", dir_.path().toUtf8());
        if (!dir_.isValid() || !core::InstallLoginDatabaseIfMissing())
            QTest::qFail("no fresh data root", __FILE__, __LINE__);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Appends a row to `table` of the logged-in user's database as the program writes it (secrets
// encrypted): each column holds "<column> <mark>".
inline void storeRecord(const QString& table, const QString& mark)
{
    QStringList values;
    for (const QString& column : db::findTable(table)->columns)
        values << column + QLatin1Char(' ') + mark;
    db::Recordset rows(core::UserConnection());
    rows.open(db::Query::all(table));
    rows.addNew(values);
}

} // namespace testsupport
