/*
 * Runs one verb of the command line and returns its exit code. runVerb looks the name up in a
 * table and calls the handler, and a db::Error thrown on the way becomes a written failure there,
 * so handlers do not catch it themselves. Those that read records expect the login to be done:
 * they use the session and the shared user connection. Each handler here gathers its data first,
 * then writes it as JSON with --json or as text without, masks secrets unless they were asked for,
 * and wipes what it read or made in clear where it holds it itself.
 */
#include "cli/Verbs.h"

#include "backup/LastBackup.h"
#include "cli/Output.h"
#include "cli/VerbSupport.h"
#include "core/CategoryListing.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/DataCategory.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "db/Schema.h"
#include "guard/PasswordGenerator.h"
#include "health/HealthReport.h"
#include "health/HealthSettings.h"
#include "health/ProblemText.h"
#include "quickfind/QuickFindIndex.h"
#include "sync/SyncSettings.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <cmath>

namespace cli {

namespace {

// One pair for each category, in the order of core::kCategories. The pointers lead into that
// table, so they stay valid after countRecords returns.
struct Counts {
    QList<QPair<const core::CategoryDescriptor*, int>> rows;
};

Counts countRecords()
{
    Counts counts;
    for (const core::CategoryDescriptor& d : core::kCategories) {
        db::Recordset rs(core::UserConnection());
        // Only the number of rows is wanted, so no secret needs to be decrypted for it.
        rs.setDecryptSecrets(false);
        // The same query as listCategory opens, so a count here agrees with the rows that ls
        // writes for the category.
        rs.open(core::listingQuery(d.category, false));
        counts.rows << qMakePair(&d, rs.recordCount());
    }
    return counts;
}

QJsonArray countsJson(const Counts& counts, int language)
{
    QJsonArray list;
    // "table" is the same in both languages and suits a script as a key; "name" follows the output
    // language.
    for (const auto& [d, n] : counts.rows)
        list.append(QJsonObject{{"table", tableName(*d)}, {"name", d->caption.in(language)}, {"records", n}});
    return list;
}

QList<QStringList> countsTable(const Counts& counts, int language)
{
    // The first row is the heading. Language 1 is English and any other value Indonesian here.
    QList<QStringList> rows{language == 1 ? QStringList{"Category", "Table", "Records"}
                                          : QStringList{"Kategori", "Tabel", "Jumlah"}};
    for (const auto& [d, n] : counts.rows)
        rows << QStringList{d->caption.in(language), tableName(*d), QString::number(n)};
    return rows;
}

// The counts and the schema; the sync's folder (none until one is chosen) and this device, as
// the sync's settings hold them (a device id is made only when the sync first needs one); and the
// last backup this computer wrote of the account.
int info(const Invocation& inv, int language)
{
    const Counts counts = countRecords();
    const int version = db::currentVersion(db::DatabaseKind::User);
    const QString user = core::Session::instance().userName();
    const folder_sync::SyncSettings sync = folder_sync::loadSyncSettings();
    const QString device = folder_sync::deviceName(sync);
    const std::optional<backup::LastBackup> last = backup::lastBackup(user);
    if (inv.has("json")) {
        // Null rather than an object with an empty folder, so a reader can tell "no folder chosen"
        // from a folder whose sync is switched off.
        const QJsonValue syncJson = sync.folder.isEmpty()
                                        ? QJsonValue()
                                        : QJsonValue(QJsonObject{{"folder", sync.folder}, {"enabled", sync.enabled}});
        // Null when no backup is recorded; the key itself is still written, so the shape of the
        // JSON does not change.
        const QJsonValue lastJson =
            last ? QJsonValue(QJsonObject{{"at", last->at.toString(Qt::ISODate)},
                                          {"path", last->path},
                                          {"kind", QLatin1String(backup::kindName(last->kind))}})
                 : QJsonValue();
        writeJson({{"user", user},
                   {"schemaVersion", version},
                   {"categories", countsJson(counts, language)},
                   {"sync", syncJson},
                   {"device", QJsonObject{{"id", sync.deviceId.isEmpty() ? QJsonValue() : QJsonValue(sync.deviceId)},
                                          {"name", device}}},
                   {"lastBackup", lastJson}});
        return Done;
    }
    const QString syncText =
        sync.folder.isEmpty()
            ? QStringLiteral("-")
            : QStringLiteral("%1 (%2)").arg(sync.folder, sync.enabled ? ui::Phrase{"aktif", "on"}.in(language)
                                                                      : ui::Phrase{"mati", "off"}.in(language));
    // Indexed by the number of the backup's kind: the texts must stand in the order of that enum,
    // and a kind added there needs a text here, or the lookup runs past the end.
    static constexpr ui::Phrase kKinds[] = {
        {"dengan tangan", "by hand"}, {"otomatis", "automatic"}, {"sebelum pemulihan", "before a restore"}};
    // "UTC" is fixed text and nothing is converted here, so the line is right only as long as the
    // stored time is in UTC.
    const QString lastText =
        last ? QStringLiteral("%1 UTC, %2 (%3)")
                   .arg(last->at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), last->path,
                        kKinds[std::size_t(last->kind)].in(language))
             : QStringLiteral("-");
    writeTable({{language == 1 ? "User" : "Pengguna", user},
                {language == 1 ? "Schema version" : "Versi skema", QString::number(version)},
                {ui::Phrase{"Folder sinkronisasi", "Sync folder"}.in(language), syncText},
                {ui::Phrase{"Perangkat", "Device"}.in(language),
                 sync.deviceId.isEmpty() ? device : QStringLiteral("%1 (%2)").arg(device, sync.deviceId)},
                {ui::Phrase{"Cadangan terakhir", "Last backup"}.in(language), lastText}});
    // A blank line parts the account's own table from the counts, as show does between its tables.
    writeOut(QStringLiteral("\n"));
    writeTable(countsTable(counts, language));
    return Done;
}

// Builds the text rows and the JSON records in one pass over the listing, from the same displayed
// texts, so the two outputs cannot differ in what they show. Secrets are masked by replacing the
// column itself before the first row is read, which covers both.
int listCategory(const Invocation& inv, const core::CategoryDescriptor& d, int language)
{
    db::Recordset rs(core::UserConnection());
    rs.open(core::listingQuery(d.category, false));
    // listed and columns describe the same columns by position: entry i of one belongs to entry i
    // of the other, and keys follows the same order. A change to one of the two calls' arguments
    // must be made in both.
    const QList<core::ListColumn> listed = core::listedColumns(d.category, false);
    QList<db::RecordsetModel::Column> columns = core::listColumns(d.category, false, language, rs);
    QStringList keys;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const char* field = listed.at(i).field;
        // JSON keys do not depend on the output language: the field's name, or for a column
        // without a field the Indonesian header, which is phrase 0.
        keys << (field ? QLatin1String(field) : listed.at(i).header.in(0));
        // Never a secret, even one the list shows in clear.
        if (field && rs.isSecretField(rs.fieldIndex(QLatin1String(field))))
            columns[i] = db::RecordsetModel::masked(rs.fieldIndex(QLatin1String(field)), columns.at(i).header);
    }
    const bool ids = inv.has("ids");
    db::RecordStore store(core::UserConnection());
    QJsonArray records;
    QList<QStringList> rows;
    QStringList header;
    if (ids)
        header << QStringLiteral("Id");
    for (const db::RecordsetModel::Column& c : columns)
        header << c.header;
    rows << header;
    for (int row = 0; row < rs.recordCount(); ++row) {
        QStringList cells;
        QJsonObject fields;
        // The id is looked up for each row only when --ids or --json is going to show it.
        const QString id =
            ids || inv.has("json") ? store.idOf(QLatin1String(d.table), rs.rowidAt(row)).text() : QString();
        if (ids)
            cells << id;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // The text as the list displays it, so JSON values here are strings even where the
            // stored value is a number or a date.
            const QString text = columns.at(i).display(rs, row);
            cells << text;
            fields.insert(keys.at(i), text);
        }
        rows << cells;
        records.append(QJsonObject{{"id", id}, {"fields", fields}});
    }
    if (inv.has("json")) {
        writeJson({{"table", tableName(d)}, {"name", d.caption.in(language)}, {"records", records}});
        return Done;
    }
    writeTable(rows);
    return Done;
}

