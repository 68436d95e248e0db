/*
 * Keeps a record's own fields and files as rows of two side tables, whose texts are sealed with
 * the account's key. Reads go through opened, which gives clear text or throws; writes go through
 * sealField or sealFile, which check a text's bounds and then encrypt it. The list writers take
 * the whole list a record is to have, work inside a Transaction and put rows at places 0, 1, 2 and
 * so on, so a caller reads the list, changes it and writes it back whole. The counts at the end
 * need no key, since they open no sealed column.
 */
#include "db/RecordExtras.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/RecordPastWrites.h"
#include "db/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

namespace db {

namespace {
// These names go into the SQL and are also passed with each value to be encrypted or decrypted.
// Several statements below spell the same names out in their text, so a change here has to be made
// there too.
const QString kFields = QStringLiteral("tbIsianTambahan");
const QString kFiles = QStringLiteral("tbLampiran");
const QString kName = QStringLiteral("Nama");
const QString kValue = QStringLiteral("Nilai");
const QString kHistory = QStringLiteral("Riwayat");
const QString kBytes = QStringLiteral("Isi");

// Called first by the functions that take a record's id, so a null id ends in an Error before a
// statement is prepared.
void requireId(const RecordId& id)
{
    if (id.isNull())
        throw Error(QStringLiteral("No record's id was given; nothing was read or written."));
}

// Gives column c of the current row in the clear. A missing or invalid key, a NULL or empty column
// and a failed decryption all come out as an empty string, and that single case throws, so a
// caller gets text with something in it or an Error.
QString opened(const Database& database, const QString& table, const QString& column, const Statement& read, int c)
{
    const crypto::RecordKey* key = database.recordKey();
    qsizetype length = 0;
    const char* stored = read.rawText(c, &length);
    QString clear = key && key->isValid() && stored && length > 0
                        ? crypto::decryptField(*key, crypto::fieldPlace(table, column), stored, length)
                        : QString();
    if (clear.isEmpty())
        throw Error(QStringLiteral("A record's extra data cannot be decrypted with this account's key."));
    return clear;
}

// The value kept after its mark (see the header), or throws for a value without it.
QString unmarked(QString clear)
{
    // "=abc" gives "abc" and "=" alone gives an empty value; "abc" and an empty text throw.
    if (!clear.startsWith(u'='))
        throw Error(QStringLiteral("A record's extra data is damaged."));
    clear.remove(0, 1);
    return clear;
}

// Parses the history and also serves as its check: sealField calls it before sealing. Since the
// reads use it too, lowering kMaxFieldHistory or kMaxFieldValueLength would make records already
// stored with more throw when they are read.
QList<PastFieldValue> historyFrom(const QString& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw Error(QStringLiteral("A field's earlier values are damaged."));
    QList<PastFieldValue> history;
    for (const QJsonValue& entry : document.array()) {
        // An entry that is not an object turns into an empty one here, so the test of its two
        // members refuses it as well.
        const QJsonObject object = entry.toObject();
        if (!object.value(u"v").isString() || !object.value(u"t").isDouble())
            throw Error(QStringLiteral("A field's earlier values are damaged."));
        // JSON numbers are doubles, which hold whole milliseconds exactly up to 2 to the power 53,
        // far past any real date.
        history.append({object.value(u"v").toString(), qint64(object.value(u"t").toDouble())});
    }
    if (history.size() > kMaxFieldHistory)
        throw Error(QStringLiteral("A field keeps more earlier values than a record may."));
    for (const PastFieldValue& past : std::as_const(history))
        if (past.value.size() > kMaxFieldValueLength)
            throw Error(QStringLiteral("A field's earlier value is longer than %1 characters.").arg(kMaxFieldValueLength));
    return history;
}

// The inverse of historyFrom. An empty list gives "[]", which is not empty text, so opened accepts
// it without a mark.
QString historyText(const QList<PastFieldValue>& history)
{
    QJsonArray array;
    for (const PastFieldValue& past : history)
        array.append(QJsonObject{{QStringLiteral("v"), past.value}, {QStringLiteral("t"), double(past.replacedMs)}});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Every sealed value of the two tables is sealed here, by whatever writes it (a save, a merge
// from another copy, a password change), and held to the same rules.
QString sealField(const crypto::RecordKey& key, const QString& column, const QString& clear)
{
    if (column == kName) {
        // The blank test trims but the length test does not: 64 letters and a trailing space are
        // refused here. writeCustomFields therefore trims the name before it hands it over.
        if (clear.trimmed().isEmpty() || clear.size() > kMaxFieldNameLength)
            throw Error(QStringLiteral("A field's name is empty or longer than %1 characters; nothing was written.")
                            .arg(kMaxFieldNameLength));
    } else if (column == kValue) {
        // The mark is taken off before measuring, so 4096 characters and the "=" still pass. A
        // value without its mark throws from unmarked.
        if (unmarked(clear).size() > kMaxFieldValueLength)
            throw Error(QStringLiteral("A field's value is longer than %1 characters; nothing was written.")
                            .arg(kMaxFieldValueLength));
    } else if (column == kHistory) {
        // Called only for its throws; the parsed list is dropped and the text is sealed as it
        // came.
        historyFrom(clear);
    }
    return crypto::encryptField(key, kFields, column, clear);
}

QString sealFile(const crypto::RecordKey& key, const QString& column, const QString& clear)
{
    if (column == kName) {
        if (clear.trimmed().isEmpty() || clear.size() > kMaxAttachmentNameLength)
            throw Error(QStringLiteral("A file's name is empty or longer than %1 characters; nothing was written.")
                            .arg(kMaxAttachmentNameLength));
    } else if (column == kBytes) {
        // Base64 of at most the bound: its length and padding say so before anything is decoded.
        const QStringView encoded = QStringView(clear).mid(1);
        // The decoded size follows from the length: 8 characters ending in "==" hold 8 * 3 / 4 - 2
        // = 4 bytes. A file of exactly 16 MiB has 22369624 characters with two of padding, which
        // gives 16777216 and passes.
        const qsizetype padding = encoded.endsWith(u"==") ? 2 : encoded.endsWith(u'=') ? 1 : 0;
        if (!clear.startsWith(u'=') || encoded.size() * 3 / 4 - padding > kMaxAttachmentBytes)
            throw Error(QStringLiteral("A file is larger than %1 MiB; nothing was written.")
                            .arg(kMaxAttachmentBytes / (1024 * 1024)));
    }
    return crypto::encryptField(key, kFiles, column, clear);
}

QString encodedBytes(const QByteArray& bytes)
{
    // An empty file becomes "=" alone, which still seals as non-empty text.
    return u'=' + QString::fromLatin1(bytes.toBase64());
}

// A record without rows in the table is no error: the statement then deletes nothing.
void removeRows(const Database& database, const QString& table, const RecordId& id)
{
    Statement remove = database.prepare(QStringLiteral("DELETE FROM %1 WHERE Id = ?1").arg(quoteIdentifier(table)));
    remove.bindId(1, id);
    remove.step();
}
} // namespace

QString customFieldTable()
{
    return kFields;
}

QString attachmentTable()
{
    return kFiles;
}

// Gives the first problem in a fixed order: the name's form, the value's length, then the name's
// uniqueness. The index must lie within the list. Both fields of a pair such as "Pin" and " pin "
// are reported as NameTaken, whichever is asked about. The value is measured untrimmed, as it is
// stored.
FieldProblem fieldProblem(const QList<CustomField>& fields, qsizetype index)
{
    const CustomField& field = fields.at(index);
    if (field.name.trimmed().isEmpty())
        return FieldProblem::NameEmpty;
    if (field.name.trimmed().size() > kMaxFieldNameLength) // kept trimmed
        return FieldProblem::NameTooLong;
    if (field.value.size() > kMaxFieldValueLength)
        return FieldProblem::ValueTooLong;
    for (qsizetype other = 0; other < fields.size(); ++other)
        if (other != index && fields.at(other).name.trimmed().compare(field.name.trimmed(), Qt::CaseInsensitive) == 0)
            return FieldProblem::NameTaken;
    return FieldProblem::None;
}

// Works on a copy and writes nothing. A secret with value C and history B, A that is set to A gets
// the history C, B, A, so the present value may also stand among the earlier ones. Set next to D,
// the old A is taken out and put in front: A, C, B.
CustomField withValue(const CustomField& field, const QString& value, qint64 nowMs)
{
    CustomField next = field;
    next.value = value;
    // Tested before the values are compared, so a field that is no longer secret loses its history
    // even when its value stays the same.
    if (!field.secret) {
        next.history.clear();
        return next;
    }
    // Setting the same value again leaves the history and its times alone.
    if (field.value == value)
        return next;
    // An empty value is not worth an entry. For any other, the equal entry is removed first, so
    // the value appears once, with its latest time of replacement.
    if (!field.value.isEmpty()) {
        next.history.removeIf([&field](const PastFieldValue& past) { return past.value == field.value; });
        next.history.prepend({field.value, nowMs});
    }
    while (next.history.size() > kMaxFieldHistory)
        next.history.removeLast();
    return next;
}

// Opens every row of the record, so one value that fails to open makes the whole read throw
// instead of giving a shorter list, which a later save would then write back as the full one. The
// values returned are in the clear and are the caller's to wipe.
QList<CustomField> customFields(const Database& database, const RecordId& id)
{
    requireId(id);
    QList<CustomField> fields;
    Statement read = database.prepare(
        QStringLiteral("SELECT Nama, Nilai, Rahasia, Riwayat FROM tbIsianTambahan WHERE Id = ?1 ORDER BY Urutan"));
    read.bindId(1, id);
    while (read.step()) {
        CustomField field;
        field.name = opened(database, kFields, kName, read, 0);
        field.value = unmarked(opened(database, kFields, kValue, read, 1));
        field.secret = read.int64(2) != 0;
        QString history = opened(database, kFields, kHistory, read, 3);
        field.history = historyFrom(history);
        // The JSON text holds earlier secrets in the clear and is not needed once it is parsed.
        crypto::wipe(history);
        fields.append(std::move(field));
    }
    return fields;
}

// The key, the count and each field are checked before the transaction opens. A history is checked
// only when it is sealed, inside the loop; if that throws, the commit is not reached.
void writeCustomFields(const Database& database, const RecordId& id, const QList<CustomField>& fields)
{
    requireId(id);
    const crypto::RecordKey& key = database.keyForWrite();
    if (fields.size() > kMaxFieldsPerRecord)
        throw Error(QStringLiteral("A record keeps at most %1 fields; nothing was written.").arg(kMaxFieldsPerRecord));
    for (qsizetype f = 0; f < fields.size(); ++f)
        if (fieldProblem(fields, f) != FieldProblem::None)
            throw Error(QStringLiteral("The field \"%1\" cannot be kept as it stands; nothing was written.")
                            .arg(fields.at(f).name.left(kMaxFieldNameLength)));
    Database::Transaction transaction(database, {kFields});
    // The old rows go first because Id and Urutan together are the primary key: the new rows start
    // again at place 0 and would collide with them.
    removeRows(database, kFields, id);
    Statement insert = database.prepare(
        QStringLiteral("INSERT INTO tbIsianTambahan (Id, Urutan, Nama, Nilai, Rahasia, Riwayat) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const CustomField& field = fields.at(f);
        QString value = u'=' + field.value;
        // A guard and not a call at the end of the loop, so the clear text is also wiped when
        // sealing or inserting throws.
        const auto wipeValue = qScopeGuard([&value] { crypto::wipe(value); });
        // A clear field is stored with "[]", whatever history the caller left in it.
        QString history = historyText(field.secret ? field.history : QList<PastFieldValue>{});
        const auto wipeHistory = qScopeGuard([&history] { crypto::wipe(history); });
        // One prepared statement serves all the rows, so it has to be reset before it is bound
        // again.
        insert.reset();
        insert.bindId(1, id);
        insert.bindInt(2, f);
        insert.bind(3, sealField(key, kName, field.name.trimmed()));
        insert.bind(4, sealField(key, kValue, value));
        insert.bindInt(5, field.secret ? 1 : 0);
        insert.bind(6, sealField(key, kHistory, history));
        insert.step();
    }
    transaction.commit();
}

// Opens only the names; the size comes from Ukuran, so listing large files does not decrypt them.
// The row number given with each is what attachmentBytes and writeAttachments take to find the
// stored file again.
QList<Attachment> attachments(const Database& database, const RecordId& id)
{
    requireId(id);
    QList<Attachment> list;
    Statement read = database.prepare(QStringLiteral(
        "SELECT rowid, Nama, Ukuran, Ditambahkan FROM tbLampiran WHERE Id = ?1 ORDER BY Urutan"));
    read.bindId(1, id);
    while (read.step())
        list.append({read.int64(0), opened(database, kFiles, kName, read, 1), read.int64(2), read.int64(3), {}});
    return list;
}

QByteArray attachmentBytes(const Database& database, const RecordId& id, qint64 row)
{
    requireId(id);
    // The Id is matched as well as the rowid, so a row that belongs to another record counts as
    // not found.
    Statement read = database.prepare(QStringLiteral("SELECT Isi FROM tbLampiran WHERE rowid = ?1 AND Id = ?2"));
    read.bindInt(1, row);
    read.bindId(2, id);
    if (!read.step())
        throw Error(QStringLiteral("The record keeps no such file."));
    QString encoded = unmarked(opened(database, kFiles, kBytes, read, 0));
    const auto wipeEncoded = qScopeGuard([&encoded] { crypto::wipe(encoded); });
    // Without the abort option Qt skips characters that are not base64 and returns whatever bytes
    // the rest make; with it, damaged text is reported.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Error(QStringLiteral("A record's file is damaged."));
    return *decoded;
}

// Meant to be asked before the file is added, so the list must not hold it yet. The name's length
// is measured untrimmed, and equal names are allowed.
AttachmentProblem attachmentProblem(const QList<Attachment>& list, const QString& name, qint64 size)
{
    if (name.trimmed().isEmpty())
        return AttachmentProblem::NameEmpty;
    if (name.size() > kMaxAttachmentNameLength)
        return AttachmentProblem::NameTooLong;
    if (size > kMaxAttachmentBytes)
        return AttachmentProblem::FileTooLarge;
    // The new file would come on top of the list: with 100 already there the next is refused.
    if (list.size() >= kMaxAttachmentsPerRecord)
        return AttachmentProblem::TooMany;
    // Starts from the new file's size. Four files of 16 MiB reach exactly 64 MiB and pass; one
    // more byte in a fifth gives RecordTooLarge.
    qint64 total = size;
    for (const Attachment& a : list)
        total += a.size;
    if (total > kMaxAttachmentBytesPerRecord)
        return AttachmentProblem::RecordTooLarge;
    return AttachmentProblem::None;
}

// Checks the whole list against the stored rows, moves the kept rows aside, deletes the dropped
// ones and then gives every entry its place by its index. That order matters, as places are unique
// within a record.
void writeAttachments(const Database& database, const RecordId& id, const QList<Attachment>& list)
{
    requireId(id);
    const crypto::RecordKey& key = database.keyForWrite();
    if (list.size() > kMaxAttachmentsPerRecord)
        throw Error(QStringLiteral("A record keeps at most %1 files; nothing was written.").arg(kMaxAttachmentsPerRecord));
    Database::Transaction transaction(database, {kFiles});
    // A stored file counts as the table holds it, whatever size the caller says it has.
    std::map<qint64, qint64> stored; // rowid -> size
    Statement rows = database.prepare(QStringLiteral("SELECT rowid, Ukuran FROM tbLampiran WHERE Id = ?1"));
    rows.bindId(1, id);
    while (rows.step())
        stored[rows.int64(0)] = rows.int64(1);
    qint64 total = 0;
    for (const Attachment& a : list) {
        // A row of 0 means a new file. Any other number must be among this record's own rows, so a
        // file of another record cannot be claimed by its rowid.
        const auto found = a.row ? stored.find(a.row) : stored.end();
        if (a.row && found == stored.end())
            throw Error(QStringLiteral("The record keeps no such file; nothing was written."));
        // A new file is measured by its bytes, not by the size its entry states.
        const qint64 size = a.row ? found->second : a.bytes.size();
        if (size > kMaxAttachmentBytes)
            throw Error(QStringLiteral("A file is larger than %1 MiB; nothing was written.")
                            .arg(kMaxAttachmentBytes / (1024 * 1024)));
        total += size;
    }
    if (total > kMaxAttachmentBytesPerRecord)
        throw Error(QStringLiteral("A record's files come to more than %1 MiB; nothing was written.")
                        .arg(kMaxAttachmentBytesPerRecord / (1024 * 1024)));
    // The stored ones keep their sealed bytes as they are: only their place and the list change.
    QList<qint64> kept;
    for (const Attachment& a : list)
        if (a.row)
            kept.append(a.row);
    QList<qint64> gone;
    for (const auto& [row, size] : stored)
        if (!kept.contains(row))
            gone.append(row);
    for (const qint64 row : kept) {
        // Out of the way of the places given below, which the table holds unique.
        Statement away = database.prepare(QStringLiteral(
            "UPDATE tbLampiran SET Urutan = -1 - Urutan WHERE rowid = ?1 AND Id = ?2 AND Urutan >= 0 RETURNING 1"));
        away.bindInt(1, row);
        away.bindId(2, id);
        // A list that names one row twice also ends here: the first round made its place negative,
        // so the second matches no row.
        if (!away.step())
            throw Error(QStringLiteral("The record keeps no such file; nothing was written."));
        while (away.step()) {
        }
    }
    // Has to come before the placing loop, because these rows still hold places from 0 up that the
    // loop gives out.
    for (const qint64 row : std::as_const(gone)) {
        Statement remove = database.prepare(QStringLiteral("DELETE FROM tbLampiran WHERE rowid = ?1"));
        remove.bindInt(1, row);
        remove.step();
    }
    for (qsizetype place = 0; place < list.size(); ++place) {
        const Attachment& a = list.at(place);
        // For a stored file only the place is written; a changed name or time in its entry has no
        // effect.
        if (a.row) {
            Statement move = database.prepare(QStringLiteral("UPDATE tbLampiran SET Urutan = ?1 WHERE rowid = ?2"));
            move.bindInt(1, place);
            move.bindInt(2, a.row);
            move.step();
            continue;
        }
        // Encoded inside the loop, so the clear base64 of one file is wiped before the next is
        // made.
        QString encoded = encodedBytes(a.bytes);
        const auto wipeEncoded = qScopeGuard([&encoded] { crypto::wipe(encoded); });
        Statement insert = database.prepare(QStringLiteral(
            "INSERT INTO tbLampiran (Id, Urutan, Nama, Ukuran, Ditambahkan, Isi) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        insert.bindId(1, id);
        insert.bindInt(2, place);
        // This function has no name check of its own for new files; sealFile throws for an empty
        // or overlong one.
        insert.bind(3, sealFile(key, kName, a.name.trimmed()));
        insert.bindInt(4, a.bytes.size());
        insert.bindInt(5, a.addedMs);
        insert.bind(6, sealFile(key, kBytes, encoded));
        insert.step();
    }
    transaction.commit();
}

// Each table fills its own member through the pointer. A record found in only one of them keeps 0
// for the other, since counts[id] starts from zeros.
std::map<RecordId, ExtraCounts> extraCounts(const Database& database)
{
    std::map<RecordId, ExtraCounts> counts;
    for (const auto& [table, field] : {std::pair{kFields, &ExtraCounts::fields}, std::pair{kFiles, &ExtraCounts::attachments}}) {
        Statement read = database.prepare(
            QStringLiteral("SELECT s.Id, count(*) FROM %1 s WHERE EXISTS (SELECT 1 FROM tbFaktaData f WHERE f.Id = s.Id) "
                           "GROUP BY s.Id")
                .arg(quoteIdentifier(table)));
        while (read.step())
            if (const RecordId id = RecordId::at(read, 0))
                counts[id].*field = int(read.int64(1));
    }
    return counts;
}

// Unlike extraCounts it does not look into tbFaktaData, so it also counts for a record that is not
// listed there. A record without extras gives zeros.
ExtraCounts extraCountsOf(const Database& database, const RecordId& id)
{
    requireId(id);
    ExtraCounts counts;
    for (const auto& [table, field] : {std::pair{kFields, &ExtraCounts::fields}, std::pair{kFiles, &ExtraCounts::attachments}}) {
        Statement read = database.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE Id = ?1").arg(quoteIdentifier(table)));
        read.bindId(1, id);
        if (read.step())
            counts.*field = int(read.int64(0));
    }
    return counts;
}

namespace past {
// Columns and types are matched by position, so a new column needs an entry in both lists at the
// same place. The secrets are the columns that are opened and sealed above; sizes, places and the
// Rahasia flag stay readable to SQL, which sorts, counts and filters by them.
QList<TableSchema> extraTables()
{
    TableSchema fields{kFields, {"Id", "Urutan", "Nama", "Nilai", "Rahasia", "Riwayat"}};
    fields.types = {"BLOB NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL"};
    fields.secrets = {"Nama", "Nilai", "Riwayat"};
    fields.primaryKey = {"Id", "Urutan"};
    TableSchema files{kFiles, {"Id", "Urutan", "Nama", "Ukuran", "Ditambahkan", "Isi"}};
    files.types = {"BLOB NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL", "TEXT NOT NULL"};
    files.secrets = {"Nama", "Isi"};
    files.primaryKey = {"Id", "Urutan"};
    return {fields, files};
}

// Seals a text as it is given: a Nilai must already carry its "=" mark, and a Riwayat must be the
// JSON that historyText writes.
QString sealExtraField(const crypto::RecordKey& key, const QString& column, const QString& clear)
{
    return sealField(key, column, clear);
}

// As with the fields, the text for Isi must be "=" followed by base64, the form encodedBytes
// makes.
QString sealExtraFile(const crypto::RecordKey& key, const QString& column, const QString& clear)
{
    return sealFile(key, column, clear);
}
} // namespace past

} // namespace db
