#pragma once
// The road of a record: an editor's save → addNew / replaceCurrent / deleteCurrent, by rowid, in one
// transaction (a stored row changed meanwhile, bytes or storage class, is Error::Kind::Changed; a
// WriteBeside step of the editor's, such as a web record's two-factor secret, runs inside it) →
// field encryption of the descriptor's secret columns (XChaCha20-Poly1305, "table.column" as
// associated data, "enc1:" + base64) → SQLite through prepared statements with bound parameters.
// Many new records at once (the import) take the same road through RecordWriter (one transaction, a
// cancellable progress whose cancel rolls back). Every write of a category's records keeps its facts
// in the same transaction (db/RecordPast.h): a new id and times, a changed time; a replace keeps each
// changed secret's old stored value and the whole row it overwrote as the record's previous
// version; a delete moves the row and its facts into the bin. Reading is the way back: a db::Query
// value (a category's from core/CategoryQuery, built from its descriptor) opens a snapshot, never
// parsed SQL; the snapshot sorts with the program's comparator (db/TextCompare.h: measured faster
// than SQLite's ORDER BY here, and the only way for secrets), tells its RecordsetModel whenever its
// rows change, and decrypts a secret only when a cell is read. A failure is a db::Error with a kind;
// callers test the kind, never a number.

#include "db/Database.h"
#include "db/Query.h"
#include "db/RecordId.h"
#include "db/TextCompare.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// A client-side snapshot of one single-table query (a Query value: the table is named, never
// recovered from SQL text): a data control as the windows use it.
//
// - It is bound to a connection by copying the handle (setConnection, or the constructor) and
//   keeps that connection until it is bound again: reopening a shared connection never
//   re-points an open recordset.
// - Every row remembers its rowid; deletes and replaces go by rowid, never by values, so equal
//   rows are harmless. Both first check that the stored row is still the one this snapshot
//   read; a row changed or deleted meanwhile fails with error 3021 (kind Changed or Deleted) and
//   is left alone.
// - A query's order is applied here with the program's comparator (stable), so ties keep
//   stored order and every list sorts alike; secret columns sort by their clear text.
// - Secret columns keep their stored form in the snapshot and are decrypted with the
//   connection's record key only when a value is asked for, so a long list opens fast and a
//   column nobody reads is never decrypted. No caller sees ciphertext: without a key, or when
//   a value does not open, a secret reads as "" and isUnreadable() tells it from an empty one.
// - Clear text longer than 254 characters is refused with an Error before anything is written;
//   a replace checks only the fields the caller changed.
// - A write either fails with nothing written or is done: the snapshot takes the written row
//   inside the write's transaction, so nothing can fail after the commit.
//
// Navigation, as the windows rely on it:
// - open() and refresh() run the query and stand on the first record (at EOF when empty).
// - find() searches forward from the current record, the current one included; it stands on
//   the match, or past the last record when there is none.
// - After deleteCurrent() the deleted record is still "current" but has no values: bof() and
//   eof() tell whether any record follows, moveNext() goes to the record that followed the
//   deleted one (none is skipped), movePrevious() to the one before it, and edits fail.
class Recordset {
public:
    Recordset() = default;
    explicit Recordset(const Database& connection) : db_(connection) {}

    // Binds to a connection (a copy of its handle); an open snapshot is closed first.
    void setConnection(const Database& connection);
    const Database& connection() const { return db_; }
    // Whether the connection still holds a usable record key: a log-out or a lock wipes it in
    // place, and every secret then reads as unreadable.
    bool holdsRecordKey() const;

    // The query's parameters are bound to its ?1, ?2, ... in order; typed text never becomes SQL.
    void open(const Query& query);
    void close();
    // Closes and lets go of the connection too: it closes once no other copy holds it, and with
    // it SQLite's copy of the page key (what a lock and a log-out need). Bind again before use.
    void letGo();
    bool isOpen() const { return open_; }
    void refresh();
    const Query& query() const { return query_; }
    // Fails as open() would when the query cannot run on `connection`, without reading a row.
    static void check(const Database& connection, const Query& query);

    // Called after the rows were replaced or reordered as a whole (open, close, refresh, sort, a
    // recordset moved into this one), so that a model over this recordset can tell its views;
    // a change of one row through the model is told by the model itself. `alive` returning
    // false drops the listener. Listeners stay with this object: moving a recordset into
    // another keeps the target's listeners and tells them.
    void listen(std::function<bool()> changed);

    // Off when a caller wants the stored form of the secrets (benchmarks, the file checks).
    void setDecryptSecrets(bool on) { decrypt_ = on; }

