#include "db/Database.h"
#include "db/Change.h"
#include "db/PlainPages.h"

#include "db/RecordId.h"
#include "db/SealedPages.h"
#include "db/TextCompare.h"
#include "db/WipedMemory.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>

namespace db {
namespace {
int nocase(void*, int aLen, const void* a, int bLen, const void* b)
{
    return compareUtf8(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

QString fromSql(const unsigned char* text, int bytes)
{
    return text ? textFromUtf8(reinterpret_cast<const char*>(text), bytes) : QString();
}

// Whether a failed write ran into the largest file the system lets this process write
// (RLIMIT_FSIZE): SQLite reports that as a disk I/O error or a full disk. The database file
// keeps the error of its last failed write; a journal that failed has gone by now, so a
// database within one page (at most 64 KiB) of the limit counts too.
bool pastFileSizeLimit(sqlite3* db, const QString& path)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    int lastErrno = 0;
    if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &lastErrno) == SQLITE_OK && lastErrno == EFBIG)
        return true;
    constexpr qint64 kLargestPage = 65536;
    return !path.isEmpty() && QFileInfo(path).size() + kLargestPage > qint64(limit.rlim_cur);
}
// A write that fails as "full" on a table whose key the database fills (AUTOINCREMENT) may have
// nothing to do with the disk: once the key has reached the largest number SQLite has, no entry
// can be added. The table the statement writes whose key is used up, or nothing.
QString tableWithKeysUsedUp(sqlite3* db, sqlite3_stmt* statement)
{
    constexpr sqlite3_int64 kLargestKey = std::numeric_limits<sqlite3_int64>::max();
    if (!db || !statement || sqlite3_stmt_readonly(statement))
        return {};
    const QString sql = QString::fromUtf8(sqlite3_sql(statement));
    const auto firstValue = [db](const QString& query) -> std::optional<sqlite3_int64> {
        sqlite3_stmt* read = nullptr;
        const QByteArray utf8 = query.toUtf8();
        std::optional<sqlite3_int64> value;
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW && sqlite3_column_type(read, 0) != SQLITE_NULL)
            value = sqlite3_column_int64(read, 0);
        sqlite3_finalize(read);
        return value;
    };
    sqlite3_stmt* names = nullptr;
    // No sqlite_sequence: no table of this file fills its own key.
    if (sqlite3_prepare_v2(db, "SELECT name, seq FROM sqlite_sequence", -1, &names, nullptr) != SQLITE_OK) {
        sqlite3_finalize(names);
        return {};
    }
    QString found;
    while (found.isEmpty() && sqlite3_step(names) == SQLITE_ROW) {
        const QString table = fromSql(sqlite3_column_text(names, 0), sqlite3_column_bytes(names, 0));
        if (!sql.contains(quoteIdentifier(table), Qt::CaseInsensitive))
            continue;
        // The next key is one past the larger of the recorded one and the largest in the table.
        if (sqlite3_column_int64(names, 1) == kLargestKey ||
            firstValue(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdentifier(table))) == kLargestKey)
            found = table;
    }
    sqlite3_finalize(names);
    return found;
}
// Whether the file at `path` reads as a database without a key: a plain one.
bool readsPlain(const QString& path)
{
    wipeWhatSqliteFrees();
    sqlite3* plain = nullptr;
    const QByteArray p = QFile::encodeName(path);
    bool reads =
        sqlite3_open_v2(p.constData(), &plain, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK &&
        sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(plain);
    return reads;
}

// Why a file does not open under a key: it is plain (a release before the page cipher), or
// nothing tells a wrong key from damage or another account's file, since every page is
// authenticated and the first one already fails.
Error notOpenedWithKey(const QString& path)
{
    if (readsPlain(path))
        return Error(QStringLiteral("The user database is not yet encrypted (%1).").arg(path), SQLITE_NOTADB,
                     Error::Kind::NotSealed);
    return Error::inBothLanguages(
        QStringLiteral("File database tidak dapat dibuka dengan kunci akun ini: file itu rusak, milik akun lain, atau "
                       "bukan database (%1). Tidak ada yang ditulis.")
            .arg(path),
        QStringLiteral("The database file does not open with this account's key: it is damaged, belongs to another "
                       "account, or is not a database (%1). Nothing was written.")
            .arg(path),
        SQLITE_NOTADB, Error::Kind::Foreign);
}
} // namespace

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace('"', QLatin1String("\"\""));
    return '"' + q + '"';
}

