/*
 * Turns what a command line names into one record, value or code, or into a written refusal with
 * its exit code. oneRecord searches with secrets left closed, then reads the single match again in
 * full; its Found feeds namedValue, which looks for a column or one of the record's own fields,
 * and currentCode, which needs only the id. These three return nullopt exactly when they have
 * written the refusal and set the caller's exit code, which stays untouched on success. The
 * searches use the shared user connection, so the login must come first.
 */
#include "cli/VerbSupport.h"

#include "cli/Output.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "crypto/Wipe.h"
#include "db/RecordPast.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "twofactor/OtpAuth.h"

#include <QStringMatcher>
#include <algorithm>
#include <vector>

namespace cli {

// One length for every secret, so the mask does not tell how long the value is.
const QString kMask = QStringLiteral("********");

int fail(const QString& reason)
{
    writeError(reason);
    return Failed;
}

int usage(const QString& reason)
{
    writeError(reason);
    return Usage;
}

namespace {

// The records the name matches (at most two are kept: one is the answer, more a refusal), their
// category and rowid. An id is looked up directly (one in the bin is none); words are searched
// for in every record, without reading a secret: only the one record found is read with its
// secrets opened.
QList<Found> findRecords(const QStringList& words, int* matched)
{
    QList<Found> found;
    *matched = 0;
    if (words.size() == 1) {
        // A single word that parses as an id is never tried as a search word: an id that leads to
        // no category gives no match.
        if (const db::RecordId byId = db::RecordId::fromText(words.first())) {
            const std::optional<db::RecordPlace> place = db::recordPlace(core::UserConnection(), byId);
            if (const core::CategoryDescriptor* d = place ? core::descriptorOfTable(place->table) : nullptr) {
                *matched = 1;
                found << Found{d, place->rowid, byId, {}, {}, {}};
            }
            return found;
        }
    }
    // Each word's matcher is made once, for every record it is held to.
    std::vector<QStringMatcher> matchers;
    for (const QString& word : words)
        matchers.emplace_back(word, Qt::CaseInsensitive);
    db::RecordStore store(core::UserConnection());
    for (const core::CategoryDescriptor& d : core::kCategories) {
        db::Recordset rs(core::UserConnection());
        rs.setDecryptSecrets(false);
        // In the table's own order: which record is found does not depend on it.
        rs.open(db::Query::all(QLatin1String(d.table)));
        for (int row = 0; row < rs.recordCount(); ++row) {
            // The words may sit in different columns: of two words, one may be found in the name
            // and the other in the address. With no words at all every record passes.
            const auto inSomeField = [&](const QStringMatcher& word) {
                for (int f = 0; f < rs.fieldCount(); ++f)
                    if (!rs.isSecretField(f) && word.indexIn(rs.valueAt(row, f)) >= 0)
                        return true;
                return false;
            };
            if (!std::all_of(matchers.begin(), matchers.end(), inSomeField))
                continue;
            // Counts on past the two kept: five matches give 5 here and two entries in the list,
            // so the refusal can tell the true number.
            ++*matched;
            if (found.size() < 2)
                found << Found{&d, rs.rowidAt(row), store.idOf(QLatin1String(d.table), rs.rowidAt(row)), {}, {}, {}};
        }
    }
    return found;
}

} // namespace

std::optional<Found> oneRecord(const QStringList& words, int language, int* code)
{
    int matched = 0;
    QList<Found> found = findRecords(words, &matched);
    if (matched == 1) {
        Found f = found.takeFirst();
        db::Recordset one(core::UserConnection());
        one.open(core::recordQuery(f.category->category, f.rowid));
        if (one.recordCount() == 1) { // else removed since the search
            // Names, secret flags and values are filled in the same field order, so one index
            // serves all three lists.
            f.columns = one.fieldNames();
            for (int i = 0; i < one.fieldCount(); ++i)
                f.secret << one.isSecretField(i);
            f.values = one.rowAt(0);
            return f;
        }
        // The record went between the two reads, so the refusal has to be the one for no match,
        // not the one that counts several.
        matched = 0;
    }
    *code = fail(matched == 0 ? ui::Phrase{"tidak ada data yang cocok", "no record matches"}.in(language)
                              : ui::Phrase{"%1 data cocok; beri kata lain atau id (ls --ids)",
                                           "%1 records match; give more words or an id (ls --ids)"}
                                    .in(language)
                                    .arg(matched));
    return std::nullopt;
}

std::optional<NamedValue> namedValue(const Invocation& inv, const Found& found, int language, int* exit)
{
    const bool byField = inv.has("field");
    const QString name = inv.value(byField ? "field" : "attribute");
    // A column wins over a field of the same name, and the record's own fields are then not read
    // at all.
    if (!byField)
        for (qsizetype c = 0; c < found.columns.size(); ++c)
            if (found.columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
                return NamedValue{found.columns.at(c), found.values.at(c), found.secret.at(c), false};
    QList<db::CustomField> fields = db::customFields(core::UserConnection(), found.id);
    std::optional<NamedValue> named;
    // Of several fields that match the name, the first is taken.
    for (const db::CustomField& field : std::as_const(fields))
        if (!named && field.name.compare(name, Qt::CaseInsensitive) == 0)
            named = NamedValue{field.name, field.value, field.secret, true};
    const bool none = fields.isEmpty();
    // The list holds the value of every field, so all are overwritten before either return, not
    // just the one asked for.
    wipeFields(fields);
    if (named)
        return named;
    // A record without fields of its own can only have meant a column.
    ui::Phrase refusal{"tidak ada kolom atau isian bernama %1", "no column or field is called %1"};
    if (byField)
        refusal = {"isian tidak dikenal: %1", "unknown field: %1"};
    else if (none)
        refusal = {"kolom tidak dikenal: %1", "unknown column: %1"};
    *exit = usage(refusal.in(language).arg(name));
    return std::nullopt;
}

void wipeFields(QList<db::CustomField>& fields)
{
    // Names stay as they are; only the values, current and past, are overwritten.
    for (db::CustomField& field : fields) {
        crypto::wipe(field.value);
        for (db::PastFieldValue& past : field.history)
            crypto::wipe(past.value);
    }
}

std::optional<core::RecordCode> currentCode(const Found& found, int language, int* exit)
{
    core::RecordCode code = twofactor::currentCode(found.id);
    if (code.state == core::RecordCode::State::Ready)
        return code;
    *exit = fail(code.state == core::RecordCode::State::None
                     ? ui::Phrase{"data ini tidak menyimpan rahasia dua faktor", "this record keeps no two-factor secret"}
                           .in(language)
                     : code.refusal.in(language));
    return std::nullopt;
}

} // namespace cli
