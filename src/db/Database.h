#pragma once

#include "db/Error.h"

#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace crypto {
class RecordKey;
}

namespace db {

// One prepared statement. Values are always bound, never pasted into the text.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QString& value); // 1-based; a null QString binds NULL
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    bool step(); // true while a row is available
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString text(int column) const; // NULL reads ""
    // The UTF-8 bytes of a column, valid until the next step; null for NULL.
    const char* rawText(int column, qsizetype* length) const;
    qint64 int64(int column) const;
    bool isNull(int column) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    void check(int rc, const char* what) const;
    QString fileName() const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// One SQLite connection. Every text compares and sorts without regard to case (see
// compareText): the connection's NOCASE collation is replaced by the program's comparator.
class Database {
public:
    enum class OpenMode {
        ReadWrite, // the file must exist: a wrong path never makes an empty database
        Create,    // create the file when it is missing
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (closing first when open) and checks that the file is a database.
    void open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    void exec(const QString& sql);
    Statement prepare(const QString& sql) const;
    qint64 lastInsertRowid() const;
    QStringList tableNames() const;
    QStringList columnNames(const QString& table) const;
    sqlite3* handle() const { return db_; }

    // The key for the record secrets of a user database; null on the login database.
    void setRecordKey(const crypto::RecordKey* key) { key_ = key; }
    const crypto::RecordKey* recordKey() const { return key_; }

    // Turns the connection's last failure into an Error with a readable description.
    [[noreturn]] void fail(int rc, const QString& what) const;

    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction(); // rolls back unless committed
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& db_;
        bool nested_ = false;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    QString path_;
    const crypto::RecordKey* key_ = nullptr;
};

// Builds an Error for a SQLite result code.
Error sqliteError(sqlite3* db, int rc, const QString& what, const QString& path = {});

} // namespace db
