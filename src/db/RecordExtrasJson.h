#pragma once
// A record's fields of its own and its files (RecordExtras.h) as JSON, the form ktn's own CSV
// carries them in (SideTables.h, SideTable::Csv::Cell::Rows) and an import from another
// program's file hands them to the writer in:
// - fields: [{"name": "PIN", "value": "1234", "secret": true}, ...] in their order; "secret" may
//   be left out (a clear value); a secret's earlier values are not carried;
// - files: [{"name": "kartu.png", "added": "2026-12-17T10:30:00.000Z", "bytes": "<base64>"}, ...]
//   in their order; "added" (UTC, ISO 8601) may be left out (the time of the write).
// Other members of an entry are passed over. A list is held to the record's bounds as a person's
// edit is (names, values, sizes, counts, a name used twice): what fails is told, nothing written.

#include "db/RecordExtras.h"
#include "platform/KeptPhrase.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace db {

class Database;

// The list for `fields`, as compact JSON text.
QString customFieldsJson(const QList<CustomField>& fields);
// The record's fields as that text; "" for a record without. Throws an Error when they do not open.
QString customFieldsJson(const Database& database, const RecordId& id);
// The fields `json` lists, or nothing with `problem` saying why it cannot be kept.
std::optional<QList<CustomField>> customFieldsFrom(const QJsonValue& json, platform::KeptPhrase* problem = nullptr);
// Why `json` cannot be kept as a record's fields; nothing when it can.
std::optional<platform::KeptPhrase> customFieldsProblem(const QJsonValue& json);
// Keeps the fields the text `json` lists as the record's (writeCustomFields), in the caller's
// transaction; throws an Error, nothing written, for text that cannot be kept.
void writeCustomFieldsJson(const Database& database, const RecordId& id, const QString& json);

// The same for the record's files, with their bytes.
QString attachmentsJson(const Database& database, const RecordId& id);
std::optional<QList<Attachment>> attachmentsFrom(const QJsonValue& json, platform::KeptPhrase* problem = nullptr);
std::optional<platform::KeptPhrase> attachmentsProblem(const QJsonValue& json);
void writeAttachmentsJson(const Database& database, const RecordId& id, const QString& json);

// Whether a record of the category table `table` (not in the bin) holds a secret field of its own
// or a file: what a file of its records in clear then carries in clear too.
bool holdsSecretExtras(const Database& database, const QString& table);

} // namespace db