int list(const Invocation& inv, int language)
{
    // Without a category, ls gives the same counts as info.
    if (inv.words.isEmpty()) {
        const Counts counts = countRecords();
        if (inv.has("json"))
            writeJson({{"categories", countsJson(counts, language)}});
        else
            writeTable(countsTable(counts, language));
        return Done;
    }
    const core::CategoryDescriptor* d = findCategory(inv.words.first(), language);
    if (!d)
        return usage(
            ui::Phrase{"kategori tidak dikenal: %1", "unknown category: %1"}.in(language).arg(inv.words.first()));
    return listCategory(inv, *d, language);
}

// When a file was added, as show's text writes it.
QString addedText(qint64 ms)
{
    // The time is kept in UTC whatever the computer's zone: 0 gives "1970-01-01 00:00:00 UTC". The
    // JSON of show writes the same moment in ISO form, as 1970-01-01T00:00:00Z.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(" UTC");
}

// Reads the one record in clear and masks it on the way out. With --attribute or --field a single
// value is written, without either the whole record with its own fields and the list of its files.
// Once the record is found, the returns go through done, which wipes its values; a new return here
// must do the same.
int show(const Invocation& inv, int language)
{
    int code = Done;
    std::optional<Found> f = oneRecord(inv.words, language, &code);
    if (!f)
        return code;
    // Takes the exit code and hands it back, so that wiping and returning are one expression. It
    // holds f by reference and works on the record itself, not on a copy.
    const auto done = [&f](int exit) {
        for (QString& v : f->values)
            crypto::wipe(v);
        return exit;
    };
    const bool secrets = inv.has("show-secret");
    // The mask depends on the secret flag alone: an empty secret is masked too, so the output does
    // not tell that nothing is stored.
    auto shown = [&](qsizetype i) { return f->secret.at(i) && !secrets ? kMask : f->values.at(i); };
    if (inv.has("attribute") || inv.has("field")) {
        std::optional<NamedValue> named = namedValue(inv, *f, language, &code);
        if (!named)
            return done(code);
        // Naming a secret is not enough to see it: without --show-secret the answer is the mask,
        // and the exit code is still Done.
        const QString value = named->secret && !secrets ? kMask : named->value;
        // The key is "field" or "column", whichever the name turned out to mean, since --attribute
        // can end at either.
        if (inv.has("json"))
            writeJson({{"id", f->id.text()}, {named->field ? "field" : "column", named->name}, {"value", value}});
        else
            writeOut(value + QLatin1Char('\n'));
        crypto::wipe(named->value);
        return done(Done);
    }
    QList<db::CustomField> fields = db::customFields(core::UserConnection(), f->id);
    // Only the name, size and time of each file are written, never its content.
    const QList<db::Attachment> files = db::attachments(core::UserConnection(), f->id);
    const auto fieldValue = [&](const db::CustomField& field) {
        return field.secret && !secrets ? kMask : field.value;
    };
    if (inv.has("json")) {
        QJsonObject columns;
        for (qsizetype i = 0; i < f->columns.size(); ++i)
            columns.insert(f->columns.at(i), shown(i));
        QJsonArray ownFields;
        // Each field carries its secret flag, so a script can tell a masked value from one that
        // really is eight asterisks.
        for (const db::CustomField& field : std::as_const(fields))
            ownFields.append(QJsonObject{{"name", field.name}, {"value", fieldValue(field)}, {"secret", field.secret}});
        QJsonArray ownFiles;
        for (const db::Attachment& file : files)
            ownFiles.append(
                QJsonObject{{"name", file.name},
                            {"size", file.size},
                            {"added", QDateTime::fromMSecsSinceEpoch(file.addedMs, Qt::UTC).toString(Qt::ISODate)}});
        writeJson({{"id", f->id.text()},
                   {"table", tableName(*f->category)},
                   {"fields", columns},
                   {"customFields", ownFields},
                   {"attachments", ownFiles}});
    } else {
        QList<QStringList> rows{{language == 1 ? "Category" : "Kategori", f->category->caption.in(language)},
                                {QStringLiteral("Id"), f->id.text()}};
        for (qsizetype i = 0; i < f->columns.size(); ++i)
            rows << QStringList{f->columns.at(i), shown(i)};
        writeTable(rows);
        // The record's own fields and files, each a table of its own after a blank line.
        if (!fields.isEmpty()) {
            QList<QStringList> own{
                {ui::Phrase{"Isian", "Field"}.in(language), ui::Phrase{"Nilai", "Value"}.in(language)}};
            for (const db::CustomField& field : std::as_const(fields))
                own << QStringList{field.name, fieldValue(field)};
            writeOut(QStringLiteral("\n"));
            writeTable(own);
        }
        if (!files.isEmpty()) {
            QList<QStringList> own{{ui::Phrase{"Berkas", "File"}.in(language),
                                    ui::Phrase{"Ukuran (bita)", "Size (bytes)"}.in(language),
                                    ui::Phrase{"Ditambahkan", "Added"}.in(language)}};
            for (const db::Attachment& file : files)
                own << QStringList{file.name, QString::number(file.size), addedText(file.addedMs)};
            writeOut(QStringLiteral("\n"));
            writeTable(own);
        }
    }
    // Only after both outputs are written: fieldValue reads these values until then.
    wipeFields(fields);
    return done(Done);
}

