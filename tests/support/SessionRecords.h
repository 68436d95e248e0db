#pragma once
// What a test of the logged-in session writes and reads through the session's own connection: a
// record with a secret, and the history's texts.

#include "core/Connections.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "support/TestEnvironment.h"

#include <QStringList>

namespace testsupport {

// A social-network record with a password, stored through the session's key.
inline void addSocialRecord(const QString& name, const QString& password)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all("tbJejaringSosial"));
    QStringList values(rs.fieldCount(), QString());
    values[0] = name;
    values[rs.fieldIndex("Password")] = password;
    rs.addNew(values);
}

// The history's texts of the user database at `databasePath`, oldest first.
inline QStringList historyTexts(TestEnvironment& env, const QString& databasePath)
{
    QStringList texts;
    for (const QStringList& row : env.rows(databasePath, "tbRiwayat"))
        texts << row.value(6);
    return texts;
}

} // namespace testsupport
