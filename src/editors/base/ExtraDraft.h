#pragma once
// What the "More Data" window edits for one record (its fields of its own and its files, see
// db/RecordExtras.h), held by the record's editor until its Save writes it in the record's own
// transaction; Cancel drops it. A file added in the window brings its bytes here; a stored one
// stays in the database (row != 0) and is read only to open or save it.

#include "db/RecordExtras.h"

#include <QList>

namespace db {
class Database;
}

namespace editors {

struct ExtraDraft {
    QList<db::CustomField> fields;
    QList<db::Attachment> attachments;
    // True once the window changed anything: only then does the save write the two tables, and
    // only then does the editor hold off a lock.
    bool changed = false;
    // What the editor's "More..." caption counts.
    qsizetype count() const { return fields.size() + attachments.size(); }
};

// The record's fields and files as stored; an empty draft for a null id (a record not saved yet).
ExtraDraft readExtraDraft(const db::Database& database, const db::RecordId& id);
// Writes a changed draft as the record's (inside the caller's transaction); nothing for an
// unchanged one.
void writeExtraDraft(const db::Database& database, const db::RecordId& id, const ExtraDraft& draft);

} // namespace editors
