/*
 * Turns a record's fields and files into JSON arrays and reads such arrays back. On the way in,
 * customFieldsFrom and attachmentsFrom check the whole array and give either a complete list or a
 * phrase for the first problem met, so nothing is taken over in part. The write functions throw
 * that phrase as an Error, or pass the list on to replace all the record had; the problem
 * functions run the same check and write nothing. Clear text made along the way is wiped once it
 * is used.
 */
#include "db/RecordExtrasJson.h"

#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/RecordPastWrites.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

namespace db {

namespace {
// Each phrase is given in Indonesian and then in English. The %1 and %2 are filled from the list
// passed along with it, so both wordings need the same markers with the same meaning.
constexpr platform::Phrase kFieldsForm{"isian tambahannya tidak berbentuk daftar nama dan nilai yang dikenali",
                                       "its extra fields are not a list of names and values in the known form"};
constexpr platform::Phrase kTooManyFields{"lebih dari %1 isian tambahan", "more than %1 extra fields"};
constexpr platform::Phrase kFieldNameEmpty{"isian tambahan ke-%1 tidak bernama", "extra field %1 has no name"};
constexpr platform::Phrase kFieldNameLong{"nama isian tambahan \"%1...\" lebih dari %2 karakter",
                                          "the extra field name \"%1...\" is longer than %2 characters"};
constexpr platform::Phrase kFieldValueLong{"nilai isian tambahan \"%1\" lebih dari %2 karakter",
                                           "the value of the extra field \"%1\" is longer than %2 characters"};
constexpr platform::Phrase kFieldNameTwice{"nama isian tambahan \"%1\" dipakai dua kali",
                                           "the extra field name \"%1\" is used twice"};
constexpr platform::Phrase kFilesForm{
    "berkasnya tidak berbentuk daftar nama, waktu dan isi (base64) yang dikenali",
    "its files are not a list of names, times and contents (base64) in the known form"};
constexpr platform::Phrase kTooManyFiles{"lebih dari %1 berkas", "more than %1 files"};
constexpr platform::Phrase kFileNameEmpty{"berkas ke-%1 tidak bernama", "file %1 has no name"};
constexpr platform::Phrase kFileNameLong{"nama berkas \"%1...\" lebih dari %2 karakter",
                                         "the file name \"%1...\" is longer than %2 characters"};
constexpr platform::Phrase kFileTooLarge{"berkas \"%1\" lebih dari %2 MiB", "the file \"%1\" is larger than %2 MiB"};
constexpr platform::Phrase kRecordTooLarge{"berkas-berkasnya bersama lebih dari %1 MiB",
                                           "its files together come to more than %1 MiB"};

// These are the member names of the JSON itself: changing one makes text written earlier
// unreadable.
const QString kName = QStringLiteral("name");
const QString kValue = QStringLiteral("value");
const QString kSecret = QStringLiteral("secret");
const QString kAdded = QStringLiteral("added");
const QString kBytes = QStringLiteral("bytes");
constexpr int kMiB = 1024 * 1024;

// Sets `problem` (when asked for) and gives nothing.
template <class T> std::optional<T> refused(platform::KeptPhrase* problem, platform::KeptPhrase why)
{
    if (problem)
        *problem = std::move(why);
    return std::nullopt;
}

QString compact(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Broken text and JSON that is not an array both give Undefined, which the two readers below
// refuse through their isArray test with the phrase about the form.
QJsonValue parsed(const QString& json)
{
    QByteArray bytes = json.toUtf8();
    const auto wipeText = qScopeGuard([&bytes] { crypto::wipeBytes(bytes.data(), std::size_t(bytes.size())); });
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return QJsonValue(QJsonValue::Undefined);
    return document.array();
}

// Written in UTC with milliseconds, so 0 gives "1970-01-01T00:00:00.000Z" and attachmentsFrom
// reads back the same instant.
QString addedText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toUTC().toString(Qt::ISODateWithMs);
}
} // namespace

// The history is left out, so fields written to JSON and read back have lost their earlier values.
// "secret" appears only when true; the reader takes its absence as false.
QString customFieldsJson(const QList<CustomField>& fields)
{
    QJsonArray array;
    for (const CustomField& field : fields) {
        QJsonObject entry{{kName, field.name}, {kValue, field.value}};
        if (field.secret)
            entry.insert(kSecret, true);
        array.append(entry);
    }
    return compact(array);
}

// A record without fields gives an empty string and not "[]". writeCustomFieldsJson would refuse
// that string, so a caller has to tell the two apart.
QString customFieldsJson(const Database& database, const RecordId& id)
{
    QList<CustomField> fields = customFields(database, id);
    const auto wipeFields = qScopeGuard([&fields] {
        for (CustomField& field : fields)
            crypto::wipe(field.value);
    });
    return fields.isEmpty() ? QString() : customFieldsJson(fields);
}

// Goes over the entries twice: first their form, then their contents. The second pass needs the
// finished list, because a name is compared with all the others. Names are returned untrimmed, as
// writeCustomFields trims them.
std::optional<QList<CustomField>> customFieldsFrom(const QJsonValue& json, platform::KeptPhrase* problem)
{
    using Fields = QList<CustomField>;
    if (!json.isArray())
        return refused<Fields>(problem, {kFieldsForm});
    const QJsonArray array = json.toArray();
    if (array.size() > kMaxFieldsPerRecord)
        return refused<Fields>(problem, {kTooManyFields, {QString::number(kMaxFieldsPerRecord)}});
    Fields fields;
    for (const QJsonValue& entry : array) {
        const QJsonObject object = entry.toObject();
        const QJsonValue secret = object.value(kSecret);
        // toObject gives an empty object for an entry of another type, so the entry itself is
        // tested too. "secret" may be missing, but a text or a number in its place is refused and
        // not read as false.
        if (!entry.isObject() || !object.value(kName).isString() || !object.value(kValue).isString() ||
            !(secret.isUndefined() || secret.isBool()))
            return refused<Fields>(problem, {kFieldsForm});
        fields.append({object.value(kName).toString(), object.value(kValue).toString(), secret.toBool(false), {}});
    }
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const QString name = fields.at(f).name.trimmed();
        switch (fieldProblem(fields, f)) {
        case FieldProblem::None: break;
        // Counted from 1 for the reader: the entry at index 0 is called field 1.
        case FieldProblem::NameEmpty: return refused<Fields>(problem, {kFieldNameEmpty, {QString::number(f + 1)}});
        case FieldProblem::NameTooLong:
            return refused<Fields>(
                problem, {kFieldNameLong, {name.left(kMaxFieldNameLength), QString::number(kMaxFieldNameLength)}});
        case FieldProblem::ValueTooLong:
            // Names the field and the limit; the value itself, which may be secret, stays out of
            // the message.
            return refused<Fields>(problem, {kFieldValueLong, {name, QString::number(kMaxFieldValueLength)}});
        case FieldProblem::NameTaken: return refused<Fields>(problem, {kFieldNameTwice, {name}});
        }
    }
    return fields;
}

