#include "db/Schema.h"

#include "db/Database.h"
#include "db/RecordPastWrites.h"

#include <algorithm>

namespace db {

namespace {
// The user database's tables once the category tables are installed; empty before.
QList<TableSchema>& installedUserTables()
{
    static QList<TableSchema> tables;
    return tables;
}
} // namespace

void installCategoryTables(const QList<TableSchema>& tables)
{
    QList<TableSchema> all = {{"tbDataLogin", {"Nama_Pengguna", "Password", "Nama_Asli"}}};
    all << tables;
    all << TableSchema{"tbRiwayat",
                       {"Tanggal", "Bulan", "Tahun", "Jam", "Menit", "Detik", "Aktivitas", "Nama_Komputer"}};
    QList<TableSchema>& installed = installedUserTables();
    if (installed.isEmpty())
        installed = all;
    else if (installed != all)
        throw Error(QStringLiteral("The tables of the record categories are already installed, with other shapes."));
}

QList<TableSchema> installedCategoryTables()
{
    const QList<TableSchema>& all = installedUserTables();
    // Between tbDataLogin and tbRiwayat.
    return all.isEmpty() ? QList<TableSchema>() : all.mid(1, all.size() - 2);
}

const TableSchema* installedCategoryTable(const QString& name)
{
    const QList<TableSchema>& all = installedUserTables();
    for (qsizetype i = 1; i + 1 < all.size(); ++i) // between tbDataLogin and tbRiwayat
        if (all[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return &all[i];
    return nullptr;
}

void forgetCategoryTables()
{
    installedUserTables().clear();
}

const QList<TableSchema>& userTables()
{
    const QList<TableSchema>& tables = installedUserTables();
    if (tables.isEmpty())
        throw Error(QStringLiteral("The tables of the record categories are not installed; nothing was read or "
                                   "written."));
    return tables;
}

const QList<TableSchema>& loginTables()
{
    static const QList<TableSchema> tables = {
        {"tbLogin",
         {"Real_Name", "Birth_Place", "Birth_Day", "Birth_Month", "Birth_Year", "Gender", "Religion", "Hobby",
          "Address", "Phone_Number", "Email_Address", "Web_Scheme", "Web_Address", "Activity_Status",
          "Relationship_Status", "Nama_Pengguna", "Password", "Secret_Question", "Secret_Answer"},
         false,
         {},
         // All but the user name (it names the folder), the key verifier (the login reads it) and the
         // secret answer (an Argon2id hash already). The secret question is read by nothing before a
         // login, so it is sealed with the biography.
         {"Real_Name", "Birth_Place", "Birth_Day", "Birth_Month", "Birth_Year", "Gender", "Religion", "Hobby",
          "Address", "Phone_Number", "Email_Address", "Web_Scheme", "Web_Address", "Activity_Status",
          "Relationship_Status", "Secret_Question"}},
        {"tbAgama", {"Entry_Key", "Entry_Text"}, true},
        {"tbGolonganDarah", {"Entry_Text"}},
        {"tbJenisLisensi", {"Entry_Text"}},
        {"tbKategoriSoftware", {"Entry_Text"}},
        {"tbPertanyaanRahasia", {"Entry_Text"}},
        {"tbStatusHubungan", {"Entry_Text"}},
    };
    return tables;
}

namespace {
// The upgrade road, in order: every step the program has made, then a test's throwaway ones. A
// step goes at the end of the program's, e.g. {DatabaseKind::User, 2, 3, {{"tbCatatan", {"Judul",
// "Isi"}}}}.
QList<UpgradeStep>& road()
{
    static QList<UpgradeStep> steps = {
        // Each record's id and times, a secret's earlier values and the bin, in tables of their
        // own; the records there are given ids and the file's time.
        {DatabaseKind::User, 1, 2, past::tables(), {}, past::giveIdsToRecords},
        // Each deleted record's id and when it went, kept after the bin lets the record go, so a
        // copy of the account elsewhere learns of the deletion; the bin's records get theirs.
        {DatabaseKind::User, 2, 3, past::markTables(), {past::marksOfTheBin()}},
        // A record's two-factor secret, by its id.
        {DatabaseKind::User, 3, 4, past::twoFactorTables()},
        // A record's previous versions, by its id: what a save replaced stays recoverable.
        {DatabaseKind::User, 4, 5, past::versionTables()},
        // Each record deleted from the bin for good, by its id, with its table and when it was
        // deleted, so another copy's bin does not bring it back.
        {DatabaseKind::User, 5, 6, past::forgottenTables()},
        // The browsers paired with the account (their keys sealed) and the sites each record may
        // be filled on in a browser.
        {DatabaseKind::User, 6, 7, past::browserTables()},
        // A record's fields of its own and its files, by its id.
        {DatabaseKind::User, 7, 8, past::extraTables()},
    };
    return steps;
}
// How many of the road's steps are the program's own.
qsizetype programSteps()
{
    static const qsizetype count = road().size();
    return count;
}

const TableSchema* tableIn(const QList<TableSchema>& tables, const QString& name)
{
    for (const TableSchema& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool addedByAStep(DatabaseKind kind, const QString& name)
{
    return std::any_of(road().cbegin(), road().cend(), [kind, &name](const UpgradeStep& step) {
        return step.kind == kind && tableIn(step.addedTables, name);
    });
}
} // namespace

const TableSchema* findTable(const QString& name)
{
    for (const auto* list : {&userTables(), &loginTables()})
        if (const TableSchema* t = tableIn(*list, name))
            return t;
    for (const UpgradeStep& step : road())
        if (const TableSchema* t = tableIn(step.addedTables, name))
            return t;
    return nullptr;
}

bool isSecretColumn(const QString& table, const QString& column)
{
    const TableSchema* t = findTable(table);
    return t && t->secrets.contains(column, Qt::CaseInsensitive);
}

bool isAccountSecretColumn(const QString& table, const QString& column)
{
    const TableSchema* t = findTable(table);
    return t && t->accountSecrets.contains(column, Qt::CaseInsensitive);
}

namespace {
// One entry of the file's schema (sqlite_master) as the file holds it.
struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

QList<SchemaEntry> schemaEntries(const Database& database)
{
    QList<SchemaEntry> entries;
    Statement st =
        database.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    while (st.step())
        entries.append({st.text(0), st.text(1), st.text(2), st.isNull(3) ? QString() : st.text(3)});
    return entries;
}

// The table SQLite makes beside a table with a key it fills (AUTOINCREMENT), in its own words.
const QString& sequenceTableSql()
{
    static const QString sql = QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)");
    return sql;
}
} // namespace

Error misshapen(const QString& path, const QString& why)
{
    return Error(QStringLiteral("The database file does not have the layout this program keeps its data in (%1): %2")
                     .arg(path, why));
}

void requireSchema(const Database& database, const QList<TableSchema>& tables)
{
    const auto misshapen = [&database](const QString& why) { return db::misshapen(database.path(), why); };
    const QList<SchemaEntry> entries = schemaEntries(database);
    const auto entryNamed = [&entries](const QString& name) -> const SchemaEntry* {
        for (const SchemaEntry& e : entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    };
    for (const TableSchema& t : tables) {
        const QStringList found = database.columnNames(t.name);
        if (found.isEmpty())
            throw misshapen(QStringLiteral("the table %1 is missing.").arg(t.name));
        for (int i = 0; i < std::max(found.size(), t.columns.size()); ++i) {
            const QString want = t.columns.value(i);
            const QString have = found.value(i);
            if (want.compare(have, Qt::CaseInsensitive) != 0)
                throw misshapen(
                    want.isEmpty()   ? QStringLiteral("the table %1 has an unknown column %2.").arg(t.name, have)
                    : have.isEmpty() ? QStringLiteral("the column %1 of the table %2 is missing.").arg(want, t.name)
                                     : QStringLiteral("column %1 of the table %2 is %3, not %4.")
                                           .arg(QString::number(i + 1), t.name, have, want));
        }
        // The statement that made the table is the table: its columns' types, defaults,
        // constraints and conflict rules and its options (WITHOUT ROWID, STRICT) are all in it.
        // Any of them could make an ordinary write do something else (a second equal record
        // replace the first, say), so the table must be the one this program makes.
        const SchemaEntry* entry = entryNamed(t.name);
        if (entry && entry->type != QLatin1String("table"))
            throw misshapen(QStringLiteral("%1 is a %2, not a table.").arg(t.name, entry->type));
        if (!entry || entry->table != entry->name || entry->sql != createTableSql(t))
            throw misshapen(QStringLiteral("the table %1 is not made as this program makes it.").arg(t.name));
    }
    // The indexes SQLite makes itself for the keys a table's statement declares, and no other.
    const auto keyIndexOf = [&tables](const SchemaEntry& e) {
        return e.type == QLatin1String("index") && e.sql.isNull() &&
               std::any_of(tables.begin(), tables.end(), [&e](const TableSchema& t) {
                   return e.table == t.name && keyIndexNames(t).contains(e.name);
               });
    };
    // Nothing else: a trigger, view or index runs or takes part in the program's own reads and
    // writes (a trigger on one table may empty another on every edit).
    const bool keyFilled =
        std::any_of(tables.begin(), tables.end(), [](const TableSchema& t) { return t.autoKeyFirst; });
    for (const SchemaEntry& e : entries) {
        const bool ours = std::any_of(tables.begin(), tables.end(), [&e](const TableSchema& t) {
            return t.name.compare(e.name, Qt::CaseInsensitive) == 0;
        });
        const bool sequence = keyFilled && e.type == QLatin1String("table") &&
                              e.name == QLatin1String("sqlite_sequence") && e.table == e.name &&
                              e.sql == sequenceTableSql();
        if (!ours && !sequence && !keyIndexOf(e))
            throw misshapen(QStringLiteral("the %1 %2 is not part of it.").arg(e.type, e.name));
    }
}

namespace {
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quoteIdentifier(name);
    return quoted.join(", ");
}
} // namespace

QString createTableSql(const TableSchema& table)
{
    QStringList cols;
    for (int i = 0; i < table.columns.size(); ++i) {
        const QString type = table.types.value(i);
        if (i == 0 && table.autoKeyFirst)
            cols << quoteIdentifier(table.columns[i]) + " INTEGER PRIMARY KEY AUTOINCREMENT";
        else
            cols << quoteIdentifier(table.columns[i]) + " " +
                        (type.isEmpty() ? QStringLiteral("TEXT COLLATE NOCASE") : type);
    }
    if (!table.primaryKey.isEmpty())
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(table.primaryKey));
    for (const QStringList& unique : table.unique)
        cols << QStringLiteral("UNIQUE (%1)").arg(quotedList(unique));
    return QStringLiteral("CREATE TABLE %1 (%2)%3")
        .arg(quoteIdentifier(table.name), cols.join(", "),
             table.withoutRowid ? QStringLiteral(" WITHOUT ROWID") : QString());
}

QStringList keyIndexNames(const TableSchema& table)
{
    // SQLite numbers the key constraints in the order the statement declares them; a table
    // without rowids is itself the index of its primary key.
    QStringList names;
    int number = 0;
    if (!table.primaryKey.isEmpty() && !table.withoutRowid)
        names << QStringLiteral("sqlite_autoindex_%1_%2").arg(table.name).arg(++number);
    else if (!table.primaryKey.isEmpty())
        ++number;
    for (qsizetype i = 0; i < table.unique.size(); ++i)
        names << QStringLiteral("sqlite_autoindex_%1_%2").arg(table.name).arg(++number);
    return names;
}

const QList<UpgradeStep>& upgradeSteps()
{
    return road();
}

int currentVersion(DatabaseKind kind)
{
    int version = 1;
    for (const UpgradeStep& step : road())
        if (step.kind == kind)
            version = step.to;
    return version;
}

QList<TableSchema> schemaOf(DatabaseKind kind, int version)
{
    QList<TableSchema> tables;
    for (const TableSchema& t : kind == DatabaseKind::User ? userTables() : loginTables())
        if (!addedByAStep(kind, t.name))
            tables << t;
    for (const UpgradeStep& step : road())
        if (step.kind == kind && step.to <= version)
            tables << step.addedTables;
    return tables;
}

namespace testing {

void addUpgradeStep(const UpgradeStep& step)
{
    const int current = currentVersion(step.kind);
    if (step.from != current || step.to != current + 1)
        throw Error(QStringLiteral("An upgrade step must lift the current version %1 to the next one.")
                        .arg(QString::number(current)));
    programSteps(); // counted before the first test step joins
    road().append(step);
}

bool hasTestSteps()
{
    return road().size() > programSteps();
}

void forgetTestSteps()
{
    road().resize(programSteps());
}

} // namespace testing

} // namespace db
