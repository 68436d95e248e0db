#include "cli/VerbSupport.h"

#include "cli/Output.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "twofactor/OtpAuth.h"

namespace cli {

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

QString tableName(const core::CategoryDescriptor& d)
{
    return QLatin1String(d.table).mid(2);
}

const core::CategoryDescriptor* findCategory(const QString& name, int language)
{
    for (const core::CategoryDescriptor& d : core::kCategories)
        if (name.compare(tableName(d), Qt::CaseInsensitive) == 0 ||
            name.compare(d.caption.in(language), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

namespace {

// The records the name matches (at most two are kept: one is the answer, more a refusal). The
// search reads no secret: only the one record found is read with its secrets opened.
QList<Found> findRecords(const QStringList& words, int* matched)
{
    QList<Found> found;
    *matched = 0;
    const db::RecordId byId = words.size() == 1 ? db::RecordId::fromText(words.first()) : db::RecordId();
    db::RecordStore store(core::UserConnection());
    for (const core::CategoryDescriptor& d : core::kCategories) {
        db::Recordset rs(core::UserConnection());
        rs.setDecryptSecrets(false);
        rs.open(core::categoryQuery(d.category));
        for (int row = 0; row < rs.recordCount(); ++row) {
            bool match = true;
            if (byId) {
                match = store.idOf(QLatin1String(d.table), rs.rowidAt(row)) == byId;
            } else {
                for (const QString& word : words) {
                    bool inSome = false;
                    for (int f = 0; f < rs.fieldCount() && !inSome; ++f)
                        inSome = !rs.isSecretField(f) && rs.valueAt(row, f).contains(word, Qt::CaseInsensitive);
                    match = match && inSome;
                }
            }
            if (!match)
                continue;
            ++*matched;
            if (found.size() < 2) {
                Found f{&d, rs.rowidAt(row), store.idOf(QLatin1String(d.table), rs.rowidAt(row)), rs.fieldNames(), {},
                        {}};
                for (int i = 0; i < rs.fieldCount(); ++i)
                    f.secret << rs.isSecretField(i);
                found << f;
            }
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
            f.values = one.rowAt(0);
            return f;
        }
        matched = 0;
    }
    *code = fail(matched == 0 ? ui::Phrase{"tidak ada data yang cocok", "no record matches"}.in(language)
                              : ui::Phrase{"%1 data cocok; beri kata lain atau id (ls --ids)",
                                           "%1 records match; give more words or an id (ls --ids)"}
                                    .in(language)
                                    .arg(matched));
    return std::nullopt;
}

std::optional<qsizetype> namedColumn(const Found& found, const QString& name, int language, int* exit)
{
    for (qsizetype c = 0; c < found.columns.size(); ++c)
        if (found.columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    *exit = usage(ui::Phrase{"kolom tidak dikenal: %1", "unknown column: %1"}.in(language).arg(name));
    return std::nullopt;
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