// Quick Find's answer to the words, in its order and its columns, with each record's id.
int search(const Invocation& inv, int language)
{
    // The index is built over a connection of its own, opened for this search; the ids below are
    // looked up over the shared one.
    db::Database connection;
    core::ReopenUserConnection(connection);
    quickfind::QuickFindIndex index(connection);
    index.build();
    // The words are joined by single spaces into one query, as if typed into one search box, so
    // quoting them together or apart on the command line comes to the same.
    const quickfind::Results found = index.find(inv.words.join(QLatin1Char(' ')));
    // The index is emptied as soon as it has answered. The hits are read after this, so they have
    // to stand on their own.
    index.clear();
    db::RecordStore store(core::UserConnection());
    QJsonArray results;
    QList<QStringList> rows{{ui::Phrase{"Nama", "Name"}.in(language),
                             ui::Phrase{"Pengguna / Telepon", "User / Phone"}.in(language),
                             ui::Phrase{"Kategori", "Category"}.in(language)}};
    for (const quickfind::Hit& hit : found.hits) {
        const core::CategoryDescriptor& d = core::descriptor(hit.category);
        rows << QStringList{hit.name, hit.detail, d.caption.in(language)};
        results.append(QJsonObject{{"id", store.idOf(QLatin1String(d.table), hit.rowid).text()},
                                   {"table", tableName(d)},
                                   {"name", hit.name},
                                   {"detail", hit.detail}});
    }
    if (inv.has("json")) {
        // JSON is written even when nothing is found, with an empty list, so a reader has a
        // document to parse either way.
        writeJson({{"results", results}, {"more", qint64(found.more)}});
        return Done;
    }
    // Nothing found writes nothing: a script counts the lines.
    if (!found.hits.empty())
        writeTable(rows);
    // The hits are not the whole answer when this is above 0; the line tells how many were left
    // out.
    if (found.more > 0)
        writeOut(ui::Phrase{"dan %1 lagi\n", "and %1 more\n"}.in(language).arg(found.more));
    return Done;
}