// Gives nothing when the array can be taken over, otherwise the phrase for its first problem.
std::optional<platform::KeptPhrase> customFieldsProblem(const QJsonValue& json)
{
    platform::KeptPhrase problem;
    if (customFieldsFrom(json, &problem))
        return std::nullopt;
    return problem;
}

// The text is checked in full before the database is touched. "[]" is a valid list and removes all
// the record's fields, while an empty string is no JSON and throws.
void writeCustomFieldsJson(const Database& database, const RecordId& id, const QString& json)
{
    platform::KeptPhrase problem;
    std::optional<QList<CustomField>> fields = customFieldsFrom(parsed(json), &problem);
    if (!fields)
        throw Error(problem);
    writeCustomFields(database, id, *fields);
    for (CustomField& field : *fields)
        crypto::wipe(field.value);
}

// Puts every file of the record into one text. At the bound of 64 MiB for a record the base64
// alone comes to about 85 MiB, so this can take much memory. A record without files gives an empty
// string.
QString attachmentsJson(const Database& database, const RecordId& id)
{
    const QList<Attachment> list = attachments(database, id);
    if (list.isEmpty())
        return {};
    QJsonArray array;
    for (const Attachment& a : list) {
        // Files are opened one at a time and the decoded bytes are wiped at the end of each round.
        QByteArray bytes = attachmentBytes(database, id, a.row);
        array.append(QJsonObject{
            {kName, a.name}, {kAdded, addedText(a.addedMs)}, {kBytes, QString::fromLatin1(bytes.toBase64())}});
        crypto::wipeBytes(bytes.data(), std::size_t(bytes.size()));
    }
    return compact(array);
}