Error sqliteError(sqlite3* db, int rc, const QString& what, const QString& path)
{
    const int primary = rc & 0xff;
    // The generic failure number belongs to a row the database refused (a constraint): that is
    // what the windows report as an entry that already exists. Every other failure carries
    // SQLite's own code, so a file that cannot be written is never taken for a duplicate.
    const long number = primary == SQLITE_CONSTRAINT ? Error::kGenericFailure : long(rc);
    const QString where = path.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(path);
    switch (primary) {
    case SQLITE_NOTADB: return Error(QStringLiteral("The file is not a database%1.").arg(where), number);
    case SQLITE_CORRUPT: return Error(QStringLiteral("The database file is damaged%1.").arg(where), number);
    case SQLITE_CANTOPEN:
        // On a connection that is open already, the file SQLite could not open is the journal it
        // makes beside the database for a write (or looks for before a read). SQLite never
        // follows a link there.
        if (!path.isEmpty() && QFileInfo(path + QLatin1String("-journal")).isSymLink())
            return Error(QStringLiteral("The database file cannot be used: a link stands where its journal goes (%1).")
                             .arg(path + QLatin1String("-journal")),
                         number);
        // Otherwise the folder does not take it.
        return Error(
            QStringLiteral("The database file cannot be written: the file it needs beside it cannot be made in its "
                           "folder%1.")
                .arg(where),
            number);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(QStringLiteral("The database is in use by another program%1; please try again.").arg(where),
                     number, Error::Kind::Busy);
    case SQLITE_READONLY:
    case SQLITE_PERM: return Error(QStringLiteral("The database file cannot be written%1.").arg(where), number);
    case SQLITE_FULL:
    case SQLITE_IOERR:
        if (pastFileSizeLimit(db, path))
            return Error(QStringLiteral("The database file has reached the largest size the system allows; nothing was "
                                        "written%1.")
                             .arg(where),
                         number);
        if (primary == SQLITE_FULL)
            return Error(QStringLiteral("The disk is full; nothing was written%1.").arg(where), number);
        break;
    default: break;
    }
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return Error(QStringLiteral("%1: %2%3").arg(what, msg, where), number,
                 primary == SQLITE_CONSTRAINT ? Error::Kind::Constraint : Error::Kind::Other);
}

// ---- Statement ----

Statement::Statement(sqlite3* db, const QString& sql) : db_(db)
{
    if (!db_)
        throw Error(QStringLiteral("The database is not open."));
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr), "Cannot prepare the query");
    if (!stmt_)
        throw Error(QStringLiteral("The query is empty."));
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
}

QString Statement::fileName() const
{
    return db_ ? QString::fromUtf8(sqlite3_db_filename(db_, "main")) : QString();
}

void Statement::check(int rc, const char* what) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw sqliteError(db_, rc, QString::fromLatin1(what), fileName());
}

void Statement::bind(int index, const QString& value)
{
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    // SQLite takes its own copy; the passing one is wiped, as a bound value may be a secret's.
    QByteArray utf8 = value.toUtf8();
    const int rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    crypto::wipeBytes(utf8.data(), std::size_t(utf8.size()));
    check(rc, "Cannot bind a value");
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(stmt_, index), "Cannot bind a value");
}

void Statement::bindInt(int index, qint64 value)
{
    check(sqlite3_bind_int64(stmt_, index, value), "Cannot bind a value");
}

void Statement::bindBlob(int index, QByteArrayView bytes)
{
    check(sqlite3_bind_blob(stmt_, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT), "Cannot bind a value");
}

RecordId RecordId::at(const Statement& statement, int column)
{
    return fromBytes(statement.blob(column));
}

void Statement::bindUtf8(int index, const QByteArray& utf8)
{
    if (utf8.isNull())
        bindNull(index);
    else
        check(sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT),
              "Cannot bind a value");
}

