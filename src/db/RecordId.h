#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <compare>

namespace db {

class Statement;

// A record's id: a random 128-bit number (a version 4 UUID) that every write of the program
// gives a record of a category once and keeps for it through edits, the bin and merges. Stored
// as its 16 bytes (tbFaktaData.Id and every table keyed by a record), told as UUID text.
// Ordered as its bytes are, so lists in id order agree with the database's indexes.
//
// A null id (default, or read from what is no id) stands for "no record"; bound, it is NULL.
class RecordId {
public:
    RecordId() = default;

    // A new random id.
    static RecordId random();
    // From UUID text (dashes optional, either case) or from 16 bytes; null for anything else.
    static RecordId fromText(const QString& text);
    static RecordId fromBytes(QByteArrayView bytes);
    // The id in a statement's column; null for what is not 16 bytes.
    static RecordId at(const Statement& statement, int column);

    bool isNull() const { return !valid_; }
    explicit operator bool() const { return valid_; }
    // UUID text, lower case with dashes; empty for a null id.
    QString text() const;
    // The 16 bytes; empty for a null id.
    QByteArray bytes() const;

    friend bool operator==(const RecordId&, const RecordId&) = default;
    friend auto operator<=>(const RecordId&, const RecordId&) = default;

private:
    RecordId(quint64 high, quint64 low) : valid_(true), high_(high), low_(low) {}
    bool valid_ = false;
    quint64 high_ = 0;
    quint64 low_ = 0;
};

} // namespace db
