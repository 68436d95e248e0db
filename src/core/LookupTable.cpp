/*
 * Reads and edits the pick-lists with one set of SQL statements, taking the table's name and the
 * position of its text field from kTables. Renaming is built from remove and append inside one
 * transaction, so the entry gets a new rowid and a caller must go on with the returned one.
 */
#include "core/LookupTable.h"

#include "db/Database.h"
#include "db/Schema.h"

namespace core {
namespace {

using Id = LookupTable::Id;

// The rows stand in the order of Id, because of() uses the Id as the index.
constexpr std::array<LookupTable, 6> kTables = {{
    {Id::tbAgama, "tbAgama", 1},
    {Id::tbGolonganDarah, "tbGolonganDarah", 0},
    {Id::tbJenisLisensi, "tbJenisLisensi", 0},
    {Id::tbKategoriSoftware, "tbKategoriSoftware", 0},
    {Id::tbPertanyaanRahasia, "tbPertanyaanRahasia", 0},
    {Id::tbStatusHubungan, "tbStatusHubungan", 0},
}};

void checkLength(const QString& text)
{
    // QString counts UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() > db::kMaxTextLength)
        throw db::Error(
            QStringLiteral("An entry is longer than %1 characters; nothing was saved.").arg(db::kMaxTextLength));
}

} // namespace

const LookupTable& LookupTable::of(Id id)
{
    return kTables[std::size_t(id)];
}

const std::array<LookupTable, 6>& LookupTable::all()
{
    return kTables;
}

QList<LookupTable::Entry> LookupTable::entries(db::Database& login) const
{
    // The fields by position after the rowid, as the table holds them.
    db::Statement rows =
        login.prepare(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(db::quoteIdentifier(name())));
    QList<Entry> out;
    // The selected rowid is column 0 and shifts the fields by one: tbAgama's text, field 1, is
    // read from column 2.
    while (rows.step())
        out.append({rows.int64(0), rows.text(1 + textField_)});
    return out;
}

qint64 LookupTable::append(db::Database& login, const QString& text) const
{
    checkLength(text);
    // A position past the last column gives an empty name, which is caught before it gets into the
    // SQL.
    const QString column = login.columnNames(name()).value(textField_);
    if (column.isEmpty())
        throw db::Error(QStringLiteral("The table %1 has no entry column.").arg(name()));
    db::Statement insert = login.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)")
                                             .arg(db::quoteIdentifier(name()), db::quoteIdentifier(column)));
    insert.bind(1, text);
    insert.step();
    return login.lastInsertRowid();
}

qint64 LookupTable::rename(db::Database& login, qint64 rowid, const QString& newText) const
{
    // Refuses a text that is too long before anything is deleted.
    checkLength(newText);
    db::Database::Transaction transaction(login);
    if (!remove(login, rowid))
        throw db::Error(QStringLiteral("The entry no longer exists; nothing was changed."));
    const qint64 added = append(login, newText);
    transaction.commit();
    return added;
}

bool LookupTable::remove(db::Database& login, qint64 rowid) const
{
    // RETURNING yields a row for a deleted entry, so step() is true just when there was one.
    db::Statement erase = login.prepare(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?1 RETURNING rowid").arg(db::quoteIdentifier(name())));
    erase.bindInt(1, rowid);
    return erase.step();
}

} // namespace core
