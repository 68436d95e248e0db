// The verbs that write records: add and edit through the road an editor's save takes (a
// category's recordset: addNew or replaceCurrent, one transaction, in which the record store
// keeps the ids, the facts, a replaced secret's history and the previous version, holds every
// text to 254 characters and seals the secrets), with the editor's own rules read from its
// definition: the rows Verify fills with "-" (SaveChecks' verifyPlan) and the required-field
// messages; rm through the recordset's delete, into the bin, as the manage window deletes; bin
// through the bin's own roads (core/BinRestore.h, db::deleteFromBin). Every value is checked and
// every secret read before anything is written, so a refusal leaves the database as it was.

#include "cli/Output.h"
#include "cli/Unlock.h"
#include "cli/VerbSupport.h"
#include "cli/Verbs.h"
#include "core/BinRestore.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "editors/accounts/AccountDefinitions.h"
#include "editors/base/NewRecord.h"
#include "editors/base/SaveChecks.h"
#include "editors/personal/PersonalDefinitions.h"
#include "guard/PasswordGenerator.h"

#include <QDateTime>
#include <QJsonArray>

#include <fcntl.h>

namespace cli {

namespace {

using editors::EditorDefinition;
using editors::FieldRow;

const EditorDefinition& editorOf(core::DataCategory category)
{
    if (const EditorDefinition* web = editors::accountEditorOf(category))
        return *web;
    switch (category) {
    case core::DataCategory::IdentitasPribadi: return editors::identityEditor();
    case core::DataCategory::BukuAlamat: return editors::addressBookEditor();
    case core::DataCategory::UlangTahun: return editors::birthdayEditor();
    case core::DataCategory::Agenda: return editors::agendaEditor();
    case core::DataCategory::RegistrasiSoftware: return editors::softwareRegistrationEditor();
    case core::DataCategory::JejaringSosial:
    case core::DataCategory::ElectronicMail:
    case core::DataCategory::ForumInternet:
    case core::DataCategory::FTP:
    case core::DataCategory::Blogging: break;
    }
    Q_UNREACHABLE();
}

// The editor's row that writes `field` (its first column, for a place-and-date row); null for a
// column no row starts at.
const FieldRow* rowOf(const EditorDefinition& definition, int field)
{
    for (const FieldRow& row : definition.rows)
        if (row.column == field)
            return &row;
    return nullptr;
}

// A record as the verb will write it: its recordset's columns and their clear values, which
// columns the command line gave, and the secrets wiped when it goes.
struct Draft {
    const core::CategoryDescriptor* category = nullptr;
    const EditorDefinition* editor = nullptr;
    QStringList columns;
    QStringList values;
    QList<bool> secret;
    QList<bool> given;
    ~Draft()
    {
        for (QString& v : values)
            crypto::wipe(v);
    }
    int firstSecret() const { return int(secret.indexOf(true)); }
};

// The columns given on the command line into the draft; a column its category does not have is a
// usage error (written, its exit code returned).
std::optional<int> takeColumns(const Invocation& inv, Draft& draft, QList<int>& secretsToRead, int language)
{
    for (const ColumnValue& c : inv.columns) {
        int field = -1;
        for (int i = 0; i < draft.columns.size() && field < 0; ++i)
            if (draft.columns.at(i).compare(c.column, Qt::CaseInsensitive) == 0)
                field = i;
        if (field < 0)
            return usage(ui::Phrase{"%1 tidak memiliki kolom %2", "%1 has no column %2"}.in(language).arg(
                draft.category->caption.in(language), c.column));
        if (c.value) {
            draft.values[field] = *c.value;
        } else if (!secretsToRead.contains(field)) {
            secretsToRead << field;
        }
        draft.given[field] = true;
    }
    return std::nullopt;
}

// The secrets asked for: the one --generate fills, then each named one (the category's first when
// only --secret-fd was given) read, one line each, from the descriptor or typed on the terminal.
std::optional<int> readSecrets(const Invocation& inv, Draft& draft, QList<int> toRead, int language)
{
    const int first = draft.firstSecret();
    if ((inv.has("generate") || inv.has("secret-fd")) && first < 0)
        return usage(ui::Phrase{"%1 tidak menyimpan rahasia", "%1 keeps no secret"}.in(language).arg(
            draft.category->caption.in(language)));
    if (inv.has("generate")) {
        if (toRead.contains(first))
            return usage(
                ui::Phrase{"--generate dan --%1 menamai rahasia yang sama", "--generate and --%1 name the same secret"}
                    .in(language)
                    .arg(draft.columns.at(first)));
        const guard::GeneratorOptions options = guard::defaultGeneratorOptions();
        if (!options.isValid())
            return fail(ui::Phrase{"pengaturan pembuat password tidak memilih jenis karakter apa pun",
                                   "the generator's settings choose no kind of character"}
                            .in(language));
        draft.values[first] = guard::generatePassword(options);
        draft.given[first] = true;
    } else if (toRead.isEmpty() && inv.has("secret-fd")) {
        toRead << first;
    }
    std::sort(toRead.begin(), toRead.end());
    int fd = -1;
    if (inv.has("secret-fd")) {
        bool ok = false;
        fd = inv.value("secret-fd").toInt(&ok);
        if (!ok || fd < 0 || ::fcntl(fd, F_GETFD) < 0)
            return fail(ui::Phrase{"deskriptor --secret-fd %1 tidak terbuka", "descriptor --secret-fd %1 is not open"}
                            .in(language)
                            .arg(inv.value("secret-fd")));
    }
    for (const int field : toRead) {
        const FieldRow* row = rowOf(*draft.editor, field);
        const QString caption = row ? row->caption.in(language) : draft.columns.at(field);
        std::optional<QString> line =
            fd >= 0 ? readLine(fd)
                    : askOnTerminal(QStringLiteral("%1 (%2): ").arg(caption, draft.category->caption.in(language)));
        if (!line)
            return fail(fd >= 0 ? ui::Phrase{"tidak ada %1 pada deskriptor %2", "no %1 on descriptor %2"}
                                      .in(language)
                                      .arg(caption)
                                      .arg(fd)
                                : ui::Phrase{"tidak ada terminal untuk menanyakan %1: berikan --secret-fd N",
                                             "no terminal to ask for the %1 on: give --secret-fd N"}
                                      .in(language)
                                      .arg(caption));
        crypto::wipe(draft.values[field]);
        draft.values[field] = std::move(*line);
        draft.given[field] = true;
    }
    return std::nullopt;
}

// An editor's message on one line, as a terminal shows it.
QString oneLine(QString message)
{
    return message.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

// The editor's required-field check over the columns given: the first one empty (or holding its
// hint) is refused with the editor's own message.
std::optional<int> checkRequired(const Draft& draft, int language)
{
    for (int field = 0; field < draft.columns.size(); ++field) {
        const FieldRow* row = rowOf(*draft.editor, field);
        if (!row || !draft.given.at(field))
            continue;
        if (editors::isRequiredMissing(draft.editor->policy, *row, draft.values.at(field), language))
            return fail(oneLine(editors::requiredMessage(draft.editor->policy, *row, language)));
    }
    return std::nullopt;
}

// The draft's columns and values, from the recordset that will write them.
void startDraft(Draft& draft, const db::Recordset& rs, const core::CategoryDescriptor& d)
{
    draft.category = &d;
    draft.editor = &editorOf(d.category);
    draft.columns = rs.fieldNames();
    for (int i = 0; i < draft.columns.size(); ++i) {
        draft.secret << rs.isSecretField(i);
        draft.given << false;
    }
}

// A step beside a write that is stored (the activity history's entry, as the windows write it):
// what it cannot do is said, and the verb is still done (a second run would write twice).
void besideStoredWrite(const std::function<void()>& step, int language)
{
    try {
        step();
    } catch (const db::Error& error) {
        writeError(ui::Phrase{"data tersimpan, tetapi riwayat aktivitas tidak dapat dicatat: %1",
                              "the record is stored, but the activity history could not be written: %1"}
                       .in(language)
                       .arg(error.description(language)));
    }
}

// What the editor's save writes into the activity history beside the record: the agenda's does.
void afterSave(const core::CategoryDescriptor& d, int language)
{
    if (d.category == core::DataCategory::Agenda)
        besideStoredWrite([] { editors::appendAgendaEntry(editors::AgendaEvent::Save, nullptr); }, language);
}

// What a verb that wrote says: the record's id alone on its line (what a script keeps), or the
// JSON document.
int tellWritten(const Invocation& inv, const QString& id, const QJsonObject& document)
{
    if (inv.has("json"))
        writeJson(document);
    else
        writeOut(id + QLatin1Char('\n'));
    return Done;
}

// The one record `words` name into `found`, alone in `rs`, the recordset of its category that
// will write it; the refusal's exit code when there is none.
std::optional<int> openOne(const Invocation& inv, int language, Found& found, db::Recordset& rs)
{
    int code = Done;
    std::optional<Found> f = oneRecord(inv.words, language, &code);
    if (!f)
        return code;
    for (QString& v : f->values)
        crypto::wipe(v);
    found = std::move(*f);
    rs.open(core::recordQuery(found.category->category, found.rowid));
    rs.requireCurrent();
    return std::nullopt;
}

int add(const Invocation& inv, int language)
{
    const core::CategoryDescriptor* d = findCategory(inv.words.first(), language);
    if (!d)
        return usage(
            ui::Phrase{"kategori tidak dikenal: %1", "unknown category: %1"}.in(language).arg(inv.words.first()));
    db::Recordset rs(core::UserConnection());
    rs.open(core::categoryQuery(d->category));
    Draft draft;
    startDraft(draft, rs, *d);
    for (int i = 0; i < draft.columns.size(); ++i)
        draft.values << QString();
    QList<int> secrets;
    if (const std::optional<int> refused = takeColumns(inv, draft, secrets, language))
        return *refused;
    if (const std::optional<int> refused = readSecrets(inv, draft, secrets, language))
        return *refused;
    // A code the editor makes itself is made as the editor makes it; the rest is the editor's
    // Verify and Save (editors/base/NewRecord).
    for (const FieldRow& row : draft.editor->rows)
        if (row.kind == editors::RowKind::LockedCode && !draft.given.at(row.column))
            draft.values[row.column] = editors::agendaCode(QDateTime::currentDateTime());
    editors::NewRecordDraft record{.values = draft.values, .given = draft.given, .twoFactorUri = {}};
    const editors::NewRecordOutcome outcome = editors::addRecord(rs, *draft.editor, record, language);
    for (QString& v : record.values)
        crypto::wipe(v);
    if (!outcome.written())
        return fail(oneLine(outcome.refusal));
    const db::RecordId& id = outcome.id;
    afterSave(*d, language);
    return tellWritten(inv, id.text(), {{"id", id.text()}, {"table", tableName(*d)}});
}

int edit(const Invocation& inv, int language)
{
    Found f;
    db::Recordset rs(core::UserConnection());
    if (const std::optional<int> refused = openOne(inv, language, f, rs))
        return *refused;
    Draft draft;
    startDraft(draft, rs, *f.category);
    draft.values = rs.values();
    QList<int> secrets;
    if (const std::optional<int> refused = takeColumns(inv, draft, secrets, language))
        return *refused;
    if (inv.columns.isEmpty() && !inv.has("generate") && !inv.has("secret-fd"))
        return usage(
            ui::Phrase{"tidak ada yang diubah: berikan --KOLOM NILAI", "nothing to change: give --COLUMN VALUE"}.in(
                language));
    if (const std::optional<int> refused = readSecrets(inv, draft, secrets, language))
        return *refused;
    if (const std::optional<int> refused = checkRequired(draft, language))
        return *refused;
    // A column not given is written back as read: the recordset keeps its stored bytes (a secret
    // that did not open among them).
    rs.replaceCurrent(draft.values);
    afterSave(*f.category, language);
    QJsonArray changed;
    for (int i = 0; i < draft.columns.size(); ++i)
        if (draft.given.at(i))
            changed.append(draft.columns.at(i));
    return tellWritten(inv, f.id.text(),
                       {{"id", f.id.text()}, {"table", tableName(*f.category)}, {"changed", changed}});
}

int remove(const Invocation& inv, int language)
{
    Found f;
    db::Recordset rs(core::UserConnection());
    if (const std::optional<int> refused = openOne(inv, language, f, rs))
        return *refused;
    rs.deleteCurrent();
    return tellWritten(inv, f.id.text(), {{"id", f.id.text()}, {"table", tableName(*f.category)}});
}

QString categoryCaptionOf(const QString& table, int language)
{
    const std::optional<core::DataCategory> category = core::categoryOfTable(table);
    return category ? core::descriptor(*category).caption.in(language) : table;
}

QString tableNameOf(const QString& table)
{
    const std::optional<core::DataCategory> category = core::categoryOfTable(table);
    return category ? tableName(core::descriptor(*category)) : table;
}

// The bin's one entry `words` name: a record's id, or words that each appear, letter case
// ignored, in its name; the newest entry of a record deleted more than once.
std::optional<db::BinEntry> oneBinEntry(const QStringList& words, int language, int* code)
{
    const db::RecordId byId = words.size() == 1 ? db::RecordId::fromText(words.first()) : db::RecordId();
    std::optional<db::BinEntry> found;
    QList<db::RecordId> matched;
    for (const db::BinEntry& e : db::binEntries(core::UserConnection())) {
        bool match = true;
        if (byId)
            match = e.id == byId;
        else
            for (const QString& w : words)
                match = match && e.name.contains(w, Qt::CaseInsensitive);
        if (!match || matched.contains(e.id))
            continue;
        matched << e.id;
        if (!found)
            found = e;
    }
    if (matched.size() == 1)
        return found;
    *code =
        fail(matched.isEmpty()
                 ? ui::Phrase{"tidak ada data di tempat sampah yang cocok", "no record in the bin matches"}.in(language)
                 : ui::Phrase{"%1 data di tempat sampah cocok; beri kata lain atau id (bin ls)",
                              "%1 records in the bin match; give more words or an id (bin ls)"}
                       .in(language)
                       .arg(matched.size()));
    return std::nullopt;
}

int binList(const Invocation& inv, int language)
{
    const std::vector<db::BinEntry> entries = db::binEntries(core::UserConnection());
    QJsonArray listed;
    QList<QStringList> rows{{QStringLiteral("Id"), ui::Phrase{"Kategori", "Category"}.in(language),
                             ui::Phrase{"Nama", "Name"}.in(language), ui::Phrase{"Dihapus", "Deleted"}.in(language)}};
    for (const db::BinEntry& e : entries) {
        const QDateTime deleted = QDateTime::fromMSecsSinceEpoch(e.deletedMs);
        rows << QStringList{e.id.text(), categoryCaptionOf(e.table, language), e.name,
                            deleted.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        listed.append(QJsonObject{{"id", e.id.text()},
                                  {"table", tableNameOf(e.table)},
                                  {"name", e.name},
                                  {"deleted", deleted.toUTC().toString(Qt::ISODate)}});
    }
    if (inv.has("json"))
        writeJson({{"entries", listed}});
    else if (!entries.empty()) // an empty bin writes nothing: a script counts the lines
        writeTable(rows);
    return Done;
}

int binRestore(const Invocation& inv, const db::BinEntry& entry, int language)
{
    switch (core::restoreBinEntry(core::UserConnection(), entry.entry)) {
    case db::BinRestore::NameTaken:
        return fail(ui::Phrase{"\"%1\" tidak dapat dipulihkan: %2 sudah memuat data yang sama; data ini tetap di "
                               "tempat sampah",
                               "\"%1\" cannot be restored: %2 already holds the same record; it stays in the bin"}
                        .in(language)
                        .arg(entry.name, categoryCaptionOf(entry.table, language)));
    case db::BinRestore::Gone:
        return fail(
            ui::Phrase{"\"%1\" sudah tidak ada di tempat sampah", "\"%1\" is no longer in the bin"}.in(language).arg(
                entry.name));
    case db::BinRestore::Restored: break;
    }
    besideStoredWrite([] { core::appendRestoredEntry(); }, language);
    return tellWritten(inv, entry.id.text(),
                       {{"id", entry.id.text()}, {"table", tableNameOf(entry.table)}, {"name", entry.name}});
}

int binPurge(const Invocation& inv, const db::BinEntry& entry)
{
    db::deleteFromBin(core::UserConnection(), entry.entry);
    return tellWritten(inv, entry.id.text(),
                       {{"id", entry.id.text()}, {"table", tableNameOf(entry.table)}, {"name", entry.name}});
}

int bin(const Invocation& inv, int language)
{
    const QString what = inv.words.first();
    const QStringList named = inv.words.mid(1);
    if (what == QLatin1String("ls") && named.isEmpty())
        return binList(inv, language);
    if ((what == QLatin1String("restore") || what == QLatin1String("purge")) && !named.isEmpty()) {
        int code = Done;
        const std::optional<db::BinEntry> entry = oneBinEntry(named, language, &code);
        if (!entry)
            return code;
        return what == QLatin1String("restore") ? binRestore(inv, *entry, language) : binPurge(inv, *entry);
    }
    return usage(ui::Phrase{"bin memerlukan ls, restore RECORD atau purge RECORD (lihat ktn-cli bin --help)",
                            "bin takes ls, restore RECORD or purge RECORD (see ktn-cli bin --help)"}
                     .in(language));
}

} // namespace

int writeVerb(const Invocation& inv, int language)
{
    const QString verb = QLatin1String(inv.verb->name);
    if (verb == QLatin1String("add"))
        return add(inv, language);
    if (verb == QLatin1String("edit"))
        return edit(inv, language);
    if (verb == QLatin1String("rm"))
        return remove(inv, language);
    return bin(inv, language);
}

} // namespace cli
