#pragma once
// What a search or a check reads of the fields and files of many records at once (RecordExtras.h
// keeps them): one pass over each side table for the whole account rather than a statement a
// record. Only the live records' (not the bin's) are read. A sealed value is opened only where it
// is asked for: a read of the clear values never decrypts a secret one, nor a file's bytes.
//
// The visitors get the clear texts; what the caller keeps of them, it wipes. Throws an Error for
// a value that does not open with the connection's key.

#include "db/RecordId.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace crypto {
class RecordKey;
}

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

// The live records' fields (and, when asked, their files' names) as stored, still sealed, read in
// one pass and kept by category table; opened a table at a time, on any thread and as often as
// wanted, each record's in its category's rowid order and then its own. ClearOnes keeps every
// field's name and the clear ones' values; SecretOnes only the secret fields, with their values.
class ExtraRows {
public:
    static ExtraRows read(const Database& database, FieldValues values, bool fileNames);

    void visitFields(const QString& table, const std::function<void(FieldSeen& field)>& visit) const;
    void visitFileNames(const QString& table, const std::function<void(qint64 rowid, QString& name)>& visit) const;
    // The tables whose records have any.
    std::vector<QString> tables() const;

    struct Place {
        QString table;
        qint64 rowid = 0;
        QByteArray id;
        qint64 changedMs = 0;
    };
    struct Row {
        const Place* place = nullptr;
        qint64 order = 0;
        QByteArray name;
        QByteArray value; // empty where not asked for
        bool secret = false;
    };

private:
    std::shared_ptr<const crypto::RecordKey> key_;
    FieldValues values_ = FieldValues::ClearOnes;
    std::map<QByteArray, Place> places_; // by the record's id; its nodes stay where they are
    std::map<QString, std::vector<Row>> fields_;
    std::map<QString, std::vector<Row>> files_;
};

// Every field of the live records of `table` (every category's for an empty one) whose value is
// of the kind asked for: ExtraRows read and visited at once.
void scanCustomFields(const Database& database, const QString& table, FieldValues values,
                      const std::function<void(FieldSeen& field)>& visit);

} // namespace db
