#pragma once
// What a person keeps with a record beyond its category's columns: fields of their own (a name,
// a value, clear or secret, a secret's earlier values) and files (attachments). Both live in side
// tables of their own (SideTables.h), so the merge, the bin, the digest and a password change take
// them with the record with no code here; the upgrade to version 8 adds them.
//
// - tbIsianTambahan: Id, Urutan (the field's place, 0 up), Nama and Nilai (sealed), Rahasia (1 for
//   a secret value), Riwayat (sealed: a JSON array of the secret's earlier values, newest first,
//   each {"v": value, "t": ms replaced}; "[]" for none).
// - tbLampiran: Id, Urutan, Nama (sealed), Ukuran (bytes), Ditambahkan (ms since the epoch, UTC),
//   Isi (sealed: the file's bytes in base64, so a side table's text road carries them).
// A sealed value that may be empty (a field's value, a file's bytes) is kept as "=" and the value:
// a value that does not open reads as empty, so an empty one must never be stored empty.
//
// The reads throw an Error when a sealed value does not open with the connection's key; the
// writes run inside the caller's transaction (the editor's Save), replace the record's rows
// whole, hold every value to the bounds below (an Error, nothing written, past one) and do not
// mark the record changed: the caller's save of the record does.

#include "db/RecordId.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>

namespace db {

class Database;

inline constexpr int kMaxFieldNameLength = 64;     // characters
inline constexpr int kMaxFieldValueLength = 4096;  // characters
inline constexpr int kMaxFieldsPerRecord = 100;
inline constexpr int kMaxFieldHistory = 10;         // earlier values kept of one secret field
inline constexpr int kMaxAttachmentNameLength = 255; // characters
inline constexpr qint64 kMaxAttachmentBytes = 16LL * 1024 * 1024;
inline constexpr qint64 kMaxAttachmentBytesPerRecord = 64LL * 1024 * 1024;
inline constexpr int kMaxAttachmentsPerRecord = 100;

// The two tables, as ChangeFeed names a write to them.
QString customFieldTable();
QString attachmentTable();

struct PastFieldValue {
    QString value;
    qint64 replacedMs = 0;
    friend bool operator==(const PastFieldValue&, const PastFieldValue&) = default;
};

struct CustomField {
    QString name;
    QString value;
    bool secret = false;
    QList<PastFieldValue> history; // newest first
    friend bool operator==(const CustomField&, const CustomField&) = default;
};

// What is wrong with a field as a person typed it, checked before anything is written.
enum class FieldProblem { None, NameEmpty, NameTooLong, ValueTooLong, NameTaken };
// The problem of fields[index] among `fields`, its name as kept (trimmed; unique in its record,
// case ignored).
FieldProblem fieldProblem(const QList<CustomField>& fields, qsizetype index);

// `field` with its value replaced by `value`: a secret's value it had goes to the front of its
// history (trimmed to kMaxFieldHistory, an equal value not kept twice); a clear field keeps none.
CustomField withValue(const CustomField& field, const QString& value, qint64 nowMs);

// The record's fields in their order; none for a record without.
QList<CustomField> customFields(const Database& database, const RecordId& id);
// Keeps `fields` as the record's, in their order, in place of all it had.
void writeCustomFields(const Database& database, const RecordId& id, const QList<CustomField>& fields);

struct Attachment {
    qint64 row = 0; // its rowid in tbLampiran; 0 for one not stored yet
    QString name;
    qint64 size = 0;
    qint64 addedMs = 0;
    QByteArray bytes; // only for one not stored yet (or read by attachmentBytes)
};

// The record's attachments in their order, without their bytes.
QList<Attachment> attachments(const Database& database, const RecordId& id);
// The bytes of the record's attachment stored at `row`; throws an Error for none there or bytes
// that do not open.
QByteArray attachmentBytes(const Database& database, const RecordId& id, qint64 row);
// What is wrong with adding a file of `size` bytes named `name` to `list`.
enum class AttachmentProblem { None, NameEmpty, NameTooLong, FileTooLarge, RecordTooLarge, TooMany };
AttachmentProblem attachmentProblem(const QList<Attachment>& list, const QString& name, qint64 size);
// Keeps `list` as the record's attachments in its order: stored ones (row != 0) keep their bytes
// and count for the bounds at the size stored, new ones bring theirs; stored ones not in the list
// are removed.
void writeAttachments(const Database& database, const RecordId& id, const QList<Attachment>& list);

struct ExtraCounts {
    int fields = 0;
    int attachments = 0;
};
// How many fields and attachments each record of a category (not the bin) holds; records with
// none are absent.
std::map<RecordId, ExtraCounts> extraCounts(const Database& database);
ExtraCounts extraCountsOf(const Database& database, const RecordId& id);


} // namespace db