// The health report as its window shows it, worst first; problems found exit 2, so that a check
// in a script fails on them, and a breach list that cannot be read fails the whole (exit 1)
// rather than report a check it did not make.
int analyze(const Invocation& inv, int language)
{
    // The saved settings are the starting point; --breach-list replaces the path in this local
    // copy for the one run and saves nothing.
    health::HealthOptions options = health::savedOptions();
    // Made absolute against the directory the command was started in, so a relative path means
    // what it means in the shell.
    if (inv.has("breach-list"))
        options.breachListPath = QDir::current().absoluteFilePath(inv.value("breach-list"));
    std::optional<health::HealthReport> report = health::HealthReport::compute(core::UserConnection(), options);
    // Nothing is written here for a report that did not come about; the exit code alone tells it.
    if (!report)
        return Failed;
    // Looked at before anything is written, so a script never gets half a report ahead of the
    // refusal.
    if (const std::optional<health::BreachListError>& refused = report->breachListRefusal())
        return fail(refused->in(language));
    const health::HealthCounts counts = report->counts();
    // Without a breach check the number is written as null or "-", since a 0 would claim that the
    // passwords had been checked and none was found.
    const bool breached = report->breachChecked();
    bool problems = false;
    // A line's problems are bits and several can be set: Weak and Old together give ["weak",
    // "old"], in the order of this table. The words are the same in both output languages, unlike
    // the problem text.
    static constexpr std::pair<unsigned, const char*> kWords[] = {
        {health::Weak, "weak"}, {health::Reused, "reused"}, {health::Old, "old"}, {health::Breached, "breached"}};
    QJsonArray lines;
    QList<QStringList> rows{{ui::Phrase{"Kategori", "Category"}.in(language), ui::Phrase{"Nama", "Name"}.in(language),
                             ui::Phrase{"Skor", "Score"}.in(language), ui::Phrase{"Masalah", "Problems"}.in(language)}};
    for (const health::HealthLine& line : report->lines()) {
        problems = problems || line.problems != 0;
        const core::CategoryDescriptor& d = core::descriptor(line.category);
        QStringList others;
        // The holders can include the line itself, which is left out by comparing addresses, not
        // names: two records may well have the same name. This needs lines() to give the same
        // stored lines at each call.
        for (const std::size_t holder : report->holders(line))
            if (&report->lines()[holder] != &line)
                others << health::shownName(report->lines()[holder]);
        const QString text = health::problemText(line, language, others);
        rows << QStringList{d.caption.in(language), health::shownName(line), QString::number(line.score), text};
        QJsonArray words;
        for (const auto& [bit, word] : kWords)
            if (line.problems & bit)
                words.append(QLatin1String(word));
        // A line that belongs to no column gets null here, so the key is present in every line.
        const QJsonValue column = line.column ? QJsonValue(QLatin1String(line.column)) : QJsonValue();
        QJsonObject json{{"id", line.id.text()}, {"table", tableName(d)}, {"name", line.name}, {"column", column},
                         {"score", line.score},  {"problems", words},     {"text", text}};
        // A record's own secret field: named beside a null column.
        if (!line.field.isEmpty())
            json.insert("field", line.field);
        lines.append(json);
    }
    // All that the output needs has been copied by now: the counts, the breach flag and the texts
    // of the lines. Nothing below may touch the report again.
    report->drop();
    if (inv.has("json")) {
        writeJson({{"counts", QJsonObject{{"weak", counts.weak},
                                          {"reused", counts.reused},
                                          {"old", counts.old},
                                          {"breached", breached ? QJsonValue(counts.breached) : QJsonValue()},
                                          {"total", counts.total}}},
                   {"lines", lines}});
    } else {
        writeOut(ui::Phrase{"Lemah %1 · Dipakai ulang %2 · Lama %3 · Bocor %4 dari %5\n",
                            "Weak %1 · Reused %2 · Old %3 · Breached %4 of %5\n"}
                     .in(language)
                     .arg(counts.weak)
                     .arg(counts.reused)
                     .arg(counts.old)
                     .arg(breached ? QString::number(counts.breached) : QStringLiteral("-"))
                     .arg(counts.total));
        // Tests the JSON lines, since rows holds its heading even when there is no line to show.
        // Without lines only the summary is written.
        if (!lines.isEmpty()) {
            writeOut(QStringLiteral("\n"));
            writeTable(rows);
        }
    }
    // Usage is returned here for its number, not because the command line was wrong.
    return problems ? Usage : Done;
}

