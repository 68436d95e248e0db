#pragma once

#include "db/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class Database;

// A table as the program creates it: its name and its columns in creation order. Every
// reader and writer addresses columns by that position, so the order is part of the format.
struct TableSchema {
    QString name;
    QStringList columns;
    bool autoKeyFirst = false; // the first column is a key the database fills (tbAgama.Entry_Key)
    QStringList secrets = {};  // the columns that hold record secrets, stored encrypted
    // Columns sealed with the record key of the account the row belongs to, not the connection's:
    // tbLogin's biography, in the login database, which every account of the computer shares and
    // which is read before anybody logs in. Only a write given that account's key stores them
    // (RecordWriter::sealAccountSecretsWith, sealAccountSecrets); a recordset reads them as it
    // reads a secret its connection holds no key for.
    QStringList accountSecrets = {};
    // The column a list names a record of a category table by (its sort key): what the bin shows.
    QString nameColumn = {};
    // The tables the program keeps beside the records (those an upgrade step adds) declare more
    // than text: each column's type by position (none or empty: TEXT COLLATE NOCASE), a primary
    // key and unique constraints over named columns, and whether the rows need no rowid. SQLite
    // makes the constraints' indexes itself (sqlite_autoindex_...), so a lookup by them does not
    // scan and the file holds no index of its own.
    QStringList types = {};
    QStringList primaryKey = {};
    QList<QStringList> unique = {};
    bool withoutRowid = false;

    friend bool operator==(const TableSchema&, const TableSchema&) = default;
};

// The tables of the record categories are described by the layer above, which hands their shapes
// over once, before the first database is opened: this layer knows only its own tables
// (tbDataLogin, tbRiwayat and the login database's). Installing other shapes later fails with an
// Error; installing the same ones again changes nothing.
void installCategoryTables(const QList<TableSchema>& tables);
// The category tables installed now; empty before the first install.
QList<TableSchema> installedCategoryTables();
// The installed category table of that name (case ignored), or null: the tables whose records
// keep facts, an earlier value of a secret and a place in the bin. Never fails. (Not to be
// confused with core::kCategories, the program's ten category descriptors.)
const TableSchema* installedCategoryTable(const QString& name);
// Forgets the installed tables, as before the first install (the program's shared-state reset).
void forgetCategoryTables();

// The twelve tables of a user database (105 columns): tbDataLogin, the category tables, tbRiwayat.
// Until the category tables are installed this, findTable and isSecretColumn fail with an Error,
// so nothing is ever read or written without knowing which columns are secret.
const QList<TableSchema>& userTables();
// tbLogin and the six pick-lists of the login database.
const QList<TableSchema>& loginTables();
// Finds a table of either database by name, without regard to case: the tables above, and
// those that an upgrade step adds.
const TableSchema* findTable(const QString& name);

// True for a column that holds record secrets (one of its table's `secrets`), stored encrypted.
bool isSecretColumn(const QString& table, const QString& column);
// True for a column sealed with its row's account's key (one of its table's `accountSecrets`).
bool isAccountSecretColumn(const QString& table, const QString& column);

// Every clear text value fits in 254 characters.
constexpr int kMaxTextLength = 254;
// The longest stored form a sealed value of such a text takes: the five letters of its form and
// the base64 of the 24-byte nonce, at most three UTF-8 bytes a character padded to the next
// multiple of 32 (the padded form of the account secrets), and the 16-byte tag.
constexpr int kMaxSealedLength = 5 + 4 * ((24 + (3 * kMaxTextLength / 32 + 1) * 32 + 16 + 2) / 3);

// Fails with an Error, before anything is read, when the open database's schema is not the
// one this program makes: one of the tables is missing, a table's columns differ from the
// layout in names or order (every reader goes by position, so a misshapen file must never be
// read, and a secret must never be written into a column that is not the one it belongs in),
// a table is not made by the program's own statement (another type, constraint, conflict rule
// or table option), or the file holds anything else: a trigger, view, index or table of its
// own. The one addition allowed is SQLite's sqlite_sequence, which it makes beside a table
// whose key it fills.
void requireSchema(const Database& database, const QList<TableSchema>& tables);

QString createTableSql(const TableSchema& table);
// The indexes SQLite makes for the keys createTableSql(table) declares, by the names it gives them.
QStringList keyIndexNames(const TableSchema& table);

// The Error of a file that is not laid out as the program keeps its data: `why` says what differs.
Error misshapen(const QString& path, const QString& why);

// ---- versions ----

// The two kinds of database the program makes: the login database and a user database.
enum class DatabaseKind { Login, User };

// What an upgrade step may need to know of the file it lifts, read before anything is written.
struct UpgradeContext {
    qint64 fileModifiedMs = 0; // the file's modification time (UTC, milliseconds since 1970)
};

// One step of the upgrade road of a kind of database: it lifts a file of version `from` to `to`
// (the next version) by making `addedTables` in this order, then running `statements` (moving
// data into them), then `run` for what a statement cannot do, all inside the upgrade's one
// transaction. A version's schema is version 1's with every added table of the steps up to it,
// so the strict check knows each version exactly.
struct UpgradeStep {
    DatabaseKind kind;
    int from;
    int to;
    QList<TableSchema> addedTables;
    QStringList statements = {};
    std::function<void(Database& database, const UpgradeContext& context)> run = {};
};

// The whole road, in order, of both kinds.
const QList<UpgradeStep>& upgradeSteps();

// The version the program makes and reads a kind of database at: its last step's `to`, or 1.
int currentVersion(DatabaseKind kind);

// The tables of a kind of database at `version` (1 up to the current one), in creation order.
// The tables above are the current version's: one that a step adds is not part of the versions
// before that step.
QList<TableSchema> schemaOf(DatabaseKind kind, int version);

namespace testing {
// A step of a throwaway version, for the tests: added behind the program's own (its `from` must
// be the current version, its `to` the next); forgetTestSteps() takes every such step away.
void addUpgradeStep(const UpgradeStep& step);
bool hasTestSteps();
void forgetTestSteps();
} // namespace testing

} // namespace db