void Statement::bindId(int index, const RecordId& id)
{
    if (id.isNull())
        bindNull(index);
    else
        bindBlob(index, id.bytes());
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    if ((rc & 0xff) == SQLITE_FULL) {
        if (const QString table = tableWithKeysUsedUp(db_, stmt_); !table.isEmpty()) {
            sqlite3_reset(stmt_);
            throw Error::inBothLanguages(
                QStringLiteral("Daftar ini tidak dapat menerima entri lagi: nomor yang diberikan database kepada "
                               "entrinya sudah habis (tabel %1). Tidak ada yang ditulis; disk tidak penuh.")
                    .arg(table),
                QStringLiteral("The list cannot take more entries: the numbers the database gives its entries "
                               "are used up (table %1). Nothing was written; the disk is not full.")
                    .arg(table),
                rc, Error::Kind::KeysUsedUp);
        }
    }
    const Error e = sqliteError(db_, rc, QStringLiteral("The database call failed"), fileName());
    sqlite3_reset(stmt_);
    throw e;
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString Statement::text(int column) const
{
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    if (!t)
        return QStringLiteral("");
    return fromSql(t, sqlite3_column_bytes(stmt_, column));
}

const char* Statement::rawText(int column, qsizetype* length) const
{
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    *length = sqlite3_column_bytes(stmt_, column);
    return reinterpret_cast<const char*>(t);
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QByteArray Statement::blob(int column) const
{
    // The storage class first, as reading the bytes may convert the value; then the pointer and
    // only then its length, the order SQLite asks for. A zero-length value has no pointer.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return QByteArray();
    const void* bytes = sqlite3_column_blob(stmt_, column);
    const int length = sqlite3_column_bytes(stmt_, column);
    return bytes ? QByteArray(static_cast<const char*>(bytes), length) : QByteArray("", 0);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Statement::storageClass(int column) const
{
    return sqlite3_column_type(stmt_, column);
}

const char* Statement::storedText(int column, int* storageClass, qsizetype* length) const
{
    // The value is read on the statement's own thread before the next step, as every
    // connection here is used by one thread at a time (opened without SQLite's mutex): what the
    // unprotected value asks of its caller.
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    *storageClass = sqlite3_value_type(value); // before the text: reading it as text converts it
    const unsigned char* text = sqlite3_value_text(value);
    *length = sqlite3_value_bytes(value);
    return reinterpret_cast<const char*>(text);
}

// ---- Database ----

namespace {
std::atomic<int>& connectionsOpen()
{
    static std::atomic<int> count{0};
    return count;
}
} // namespace

namespace testing {
namespace {
std::function<void(sqlite3*)>& connectionOpenedHook()
{
    static std::function<void(sqlite3*)> hook;
    return hook;
}
bool& pagesLeftPlain()
{
    static bool plain = false;
    return plain;
}
} // namespace
void setConnectionOpenedHook(std::function<void(sqlite3*)> hook)
{
    connectionOpenedHook() = std::move(hook);
}
void setPagesLeftPlain(bool plain)
{
    pagesLeftPlain() = plain;
}
} // namespace testing

int sealedConnectionCount()
{
    return connectionsOpen().load();
}

struct Connection {
    sqlite3* db = nullptr;
    QString path;
    QStringList written; // the tables the open transaction's guards named, in lower case
    std::shared_ptr<const crypto::RecordKey> key;
    bool sealed = false;
    Connection() = default;
    ~Connection()
    {
        // The page cache goes first, through the allocator that wipes what it frees (statements
        // still alive keep the connection until they finish, but not its unused pages).
        if (db)
            sqlite3_db_release_memory(db);
        sqlite3_close_v2(db); // statements still alive keep it until they finish
        if (sealed)
            --connectionsOpen();
        tellClosed(this);
    }
    void seal()
    {
        sealed = true;
        ++connectionsOpen();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

void Database::close()
{
    c_.reset();
}

QString Database::path() const
{
    return c_ ? c_->path : QString();
}

bool Database::isReadOnly() const
{
    if (!c_)
        return true;
    if (sqlite3_db_readonly(c_->db, "main") == 1)
        return true;
    Statement queryOnly(c_->db, QStringLiteral("PRAGMA query_only"));
    return queryOnly.step() && queryOnly.int64(0) != 0;
}

sqlite3* Database::handle() const
{
    return c_ ? c_->db : nullptr;
}

void Database::setRecordKey(std::shared_ptr<const crypto::RecordKey> key)
{
    if (c_)
        c_->key = std::move(key);
}

const crypto::RecordKey* Database::recordKey() const
{
    return c_ ? c_->key.get() : nullptr;
}

const crypto::RecordKey& Database::keyForWrite() const
{
    const crypto::RecordKey* key = recordKey();
    if (!key || !key->isValid())
        throw Error(QStringLiteral("The connection holds no key for the account's secrets; nothing was written."));
    return *key;
}

std::shared_ptr<const crypto::RecordKey> Database::sharedRecordKey() const
{
    return c_ ? c_->key : nullptr;
}

bool Database::isSealed() const
{
    return c_ && c_->sealed;
}

namespace {
// The library's raw form of a key: "raw:" and the 32 bytes of the page subkey, used as they are
// (no derivation of its own), in guarded memory that is wiped when it goes; SQLite keeps its own
// copy for as long as the connection is open.
crypto::GuardedBytes rawPageKey(const crypto::RecordKey& key, const QString& path)
{
    static constexpr char kRaw[] = "raw:";
    constexpr std::size_t kRawLength = sizeof kRaw - 1;
    const crypto::GuardedBytes pageKey = crypto::subkeyOf(key, crypto::Subkey::Pages);
    crypto::GuardedBytes given(kRawLength + (pageKey.isEmpty() ? 0 : pageKey.size()));
    if (pageKey.isEmpty() || given.isEmpty())
        throw Error(QStringLiteral("The database cannot be opened: the account's key is not at hand (%1).").arg(path),
                    Error::kGenericFailure, Error::Kind::Locked);
    std::memcpy(given.data(), kRaw, kRawLength);
    std::memcpy(given.data() + kRawLength, pageKey.data(), pageKey.size());
    return given;
}

// One cipher, named rather than left to the build's default: AEGIS-256, an authenticated cipher
// with a 256-bit key and a tag on every page. It runs on the processor's AES instructions: a full
// read of a sealed file costs about a tenth more than of a plain one, where the library's
// ChaCha20-Poly1305 (portable code) cost two and a half times as much here.
constexpr int kAegis256 = 4; // the library's number for its "aegis-256" algorithm
void chooseCipher(sqlite3* handle, const QString& path)
{
    if (sqlite3mc_config(handle, "cipher", CODEC_TYPE_AEGIS) != CODEC_TYPE_AEGIS ||
        sqlite3mc_config_cipher(handle, "aegis", "algorithm", kAegis256) != kAegis256)
        throw Error(QStringLiteral("The database cannot be opened sealed (%1).").arg(path));
}
} // namespace

void applyPageKey(sqlite3* handle, const crypto::RecordKey& key, const QString& path)
{
    const crypto::GuardedBytes given = rawPageKey(key, path);
    chooseCipher(handle, path);
    if (sqlite3_key_v2(handle, "main", given.data(), int(given.size())) != SQLITE_OK)
        throw Error(QStringLiteral("The database cannot be opened sealed (%1).").arg(path));
}

void writeWithoutJournal(sqlite3* handle, const QString& path)
{
    // A defensive connection takes journal_mode=OFF for a request to keep its journal: the guard
    // is lifted for this one statement and put back as it was.
    int defensive = 0;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 0, static_cast<int*>(nullptr));
    QString mode;
    {
        const auto restore = qScopeGuard(
            [handle, defensive] { sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, defensive, static_cast<int*>(nullptr)); });
        Statement off(handle, QStringLiteral("PRAGMA journal_mode = OFF"));
        if (off.step())
            mode = off.text(0);
    }
    if (mode.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("The private copy %1 cannot be written without a journal.").arg(path));
}

void sealInPlace(sqlite3* handle, const crypto::RecordKey& key, const QString& path)
{
    const crypto::GuardedBytes given = rawPageKey(key, path);
    chooseCipher(handle, path);
    // No journal: it would hold the clear pages; a copy that fails half-way is thrown away.
    writeWithoutJournal(handle, path);
    const int rc = sqlite3_rekey_v2(handle, "main", given.data(), int(given.size()));
    if (rc != SQLITE_OK)
        throw sqliteError(handle, rc, QStringLiteral("The database cannot be encrypted"), path);
}

void Database::open(const QString& path, OpenMode mode, std::shared_ptr<const crypto::RecordKey> key)
{
    wipeWhatSqliteFrees();
    close();
    if (mode == OpenMode::ReadWrite && !QFileInfo(path).isFile())
        throw Error(QStringLiteral("The database file does not exist (%1).").arg(path), SQLITE_CANTOPEN);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::Create)
        flags |= SQLITE_OPEN_CREATE;
    auto connection = std::make_shared<Connection>();
    connection->path = path;
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &connection->db, flags, nullptr);
    if ((rc & 0xff) == SQLITE_CANTOPEN)
        throw Error(QStringLiteral("The database file cannot be opened (%1).").arg(path), rc);
    if (rc != SQLITE_OK)
        throw sqliteError(connection->db, rc, QStringLiteral("Cannot open the database"), path);
    sqlite3* handle = connection->db;
    sqlite3_extended_result_codes(handle, 1);
    // A file is data, never code: this connection may not rewrite a schema behind SQLite's back
    // (writable_schema and the like), and what a file's schema holds may not call functions
    // that have effects outside the statement.
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr)) != SQLITE_OK ||
        sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr)) != SQLITE_OK)
        throw Error(QStringLiteral("The database cannot be opened safely (%1).").arg(path));
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, nocase, nullptr);
    if (key) {
        if (!testing::pagesLeftPlain()) {
            applyPageKey(handle, *key, path);
            connection->seal();
        }
        connection->key = key;
    }
    try {
        // Reading the schema is what tells a database from any other file (and, sealed, a file of
        // this key from any other).
        Statement check(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        check.step();
    } catch (const Error& error) {
        if (!connection->sealed || (error.number() & 0xff) != SQLITE_NOTADB)
            throw;
        connection.reset();
        throw notOpenedWithKey(path);
    }
    // Deleted records are overwritten in the file, whatever the SQLite build's default.
    Statement wipe(handle, QStringLiteral("PRAGMA secure_delete = ON"));
    wipe.step();
    if (testing::connectionOpenedHook())
        testing::connectionOpenedHook()(handle);
    c_ = std::move(connection);
}