int generate(const Invocation& inv, int language)
{
    guard::GeneratorOptions options = guard::defaultGeneratorOptions();
    // --length replaces the length alone; the kinds of character stay as the defaults give them.
    if (inv.has("length")) {
        bool ok = false;
        options.length = inv.value("length").toInt(&ok);
        // Text that is no whole number, such as "12a", leaves ok false and is refused like 7 or
        // 129. The message spells the limits out, so it must change along with the two constants.
        if (!ok || options.length < guard::GeneratorOptions::kMinimumLength ||
            options.length > guard::GeneratorOptions::kMaximumLength)
            return usage(ui::Phrase{"--length harus angka 8 sampai 128", "--length must be a number from 8 to 128"}.in(
                language));
    }
    // The length has passed by now and no option sets the kinds of character, so the cause lies in
    // the settings: this is a failure, not a usage error.
    if (!options.isValid())
        return fail(ui::Phrase{"pengaturan pembuat password tidak memilih jenis karakter apa pun",
                               "the generator's settings choose no kind of character"}
                        .in(language));
    QString password = guard::generatePassword(options);
    if (inv.has("json"))
        writeJson({{"password", password}, {"length", options.length}});
    else
        writeOut(password + QLatin1Char('\n'));
    // Wiped once it is written out, whichever of the two forms was used.
    crypto::wipe(password);
    return Done;
}