    QString table() const { return table_; }
    int recordCount() const { return int(rows_.size()); }
    bool bof() const { return rows_.empty() || pos_ < 0; }
    bool eof() const { return rows_.empty() || pos_ >= int(rows_.size()); }
    // A record is current: not at either end, and not the one just deleted.
    bool hasCurrent() const { return !bof() && !eof() && !onDeleted_; }
    // Throws Error::noCurrentRecord() without one.
    void requireCurrent() const;
    int position() const { return pos_; }
    void move(int position);
    void moveFirst() { move(0); }
    void moveLast() { move(int(rows_.size()) - 1); }
    void moveNext();
    void movePrevious() { move(pos_ - 1); }

    int fieldCount() const { return int(columns_.size()); }
    QStringList fieldNames() const { return columns_; }
    int fieldIndex(const QString& name) const; // -1 when absent; case ignored
    bool isSecretField(int field) const;
    QString field(int index) const; // of the current record; "" without one
    QString field(const QString& name) const;
    QStringList values() const; // the current record; empty without one

    // Any row of the snapshot, by index.
    QString valueAt(int row, int field) const;
    // A secret that holds a stored value which does not open (damaged, another key, no key).
    bool isUnreadable(int row, int field) const;
    QStringList rowAt(int row) const;
    qint64 rowidAt(int row) const { return rows_.at(std::size_t(row)).rowid; }
    int rowOfRowid(qint64 rowid) const; // -1 when absent

    bool find(int column, const QString& value);
    void sort(int column, bool ascending);
    // Orders the rows by a text made from each row (a joined column), with the same comparator
    // and as stably as sort().
    void sortByText(const std::function<QString(const Recordset&, int row)>& text, bool ascending);

    // A step of the caller's own inside a write's transaction, once the row is stored: it gets
    // the connection and the record's id (null for a table that keeps no ids). When it throws,
    // the write is undone with it.
    using WriteBeside = std::function<void(Database& database, const RecordId& recordId)>;

    // Appends a row: values by position from `firstField`; unset fields stay NULL (a key the
    // database fills, such as tbAgama.Entry_Key, gets its value). Moves to the new row.
    void addNew(const QStringList& values, int firstField = 0, const WriteBeside& beside = {});
    void deleteCurrent();
    // Replaces the current row by a delete plus an insert in one transaction; on failure the
    // old row stays. The record keeps its rowid, so a list that still shows it finds it changed,
    // not deleted (a table whose first column is a key the database fills gives it a new key,
    // and so a new rowid). Every field whose value the caller did not change, and every column
    // the query does not show, keeps its exact stored bytes, whatever their length: a secret
    // that could not be decrypted (it reads as "") is never overwritten, nor is text that is not
    // valid UTF-8.
    void replaceCurrent(const QStringList& values, const WriteBeside& beside = {});

private:
    struct Row;
    friend class RecordsetModel; // tells its views of a change between the two halves below
    // The halves of addNew and deleteCurrent: the write (which may fail), then the snapshot.
    Row insertStored(const QStringList& values, int firstField, const WriteBeside& beside = {});
    void appendFetched(const Row& row);
    // sort() and sortByText() without telling the listeners (the model tells its views itself);
    // orderRows returns whether the rows moved.
    bool orderRows(int column, bool ascending);
    void orderRowsByText(const std::function<QString(const Recordset&, int row)>& text, bool ascending);
    void deleteStoredCurrent();
    void forgetCurrent();
    // Puts the rows in the order of their keys (each row's from keyOf), stably; the current
    // record stays. `clear`, when given, holds the rows' clear texts of a secret field and is
    // kept in step.
    void sortRows(const std::function<SortKey(std::size_t row)>& keyOf, bool ascending,
                  std::vector<QString>* clear = nullptr);
    // Every row's clear text of a secret field, decrypted once and side by side.
    std::vector<QString> decryptColumn(int field) const;
    // Whether the clear texts kept from the last sort on a secret field still stand for `field`.
    bool hasClearColumn(int field) const;
    void forgetClearColumn();

    // Clear texts of a secret column: overwritten before their memory is let go (replaced, the
    // rows closed or changed, the recordset gone), so that a lock or a log-out leaves none behind.
    class ClearTexts : public std::vector<QString> {
    public:
        ClearTexts() = default;
        ClearTexts(std::vector<QString>&& texts) noexcept : std::vector<QString>(std::move(texts)) {}
        ClearTexts(ClearTexts&&) noexcept = default;
        ClearTexts& operator=(ClearTexts&& other) noexcept
        {
            wipe();
            std::vector<QString>::operator=(std::move(other));
            return *this;
        }
        ~ClearTexts() { wipe(); }
        // Overwrites every text in place and empties the list.
        void wipe() noexcept;
        // Overwrites one text in place and takes it out.
        void wipeAndErase(std::size_t index) noexcept;
    };

