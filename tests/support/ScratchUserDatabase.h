#pragma once
// A new user database for a test of the data layer alone: made in the user's folder of the
// test's data root and opened on `database`, with no account around it.

#include "db/Database.h"
#include "db/Locations.h"

#include <QDir>

namespace testsupport {

inline void openScratchUserDatabase(db::Database& database, const QString& user = QStringLiteral("budi"))
{
    const QString folder = db::userFolder(user);
    QDir().mkpath(folder);
    db::createUserDatabase(folder, QStringLiteral("data.vtd"));
    db::openUserDatabase(database, folder + QStringLiteral("/data.vtd"));
}

} // namespace testsupport
