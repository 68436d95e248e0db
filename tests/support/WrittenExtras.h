#pragma once

#include "db/Database.h"
#include "db/RecordExtras.h"
#include "db/RecordStore.h"
#include "platform/SystemInfo.h"

#include <QList>

namespace testsupport {

// Gives the record at `rowid` of `table` these fields and files in place of its own, as an
// editor's save writes them: in one transaction with the record's change stamp.
inline void writeExtras(const db::Database& connection, const QString& table, qint64 rowid,
                        const QList<db::CustomField>& fields, const QList<db::Attachment>& files = {})
{
    db::RecordStore store(connection);
    const db::RecordId id = store.idOf(table, rowid);
    db::Database::Transaction transaction(
        connection, {db::customFieldTable(), db::attachmentTable(), QStringLiteral("tbFaktaData")});
    db::writeCustomFields(connection, id, fields);
    db::writeAttachments(connection, id, files);
    store.touch(id, platform::Clock::now().toMSecsSinceEpoch());
    transaction.commit();
}

} // namespace testsupport
