#pragma once
// What a search or a check reads of the fields and files of many records at once (RecordExtras.h
// keeps them): one statement for a whole category, or the whole account, rather than one a
// record. Only the live records' (not the bin's) are read, in their category's rowid order, each
// record's in its own order. A sealed value is opened only where it is asked for: a scan of the
// clear values never decrypts a secret one, nor a file's bytes.
//
// The visitors get the clear texts; what the caller keeps of them, it wipes. Throws an Error for
// a value that does not open with the connection's key.

#include "db/RecordId.h"

#include <QString>
#include <functional>

namespace db {

class Database;

struct FieldSeen {
    QString table; // the record's category table
    qint64 rowid = 0;
    RecordId id;
    qint64 changedMs = 0; // when the record last changed
    QString name;
    QString value; // only the values asked for; empty for the others
    bool secret = false;
};

enum class FieldValues { ClearOnes, SecretOnes };

// Every field of the live records of `table` (every category's for an empty one) whose value is
// of the kind asked for, all fields' names with ClearOnes (a secret's value left empty), only the
// secret fields with SecretOnes.
void scanCustomFields(const Database& database, const QString& table, FieldValues values,
                      const std::function<void(FieldSeen& field)>& visit);

// The names of the files of the live records of `table`, by the record's rowid.
void scanAttachmentNames(const Database& database, const QString& table,
                         const std::function<void(qint64 rowid, QString& name)>& visit);

} // namespace db
