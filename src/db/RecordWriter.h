#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {


// What every record written follows, whoever writes it (a recordset, the writer below): a clear
// text longer than kMaxTextLength is refused with this Error before anything is written...
void requireTextLengths(const QStringList& values);
// ... and a secret column's value is stored encrypted with the connection's record key, "table.
// column" bound to it; an empty secret is stored empty (its encrypted form would tell its length
// all the same, and stored empty it is never taken for one that does not open). Fails with an
// Error when the connection holds no usable key.
QString storedSecret(const Database& connection, const QString& table, const QString& column, const QString& clear);

// Whether `stored` may stand in the column as a file or a backup brings it: a clear text within
// kMaxTextLength, or, in a column sealed with its account's key, a sealed form within
// kMaxSealedLength (an account's row travels as it is stored).
bool fitsStoredColumn(const QString& table, const QString& column, const QString& stored);

// Seals the clear values of the account-secret columns (TableSchema::accountSecrets) of the row
// `rowid` of `table` with `key`, the record key of the account the row belongs to, in one
// transaction, padded (crypto::FieldPadding::Bucket). A value sealed before values were padded
// is sealed again, padded; one that is empty, already padded, or sealed under another key stays
// as it is, so running it again changes nothing. Throws an Error
// (nothing written) for a clear value longer than kMaxTextLength or a key that is not usable.
void sealAccountSecrets(const Database& connection, const QString& table, qint64 rowid, const crypto::RecordKey& key);

// The row `rowid` of `table` as its account reads it: the value of each of `columns` (case
// ignored), an account-secret column's opened under `key`, the others as stored (NULL reads "").
// A sealed value that does not open under the key reads "" and its column is named in
// `unreadable`. Throws an Error for an unknown table or column, or when there is no such row.
struct AccountRow {
    QStringList values;
    QStringList unreadable;
};
AccountRow openAccountRow(const Database& connection, const QString& table, qint64 rowid, const QStringList& columns,
                          const crypto::RecordKey& key);
// Gives `columns` of the row `rowid` of `table` the clear `values` in one statement, in the
// caller's transaction if there is one: an account-secret column's value sealed (padded) with
// `key`, the others stored as given; an empty value is stored empty. Throws an Error (nothing
// written) for a clear text longer than kMaxTextLength, an unknown column, a key that is not
// usable, or when there is no such row.
void updateAccountRow(const Database& connection, const QString& table, qint64 rowid, const QStringList& columns,
                      const QStringList& values, const crypto::RecordKey& key);

// Many new records at once, into one or more tables, all or nothing: one transaction, committed
// only once every row is in. The statements are built here, from the tables this layer knows
// (installCategoryTables and its own): a column is named, and its table's shape says whether it
// is secret. Values follow the rules above.
//
// A writer touches nothing but its connection: on a connection of its own, a worker's thread
// may run it while the window's goes on. The connection's record key must stay whole until
// write() returns (a key wiped meanwhile fails the write).
class RecordWriter {
public:
    explicit RecordWriter(const Database& connection);

    // A table rows go into and the columns their values fill, by name (case ignored); the
    // table's other columns stay NULL, or take what the database fills. Gives the number rows
    // name it by. Fails with an Error for a table or a column this layer does not know.
    int addTable(const QString& table, const QStringList& columns);
    // The key the account-secret columns (TableSchema::accountSecrets) of the rows are sealed
    // with: the record key of the account the rows belong to. Without one, a row that gives such
    // a column a value is refused with an Error.
    void sealAccountSecretsWith(std::shared_ptr<const crypto::RecordKey> key) { accountKey_ = std::move(key); }

    // One row: its table's number from addTable and its clear values, in the order of the
    // columns named there (fewer values leave the last columns NULL); for a record of a category,
    // what rides with it (SideTables.h): by the side table's place in sideTables(), the clear
    // value of its first sealed column ("" or missing for none, its two-factor otpauth URI for
    // the two-factor table), kept sealed by the table's own seal under the record's new id; for
    // a table of many rows a record (SideTable::Csv::Cell::Rows), its rows' JSON text, written
    // by the table's own write (which holds them to its bounds).
    struct Row {
        Row() = default;
        Row(int table, QStringList values, QStringList sides = {})
            : table(table), values(std::move(values)), sides(std::move(sides))
        {
        }
        int table = -1;
        QStringList values;
        QStringList sides;
    };
    // Fills `row` with the next row to write (its side values emptied before each call);
    // false when there is none left.
    using Rows = std::function<bool(Row& row)>;
    // Told how many of `total` rows are written, every kProgressStep rows and once more when
    // every row is in, before the commit; false cancels the write.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    static constexpr int kProgressStep = 512;

    // Writes every row `next` gives in one transaction. True once they are committed; false when
    // the progress cancelled, and nothing is written. A row that cannot be written (too long, a
    // constraint, a full disk, no key) throws its Error, and nothing is written.
    bool write(qint64 total, const Rows& next, const Progress& progress = {});

private:
    enum class Sealing { None, Connection, Account };
    struct Target {
        QString table;
        QStringList columns;          // as the table spells them
        std::vector<Sealing> sealing; // column by column
        bool keepsFacts;              // a category's table: each new record gets an id and times
        Statement insert;
    };
    void writeRow(Target& target, const QStringList& values);
    void writeFacts(const std::vector<std::pair<int, qint64>>& written);
    struct SideRow {
        int table;
        qint64 rowid;
        std::size_t side; // its place in sideTables()
        QString value;    // sealed; for a table of many rows (SideTable::Csv::Cell::Rows) its rows' JSON
    };
    void writeSides(const std::vector<SideRow>& rows);

    Database db_;
    std::shared_ptr<const crypto::RecordKey> accountKey_;
    Database::Transaction* writing_ = nullptr; // while write() runs: a table added then is named too
    std::vector<Target> targets_;
};

} // namespace db