void Database::fail(int rc, const QString& what) const
{
    throw sqliteError(handle(), rc, what, path());
}

void Database::exec(const QString& sql)
{
    if (!c_)
        throw Error(QStringLiteral("The database is not open."));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(c_->db, utf8.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, QStringLiteral("The database call failed"));
}

Statement Database::prepare(const QString& sql) const
{
    if (!c_)
        throw Error(QStringLiteral("The database is not open."));
    return Statement(c_->db, sql);
}

qint64 Database::lastInsertRowid() const
{
    return c_ ? sqlite3_last_insert_rowid(c_->db) : 0;
}

QStringList Database::tableNames() const
{
    QStringList out;
    Statement st =
        prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY rowid"));
    while (st.step())
        out << st.text(0);
    return out;
}

QStringList Database::columnNames(const QString& table) const
{
    QStringList out;
    Statement st = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    st.bind(1, table);
    while (st.step())
        out << st.text(0);
    return out;
}

void Database::requireIntact() const
{
    // The first finding is enough to refuse the file; the rest would only take longer. SQLite
    // answers a sound file with the one row "ok", else with a row a finding, each said as it is.
    Statement check = prepare(QStringLiteral("PRAGMA quick_check(1)"));
    QStringList found;
    while (check.step())
        found << check.text(0);
    if (found == QStringList{QStringLiteral("ok")})
        return;
    throw Error(QStringLiteral("The database file is damaged (%1): %2").arg(path(), found.join(QLatin1Char('\n'))),
                SQLITE_CORRUPT);
}

