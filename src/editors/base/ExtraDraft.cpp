/*
 * Carries one record's custom fields and attachments between the database and an editor's draft. A
 * fresh read leaves changed false, so saving an untouched draft writes neither list.
 */
#include "editors/base/ExtraDraft.h"

namespace editors {

ExtraDraft readExtraDraft(const db::Database& database, const db::RecordId& id)
{
    ExtraDraft draft;
    if (id.isNull())
        return draft;
    draft.fields = db::customFields(database, id);
    draft.attachments = db::attachments(database, id);
    return draft;
}

void writeExtraDraft(const db::Database& database, const db::RecordId& id, const ExtraDraft& draft)
{
    if (!draft.changed)
        return;
    db::writeCustomFields(database, id, draft.fields);
    db::writeAttachments(database, id, draft.attachments);
}

} // namespace editors
