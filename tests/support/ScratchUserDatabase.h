#pragma once
// A new user database for a test of the data layer alone: made in the user's folder of the
// test's data root and opened on `database`, with no account around it.

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Schema.h"
#include "db/Upgrade.h"

#include <QDir>
#include <QFileInfo>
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

// A user database laid out as version 1, before the tables of the records' past, sealed under
// `key` and stamped, holding its login record: an older file to upgrade.
inline void makeVersion1UserDatabase(const QString& path, const std::shared_ptr<const crypto::RecordKey>& key,
                                     const QStringList& loginRecord)
{
    QDir().mkpath(QFileInfo(path).path());
    db::Database d;
    d.open(path, db::Database::OpenMode::Create, key);
    db::Database::Transaction transaction(d);
    for (const db::TableSchema& table : db::schemaOf(db::DatabaseKind::User, 1))
        d.exec(db::createTableSql(table));
    d.exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = 1").arg(db::kApplicationId));
    db::Statement login = d.prepare(QStringLiteral("INSERT INTO tbDataLogin VALUES (?1, ?2, ?3)"));
    for (int i = 0; i < 3; ++i)
        login.bind(i + 1, loginRecord.value(i));
    login.step();
    transaction.commit();
}

} // namespace testsupport
