#pragma once
// A new user database for a test of the data layer alone: made in the user's folder of the
// test's data root and opened on `database`, with no account around it.

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"

#include <QDir>
#include <memory>

namespace testsupport {

// The key a scratch database is sealed under (and its record secrets encrypted with): fixed bytes,
// so a test can open the file again on a connection of its own.
inline std::shared_ptr<const crypto::RecordKey> scratchKey()
{
    static const std::shared_ptr<const crypto::RecordKey> key = std::make_shared<const crypto::RecordKey>(
        crypto::RecordKey::fromBytes(QByteArray(int(crypto::RecordKey::kSize), '\x5a')));
    return key;
}

inline void openScratchUserDatabase(db::Database& database, const QString& user = QStringLiteral("budi"))
{
    const QString folder = db::userFolder(user);
    QDir().mkpath(folder);
    db::createUserDatabase(folder, QStringLiteral("data.vtd"), scratchKey());
    db::openUserDatabase(database, folder + QStringLiteral("/data.vtd"), scratchKey());
}

} // namespace testsupport