// Words from the list of the output's language unless the generator window chose one; the
// window's choices for the rest.
int passphrase(const Invocation& inv, int language)
{
    guard::PassphraseOptions options = guard::loadPassphraseSettings().options(language);
    // The count is checked on its own, so that a wrong number gets its own message and not the one
    // about the separator further down.
    if (inv.has("words")) {
        bool ok = false;
        options.words = inv.value("words").toInt(&ok);
        if (!ok || options.words < guard::PassphraseOptions::kMinimumWords ||
            options.words > guard::PassphraseOptions::kMaximumWords)
            return usage(
                ui::Phrase{"--words harus angka 3 sampai 20", "--words must be a number from 3 to 20"}.in(language));
    }
    // An empty --separator counts as given and replaces the saved one; whether it is allowed is
    // for isValid to say.
    if (inv.has("separator"))
        options.separator = inv.value("separator");
    // Tested on the combined options, since an empty separator is right or wrong only together
    // with the saved choice of capitals: without either, the words would run into each other.
    if (!options.isValid())
        return usage(ui::Phrase{"--separator paling banyak 3 karakter yang tampak, dan kosong hanya bila setiap kata "
                                "berhuruf besar di awal",
                                "--separator takes at most 3 printable characters, and is empty only when every "
                                "word starts with a capital"}
                         .in(language));
    QString phrase = guard::generatePassphrase(options);
    if (inv.has("json"))
        writeJson({{"passphrase", phrase},
                   {"words", options.words},
                   {"separator", options.separator},
                   {"entropy", std::round(guard::passphraseEntropyBits(options) * 100) / 100}});
    else
        writeOut(phrase + QLatin1Char('\n'));
    crypto::wipe(phrase);
    return Done;
}

// The record is found as show finds it, and its id then leads to the code. Both steps have written
// their refusal and set the exit code when they return nothing, so that code is passed on as it
// is.
int totp(const Invocation& inv, int language)
{
    int code = Done;
    std::optional<Found> f = oneRecord(inv.words, language, &code);
    if (!f)
        return code;
    std::optional<core::RecordCode> current = currentCode(*f, language, &code);
    if (!current)
        return code;
    // The seconds left go with the code, so a script can wait for the next one instead of using a
    // code about to lapse. As text the two stand on one line, parted by a space.
    if (inv.has("json"))
        writeJson({{"code", current->code}, {"secondsLeft", current->secondsLeft}});
    else
        writeOut(QStringLiteral("%1 %2\n").arg(current->code).arg(current->secondsLeft));
    crypto::wipe(current->code);
    return Done;
}

} // namespace

// The verb must already be set in the invocation, as it is read here without a test.
int runVerb(const Invocation& inv, int language)
{
    using Run = int (*)(const Invocation&, int);
    struct Handler {
        const char* verb;
        Run run;
    };
    // Several verbs share a handler, which gets the whole invocation and can tell from its verb
    // which one was meant. A new verb needs a row here, or it falls through to the last line.
    static constexpr Handler kHandlers[] = {
        {"info", info},         {"ls", list},         {"show", show},         {"search", search},
        {"analyze", analyze},   {"generate", generate}, {"totp", totp},
        {"add", writeVerb},     {"edit", writeVerb},  {"rm", writeVerb},      {"bin", writeVerb},
        {"import", transferVerb}, {"export", transferVerb}, {"backup", transferVerb}, {"merge", transferVerb},
        {"clip", clipVerb},     {"passphrase", passphrase},
    };
    const QString verb = QLatin1String(inv.verb->name);
    try {
        // The names are compared exactly, letter case included, and the first match ends the
        // search.
        for (const Handler& h : kHandlers)
            if (verb == QLatin1String(h.verb))
                return h.run(inv, language);
    } catch (const db::Error& error) {
        // Only database errors are turned into a message and an exit code; an exception of another
        // type passes on to the caller.
        return fail(error.description(language));
    }
    // Reached only by a verb without a row in the table; nothing is written for it here.
    return Usage;
}

} // namespace cli