namespace {
void execOn(sqlite3* db, const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, QStringLiteral("The database call failed"),
                          QString::fromUtf8(sqlite3_db_filename(db, "main")));
}
} // namespace

Database::Transaction::Transaction(const Database& db, const QStringList& tables) : c_(db.c_)
{
    if (!c_)
        throw Error(QStringLiteral("The database is not open."));
    // Inside a caller's transaction this one becomes a savepoint, so guards can nest.
    nested_ = sqlite3_get_autocommit(c_->db) == 0;
    execOn(c_->db, nested_ ? "SAVEPOINT ktn_nested" : "BEGIN IMMEDIATE");
    if (nested_)
        outer_ = c_->written;
    else
        c_->written.clear();
    for (const QString& table : tables)
        wrote(table);
}

Database::Transaction::~Transaction()
{
    if (done_)
        return;
    if (nested_)
        sqlite3_exec(c_->db, "ROLLBACK TO ktn_nested; RELEASE ktn_nested", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(c_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Nothing of what it named was written.
    c_->written = nested_ ? outer_ : QStringList();
}

void Database::Transaction::wrote(const QString& table)
{
    const QString name = table.toLower();
    if (!c_->written.contains(name))
        c_->written << name;
}

void Database::Transaction::commit()
{
    execOn(c_->db, nested_ ? "RELEASE ktn_nested" : "COMMIT");
    done_ = true;
    // What a nested guard named stays with those around it, told when the outermost commits.
    if (!nested_)
        tellCommitted(Change{Change::Kind::Tables, c_->path, std::exchange(c_->written, {})});
}

} // namespace db