    // The rows' texts live in a few large blocks rather than one allocation a row: a long list
    // then opens and closes in a fraction of the time, and a row is two words. The texts stay
    // in the stored UTF-8 until a value is asked for: nothing is decoded that is never shown,
    // and the snapshot takes half the memory. A row's block space holds, for each field, where
    // its text ends (32 bits), then each field's storage class (one byte), then the texts one
    // after another. Secret fields hold their stored form.
    struct Row {
        qint64 rowid = 0;
        const char* data = nullptr;
    };
    class TextBlocks {
    public:
        TextBlocks() = default;
        TextBlocks(TextBlocks&& other) noexcept { swap(other); }
        TextBlocks& operator=(TextBlocks&& other) noexcept
        {
            TextBlocks gone(std::move(other));
            swap(gone);
            return *this;
        }
        ~TextBlocks() { clear(); }
        char* reserve(qsizetype bytes); // room at the end; valid until the next reserve
        void commit(qsizetype bytes);   // of the room reserved, this much is used
        void clear();                   // every block given back
        // Filled again from the first block: a list read again (a refresh, the next query) takes
        // the blocks the last reading filled instead of memory the system must fault in and
        // clear anew, which cost a tenth of a long list's opening.
        void rewind();
        void releaseUnused(); // the blocks beyond those filled since the rewind given back

    private:
        struct Block {
            char* data;
            qsizetype size;
        };
        void swap(TextBlocks& other) noexcept
        {
            std::swap(blocks_, other.blocks_);
            std::swap(filled_, other.filled_);
            std::swap(room_, other.room_);
            std::swap(left_, other.left_);
        }
        std::vector<Block> blocks_; // from platform::LargeBlocks, so that a long list's come in large pages
        std::size_t filled_ = 0;    // the blocks taken since the last rewind
        char* room_ = nullptr;
        qsizetype left_ = 0;
    };
    // Listeners that stay with the object they listen to: a moved recordset takes none along,
    // and one moved into tells its own after everything else was moved (declared last).
    class Listeners {
    public:
        Listeners() = default;
        Listeners(Listeners&&) noexcept {}
        Listeners& operator=(Listeners&&) noexcept
        {
            tell();
            return *this;
        }
        void add(std::function<bool()> changed) { all_.push_back(std::move(changed)); }
        void tell() noexcept;

    private:
        std::vector<std::function<bool()>> all_;
    };
    static qsizetype rowHeaderSize(qsizetype fields);
    QByteArrayView stored(const Row& row, int field) const; // as the database holds it
    QString decoded(QByteArrayView bytes) const;
    Row readRow(const Statement& st, const QList<int>& sourceColumns);
    bool sameAsStored(const Statement& st, const Row& row) const;
    Row fetchRow(qint64 rowid);
    QList<int> sourceColumnsOf(const Statement& st) const;
    Statement readStoredRow(qint64 rowid);
    void requireUnchanged(const Statement& stored, bool found) const;
    bool moveToRowid(qint64 rowid);
    QString storedForm(int field, const QString& clear) const;
    void requireTable() const;

    // The statement that reads a query: rowid first, then the query's columns, in stored order;
    // `orderedSelect` in the database's order of the query's column, for a column the query
    // does not show.
    struct ReadPlan {
        QString table;
        QString select;
        QString orderedSelect;
    };
    static ReadPlan planOf(const Query& query);
    void openRows(const Query& query);
    // Forgets the rows; kept, their blocks take the rows read next.
    enum class KeepBlocks { No, Yes };
    void releaseRows(KeepBlocks keep = KeepBlocks::No);

    Database db_;
    Query query_;
    QString table_;
    QStringList columns_;
    std::vector<bool> secret_;
    std::vector<QByteArray> place_; // "table.column" of each secret column
    std::vector<Row> rows_;
    TextBlocks blocks_;
    // A leading U+FEFF is part of the value, not a byte-order mark.
    mutable QStringDecoder utf8_{QStringDecoder::Utf8,
                                 QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    int pos_ = 0;
    int orderedBy_ = -1; // the field the rows stand sorted by (stable), -1: none known
    bool orderedAscending_ = true;
    bool onDeleted_ = false;
    bool open_ = false;
    bool decrypt_ = true;
    // The clear texts of the secret field the rows were last sorted by, row for row, kept so
    // that a search on it does not decrypt every row again; dropped on any change of the rows.
    ClearTexts clear_;
    int clearField_ = -1;
    std::weak_ptr<const crypto::RecordKey> clearKey_; // the record key they were decrypted with
    Listeners listeners_;                             // last: see Listeners
};

} // namespace db