// Checks each entry against the files already accepted, so the total for the record grows as the
// list does and reading stops at the first entry that does not fit.
std::optional<QList<Attachment>> attachmentsFrom(const QJsonValue& json, platform::KeptPhrase* problem)
{
    using Files = QList<Attachment>;
    if (!json.isArray())
        return refused<Files>(problem, {kFilesForm});
    const QJsonArray array = json.toArray();
    if (array.size() > kMaxAttachmentsPerRecord)
        return refused<Files>(problem, {kTooManyFiles, {QString::number(kMaxAttachmentsPerRecord)}});
    Files files;
    // Taken once, so all files without a time of their own get the same one.
    const qint64 now = past::nowMs();
    for (const QJsonValue& entry : array) {
        const QJsonObject object = entry.toObject();
        const QJsonValue added = object.value(kAdded);
        if (!entry.isObject() || !object.value(kName).isString() || !object.value(kBytes).isString() ||
            !(added.isUndefined() || added.isString()))
            return refused<Files>(problem, {kFilesForm});
        // A missing time gives an invalid date here, which is accepted; only a text that is
        // present and cannot be read as a date is refused.
        const QDateTime when = QDateTime::fromString(added.toString(), Qt::ISODateWithMs);
        if (added.isString() && !when.isValid())
            return refused<Files>(problem, {kFilesForm});
        // Trimmed before the check, because attachmentProblem measures the name as it is given.
        const QString name = object.value(kName).toString().trimmed();
        const QString encoded = object.value(kBytes).toString();
        // Base64 longer than the bound's says so before anything is decoded.
        std::optional<QByteArray> bytes;
        // Starts one byte past the bound, so a text too long to decode is reported as
        // FileTooLarge.
        qint64 size = kMaxAttachmentBytes + 1;
        // (16777216 + 2) / 3 * 4 is 22369624, the characters that a file of exactly 16 MiB takes.
        // Text of that length without padding holds two bytes more; it is decoded and then refused
        // by its real size.
        if (encoded.size() <= (kMaxAttachmentBytes + 2) / 3 * 4) {
            if (auto decoded =
                    QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
                bytes = std::move(*decoded);
            // Text that is not base64 counts as 0 bytes, so the size checks let it by and the test
            // after the switch refuses it for its form.
            size = bytes ? bytes->size() : 0;
        }
        switch (attachmentProblem(files, name, size)) {
        case AttachmentProblem::None: break;
        case AttachmentProblem::NameEmpty:
            // Every earlier entry was appended, so the list's size plus 1 is this entry's number
            // counted from 1.
            return refused<Files>(problem, {kFileNameEmpty, {QString::number(files.size() + 1)}});
        case AttachmentProblem::NameTooLong:
            // The name is cut to 64 characters to keep the message short; the limit it states is
            // the 255 of a file's name.
            return refused<Files>(
                problem, {kFileNameLong, {name.left(kMaxFieldNameLength), QString::number(kMaxAttachmentNameLength)}});
        case AttachmentProblem::FileTooLarge:
            return refused<Files>(problem, {kFileTooLarge, {name, QString::number(kMaxAttachmentBytes / kMiB)}});
        case AttachmentProblem::RecordTooLarge:
            return refused<Files>(problem, {kRecordTooLarge, {QString::number(kMaxAttachmentBytesPerRecord / kMiB)}});
        // The array's length was checked above and the list is still shorter than it, so this case
        // does not come up; it keeps the switch complete.
        case AttachmentProblem::TooMany:
            return refused<Files>(problem, {kTooManyFiles, {QString::number(kMaxAttachmentsPerRecord)}});
        }
        if (!bytes)
            return refused<Files>(problem, {kFilesForm});
        // row keeps its 0, which is how writeAttachments knows the file as a new one with its own
        // bytes.
        Attachment file;
        file.name = name;
        file.size = bytes->size();
        file.addedMs = added.isString() ? when.toMSecsSinceEpoch() : now;
        file.bytes = *bytes;
        files.append(std::move(file));
    }
    return files;
}

// Decodes every file just as a write would, so for large files asking first and then writing does
// that work twice.
std::optional<platform::KeptPhrase> attachmentsProblem(const QJsonValue& json)
{
    platform::KeptPhrase problem;
    if (attachmentsFrom(json, &problem))
        return std::nullopt;
    return problem;
}

// All files read from JSON are new, so every file the record had is deleted and even an unchanged
// one is sealed again under a new row. "[]" leaves the record without files.
void writeAttachmentsJson(const Database& database, const RecordId& id, const QString& json)
{
    platform::KeptPhrase problem;
    std::optional<QList<Attachment>> files = attachmentsFrom(parsed(json), &problem);
    if (!files)
        throw Error(problem);
    writeAttachments(database, id, *files);
    for (Attachment& file : *files)
        crypto::wipeBytes(file.bytes.data(), std::size_t(file.bytes.size()));
}

// Tells whether a record listed in tbFaktaData under this table has a field marked secret or any
// file at all; a file counts whatever it holds, as it has no mark of its own. It needs no key,
// because Rahasia is stored in the clear.
bool holdsSecretExtras(const Database& database, const QString& table)
{
    Statement read = database.prepare(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM tbFaktaData f WHERE f.Tabel = ?1 AND "
                       "(EXISTS (SELECT 1 FROM tbIsianTambahan i WHERE i.Id = f.Id AND i.Rahasia = 1) OR "
                       "EXISTS (SELECT 1 FROM tbLampiran l WHERE l.Id = f.Id)))"));
    read.bind(1, table);
    // SELECT EXISTS gives one row with 0 or 1, so the value decides and not the presence of a row.
    return read.step() && read.int64(0) != 0;
}

} // namespace db
