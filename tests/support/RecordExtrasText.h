#pragma once
// A record's fields of its own and files as one line of text a test compares literally:
// "<name>=<value> | *<a secret's name>=<value> | <file>@<when added, UTC>=<its bytes in base64>";
// empty for a record without.

#include "db/RecordExtras.h"

#include <QDateTime>
#include <QStringList>

namespace testsupport {

inline QString recordExtrasText(const db::Database& connection, const db::RecordId& id)
{
    QStringList kept;
    for (const db::CustomField& f : db::customFields(connection, id))
        kept << (f.secret ? QStringLiteral("*") : QString()) + f.name + u'=' + f.value;
    for (const db::Attachment& a : db::attachments(connection, id))
        kept << a.name + u'@' + QDateTime::fromMSecsSinceEpoch(a.addedMs).toUTC().toString(Qt::ISODateWithMs) + u'=' +
                    QString::fromLatin1(db::attachmentBytes(connection, id, a.row).toBase64());
    return kept.join(QStringLiteral(" | "));
}

} // namespace testsupport
