#pragma once

#include "db/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace crypto {
class RecordKey;
}

namespace db {

struct Connection;
class RecordId;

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
    void bindBlob(int index, QByteArrayView bytes);
    // UTF-8 bytes bound as a text, copied; null binds NULL. For values that are no secrets in
    // clear (a sealed value), which are not wiped as bind's are.
    void bindUtf8(int index, const QByteArray& utf8);
    void bindId(int index, const RecordId& id); // a null id binds NULL
    bool step(); // true while a row is available
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString text(int column) const; // NULL reads ""
    // The UTF-8 bytes of a column, valid until the next step; null for NULL.
    const char* rawText(int column, qsizetype* length) const;
    qint64 int64(int column) const;
    // A column's bytes as stored (a text's UTF-8 bytes), copied: null for NULL, empty but not
    // null for a zero-length value.
    QByteArray blob(int column) const;
    bool isNull(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL; ask before reading
    // the value, which may convert it.
    int storageClass(int column) const;
    // A column's storage class and its bytes as text at once, for a loop over many rows: one
    // look-up of the column for the three (each of the calls above looks it up again).
    const char* storedText(int column, int* storageClass, qsizetype* length) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    void check(int rc, const char* what) const;
    QString fileName() const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// A handle on one SQLite connection. Copies share the connection, which closes when the
// last copy lets go: a recordset keeps the copy it was bound with, so reopening a shared
// connection (open() on it makes a new connection) never re-points a recordset that is open;
// that one keeps reading and writing the file it was opened on until it closes.
//
// Every text compares and sorts without regard to case (see compareText): the connection's
// NOCASE collation is replaced by the program's comparator. Deleted rows are wiped from the
// file (secure_delete).
class Database {
public:
    enum class OpenMode {
        ReadWrite, // the file must exist: a wrong path never makes an empty database
        Create,    // create the file when it is missing
    };

    Database() = default;

    // Opens a new connection (this handle lets go of its old one first) and checks that the
    // file is a database. With `key`, the file is sealed: every page is encrypted and
    // authenticated under the key's page subkey, which the connection is given before it reads
    // anything (a new file is sealed from its first page), and the connection holds `key` for
    // the record secrets as setRecordKey does. A file that does not open under the key fails:
    // with Error::Kind::NotSealed when it is a plain database (of a release before the page
    // cipher), otherwise with a message that it is damaged or another's.
    void open(const QString& path, OpenMode mode = OpenMode::ReadWrite,
              std::shared_ptr<const crypto::RecordKey> key = nullptr);
    // Lets go of the connection; other copies keep it open.
    void close();
    bool isOpen() const { return c_ != nullptr; }
    // True when the connection may not write: the file or its folder cannot be written, or the
    // connection reads only (query_only).
    bool isReadOnly() const;
    QString path() const;

    void exec(const QString& sql);
    Statement prepare(const QString& sql) const;
    qint64 lastInsertRowid() const;
    QStringList tableNames() const;
    QStringList columnNames(const QString& table) const;
    // SQLite's own check of the file's structure (PRAGMA quick_check): pages that two tables
    // share, a damaged page, a row that does not fit its page, things the schema check cannot
    // see because they lie below it. Throws an Error naming what it found first.
    void requireIntact() const;
    sqlite3* handle() const;

    // A consistent snapshot of this database, taken with SQLite's online backup while other
    // connections may go on writing, into the file at `path` on a connection of its own: the
    // file is made the owner's alone (created when missing, never through a link) and whatever
    // it held is replaced. No journal and no syncs: a snapshot a crash cuts short is taken again.
    // `progress` is told the pages copied of the whole between steps; once it answers false the
    // copy stops and the result is false. Throws an Error when the copy fails.
    bool snapshotTo(const QString& path, const std::function<bool(qint64 done, qint64 total)>& progress = {}) const;
    // The same snapshot, the copy sealed under `key` (the pages of a sealed database change key as
    // they are copied: another key's page subkey) or, with null, plain (of a plain database only:
    // SQLite copies pages only between files of one page layout).
    bool snapshotUnder(const QString& path, const crypto::RecordKey* key,
                       const std::function<bool(qint64 done, qint64 total)>& progress = {}) const;
    // Replaces every page of this database by those of `source` in one step of SQLite's online
    // backup: one transaction, all or nothing; every other connection to the file stays valid
    // and sees the new content at once. Throws an Error (this database then as it was).
    void replaceContentWith(const Database& source);
    // Copies the database file at `sourcePath` whole into the database file at `copyPath` (which
    // must exist; neither is followed through a link), reading on a connection of its own, so a
    // write transaction open on another connection does not stand in its way. With `key`, both
    // are sealed under it. Throws an Error.
    static void copyFile(const QString& sourcePath, const QString& copyPath, const crypto::RecordKey* key = nullptr);
    // Copies the plain database file at `plainPath` into a new file at `sealedPath` sealed under
    // `key` (owner-only, created here, never through a link, synced to the disk before this
    // returns), in steps `progress` is told of and can stop (the result is then false and the
    // new file removed). The plain file is only read. Throws an Error (the new file removed).
    // Tests only (db::testing::unseal): the sealed file at `path` made plain in place.
    static void unsealFile(const QString& path, const crypto::RecordKey& key);
    static bool sealCopy(const QString& plainPath, const QString& sealedPath, const crypto::RecordKey& key,
                         const std::function<bool(qint64 done, qint64 total)>& progress = {});

    // True when the connection was opened sealed (with a key).
    bool isSealed() const;

    // The key for the record secrets of a user database; none on the login database. It
    // belongs to the connection: copies share it, a reopened handle takes its own.
    void setRecordKey(std::shared_ptr<const crypto::RecordKey> key);
    const crypto::RecordKey* recordKey() const;
    // The key, for a write that seals: throws Error, before anything is written, when the
    // connection holds none (or one wiped by the lock).
    const crypto::RecordKey& keyForWrite() const;
    std::shared_ptr<const crypto::RecordKey> sharedRecordKey() const;

    // Turns the connection's last failure into an Error with a readable description.
    [[noreturn]] void fail(int rc, const QString& what) const;

    // BEGIN IMMEDIATE ... COMMIT, rolled back unless committed; inside a caller's
    // transaction it becomes a savepoint, so guards nest. It names the tables it writes: once
    // the outermost guard has committed, ChangeFeed tells them (and only then); a rollback, of
    // the whole or of a nested guard, takes back what was named in it.
    class Transaction {
    public:
        explicit Transaction(const Database& db, const QStringList& tables = {});
        ~Transaction();
        // A table it writes as well, found once it had begun.
        void wrote(const QString& table);
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        std::shared_ptr<Connection> c_;
        QStringList outer_; // nested: what the guards around it had named when it began
        bool nested_ = false;
        bool done_ = false;
    };

private:
    friend class ChangeFeed; // watches a connection until it closes
    std::shared_ptr<Connection> c_;
};

namespace testing {
// Tests only: runs on every connection once it is open (keyed, checked) and before open()
// returns; an empty function removes it.
void setConnectionOpenedHook(std::function<void(sqlite3*)> hook);
} // namespace testing

// How many sealed connections (each holding a page key in SQLite's memory) are open in this
// process, every handle's copies counted once: what a lock and a log-out bring to none.
int sealedConnectionCount();

// A name as SQL text (a table's or a column's), in double quotes.
QString quoteIdentifier(const QString& name);

// Builds an Error for a SQLite result code.
Error sqliteError(sqlite3* db, int rc, const QString& what, const QString& path = {});

} // namespace db
