// The verbs that move records in and out: import, export, backup and merge, each on the same
// readers, writers and checks as its window, run on the calling thread (a run has no event loop to
// keep alive) on the run's one user connection. A write is one transaction or one file put in
// place whole: a failure before it leaves everything as it was, and one after it (a history entry,
// the record of the last backup) is told as coming after what was written.
#include "cli/Verbs.h"

#include "backup/AccountMerge.h"
#include "backup/LastBackup.h"
#include "cli/Output.h"
#include "cli/VerbSupport.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "db/Error.h"
#include "platform/SystemInfo.h"
#include "transfer/ExportFormats.h"
#include "transfer/ExportJob.h"
#include "transfer/ImportReport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <stdexcept>

namespace cli {

namespace {

// Used only where the import's write did not go through; once rows are stored, this must not be
// printed.
constexpr ui::Phrase kNothingSaved{"Tidak ada data yang disimpan.", "Nothing was saved."};
constexpr ui::Phrase kAlreadyThere{"%1 sudah ada; berikan --replace untuk menggantinya",
                                   "%1 is already there; give --replace to replace it"};

// Relative paths are taken from the working directory, and "." and ".." are resolved in the text
// alone: "../a.csv" given in /home/u/x becomes /home/u/a.csv. The absolute form is also what the
// output shows.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// A file or a link at `path`: what --replace is asked for.
bool taken(const QString& path)
{
    // exists() follows a link and is false for one whose target is gone, so the link itself is
    // asked about too; a dangling link still counts as taken.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QJsonArray messagesJson(const QList<transfer::ImportMessage>& messages, int language)
{
    QJsonArray list;
    for (const transfer::ImportMessage& m : messages)
        list.append(m.in(language));
    return list;
}

// ---- import ----

QJsonObject importJson(const transfer::ImportResult& result, const transfer::ImportFormat& format, bool dryRun,
                       const QStringList& problems, int language)
{
    // Only categories with at least one imported record get an entry, so a reader of the JSON has
    // to take a missing table as 0. The counts are indexed by the category's enumerator.
    QJsonObject imported;
    for (const core::CategoryDescriptor& d : core::kCategories)
        if (const int n = result.imported[std::size_t(d.category)])
            imported.insert(tableName(d), n);
    return {{"dryRun", dryRun},
            {"format", QLatin1String(format.key())},
            {"imported", imported},
            {"alreadyThere", result.alreadyThere},
            {"refused", result.refused},
            {"reasons", messagesJson(result.reasons, language)},
            {"remarked", result.remarked},
            {"remarks", messagesJson(result.remarks, language)},
            {"notImported", result.notImported},
            {"unreadableTwoFactors", result.unreadableTwoFactors},
            {"problems", QJsonArray::fromStringList(problems)}};
}

// Settles the format, reads the file into a plan, marks the plan against the database and then
// either works out the outcome or writes it. Both ways give the same kind of result, so the
// reporting below is shared.
int importFile(const Invocation& inv, int language)
{
    const QString path = absolute(inv.words.first());
    const transfer::ImportFormat* format = nullptr;
    std::optional<transfer::ImportPlan> plan;
    try {
        // A named format is looked up and never second-guessed from the file's contents; only
        // without the option is the file examined. An unknown name is the caller's mistake and
        // exits with 2, while an ImportError from detecting or reading exits with 1.
        if (inv.has("format")) {
            try {
                format = &transfer::importFormat(inv.value("format").toLatin1());
            } catch (const std::invalid_argument&) {
                return usage(ui::Phrase{"format impor tidak dikenal: %1", "unknown import format: %1"}.in(language).arg(
                    inv.value("format")));
            }
        } else {
            format = &transfer::detectImportFormat(path);
        }
        // The window's choices as it opens: web accounts to Social Network, contacts' birthdays
        // to Birthday.
        plan.emplace(transfer::readImportFile(path, *format), transfer::ImportOptions{});
        // Done before the dry run and the real write part ways, so a preview takes the records
        // already stored into account just as the write does.
        plan->markStored(core::UserConnection());
    } catch (const transfer::ImportError& error) {
        return fail(error.message().in(language));
    }
    const bool dryRun = inv.has("dry-run");
    std::optional<transfer::ImportResult> result;
    if (dryRun) {
        // Worked out from the marked plan alone, without a connection, so a dry run has nothing to
        // undo.
        result = transfer::importOutcome(*plan);
    } else {
        try {
            result = transfer::writeImportRows(core::UserConnection(), *plan);
        } catch (const db::Error& error) {
            // The message has two lines: the database's reason, then the assurance that nothing
            // was stored.
            return fail(error.description(language) + QLatin1Char('\n') + kNothingSaved.in(language));
        }
        if (!result) // only a progress stops a write, and none is given
            return fail(kNothingSaved.in(language));
        // The rows are stored: what fails from here is told beside them, never as a reason to
        // import again.
        transfer::recordImportHistory(*result);
    }
    // A history that could not be recorded does not undo the import. The text or JSON on standard
    // output still tells what was stored, the problem goes to standard error as well, and the exit
    // code is 1, so a script must not read 1 as "nothing imported".
    QStringList problems;
    if (!result->historyProblem.isEmpty())
        problems << transfer::kSavedButHistory.in(language).arg(result->historyProblem);
    if (inv.has("json"))
        writeJson(importJson(*result, *format, dryRun, problems, language));
    else
        writeOut(transfer::importReport(*result, {}, language, dryRun) + QLatin1Char('\n'));
    for (const QString& problem : problems)
        writeError(problem);
    return problems.isEmpty() ? Done : Failed;
}

// ---- export ----

struct ExportFormatRow {
    // The word --format takes. It is compared exactly, letter case included, and is repeated in
    // the JSON and in the refusals.
    const char* name;
    transfer::ExportFormat format;
};
// A format added here also needs its case in writes(), which otherwise refuses it for each
// category.
constexpr ExportFormatRow kExportFormats[] = {
    {"ktn-csv", transfer::ExportFormat::KtnCsv},
    {"browser-csv", transfer::ExportFormat::BrowserCsv},
    {"vcard", transfer::ExportFormat::VCard},
    {"icalendar", transfer::ExportFormat::ICalendar},
};

// Whether the export's writers write `category` as `format`: ktn's CSV any category, the browsers'
// CSV a web category, cards the address book, calendars the birthdays and the agenda.
bool writes(transfer::ExportFormat format, const core::CategoryDescriptor& d)
{
    // There is no default, so a compiler that checks switches over enumerations can point out a
    // format without a case. The return after it refuses a value outside the enumeration.
    switch (format) {
    case transfer::ExportFormat::KtnCsv: return true;
    case transfer::ExportFormat::BrowserCsv: return d.group == core::CategoryGroup::AkunWeb;
    case transfer::ExportFormat::VCard: return d.openExport == core::OpenExport::ContactCards;
    case transfer::ExportFormat::ICalendar:
        return d.openExport == core::OpenExport::BirthdayCalendar || d.openExport == core::OpenExport::AgendaCalendar;
    }
    return false;
}

// Checks the category, that a format is given, that it is known and that the two go together, in
// that order and all as usage errors, before a file is touched. What comes after that fails with
// 1.
int exportCategory(const Invocation& inv, int language)
{
    const core::CategoryDescriptor* d = findCategory(inv.words.at(0), language);
    if (!d)
        return usage(
            ui::Phrase{"kategori tidak dikenal: %1", "unknown category: %1"}.in(language).arg(inv.words.at(0)));
    if (!inv.has("format"))
        return usage(ui::Phrase{"export memerlukan --format F (lihat ktn-cli export --help)",
                                "export needs --format F (see ktn-cli export --help)"}
                         .in(language));
    const ExportFormatRow* row = nullptr;
    for (const ExportFormatRow& r : kExportFormats)
        if (inv.value("format") == QLatin1String(r.name))
            row = &r;
    if (!row)
        return usage(ui::Phrase{"format ekspor tidak dikenal: %1", "unknown export format: %1"}.in(language).arg(
            inv.value("format")));
    // Stops pairs that make no sense, such as a category outside the web accounts as browser-csv,
    // before the writer is called.
    if (!writes(row->format, *d))
        return usage(ui::Phrase{"%1 tidak ditulis sebagai %2", "%1 is not written as %2"}.in(language).arg(
            d->caption.in(language), QLatin1String(row->name)));

    // The writer takes the folder and the file's name apart: "out/a.csv" given in /home/u becomes
    // the folder /home/u/out and the name a.csv.
    const QFileInfo target(absolute(inv.words.at(1)));
    const transfer::ExportFile file{d->category, row->format, target.fileName()};
    const bool replace = inv.has("replace");
    // The writer asks the callback whether files already there may be replaced. A run has nobody
    // to ask, so the answer is simply whether --replace was given; a no comes back as declined,
    // with nothing overwritten.
    const transfer::ExportResult result =
        transfer::writeExport(core::UserConnection(), target.path(), {file}, platform::Clock::now(), language,
                              [replace](const QStringList&) { return replace; });
    if (result.declined)
        return fail(kAlreadyThere.in(language).arg(target.filePath()));
    if (!result.failure.isEmpty())
        return fail(
            ui::Phrase{"berkas %1 tidak dapat ditulis: %2", "the file %1 could not be written: %2"}.in(language).arg(
                result.failedFile, result.failure));
    // Neither declined nor failed can still mean that no file was written. That is no error: the
    // count is 0, the JSON path is null and the exit code is 0. The lists may be empty then, so
    // first() is called only behind this flag.
    const bool written = !result.written.isEmpty();
    const int records = written ? result.records.first() : 0;
    // A ktn CSV carries the records' secret fields and files in clear too (its Data_Tambahan
    // column), in a category without a secret column as well.
    bool extras = false;
    // The database is asked only when a file was written. The call also sets extras, which
    // otherwise stays false, so neither warning appears for a file that does not exist.
    const bool clear = written && transfer::holdsSecretsInClear(core::UserConnection(), file, &extras);
    if (inv.has("json")) {
        writeJson({{"table", tableName(*d)},
                   {"format", QLatin1String(row->name)},
                   {"path", written ? QJsonValue(result.written.first()) : QJsonValue()},
                   {"records", records},
                   {"secretsInClear", clear},
                   {"leftOut", messagesJson(result.leftOut, language)}});
        return Done;
    }
    QStringList lines;
    if (written)
        lines << ui::Phrase{"%1 data ditulis ke %2", "%1 records written to %2"}.in(language).arg(records).arg(
            result.written.first());
    else
        lines << ui::Phrase{"Tidak ada berkas yang ditulis.", "No file was written."}.in(language);
    // The two warnings are decided apart. This overload is given no connection, so it judges by
    // the category and format, while extras tells of secret fields or files found among the
    // records. A file can earn either warning, both or neither.
    if (clear && transfer::holdsSecretsInClear(file))
        lines << ui::Phrase{"Berkas ini memuat password, jawaban rahasia, serial key atau rahasia 2FA TANPA enkripsi.",
                            "The file holds passwords, security answers, serial keys or 2FA secrets NOT encrypted."}
                     .in(language);
    if (extras)
        lines << ui::Phrase{"Berkas ini memuat isian rahasia atau berkas data TANPA enkripsi.",
                            "The file holds records' secret fields or files NOT encrypted."}
                     .in(language);
    for (const transfer::ImportMessage& m : result.leftOut)
        lines << QStringLiteral("- ") + m.in(language);
    writeOut(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return Done;
}

// ---- backup ----

// The logged-in account's backup by hand, as its window writes it: the key is the session's, so
// the file opens with the login password the run was given and needs no other.
int backUp(const Invocation& inv, int language)
{
    const QString path = absolute(inv.words.first());
    // Checked before the data is gathered and the key is made, so a refusal costs no work and
    // leaves the file there as it is.
    if (taken(path) && !inv.has("replace"))
        return fail(kAlreadyThere.in(language).arg(path));
    const core::Session& session = core::Session::instance();
    // Carries a failure that comes after the file is in place. It is no exception, because the
    // backup itself succeeded; it stays empty when the backup was also recorded.
    QString notRecorded;
    try {
        // The order is data, then key, then file. A BackupError from any of the three is told as
        // no file written, which is why a failure to record the backup has to travel through
        // notRecorded instead.
        const backup::PendingBackup pending = backup::PendingBackup::ofSession();
        const backup::BackupKey key = backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash());
        backup::writeBackupByHand(pending, path, key, {}, &notRecorded);
    } catch (const backup::BackupError& error) {
        return fail(ui::Phrase{"data tidak dapat dicadangkan; tidak ada berkas yang ditulis: %1",
                               "the data could not be backed up; no file was written: %1"}
                        .in(language)
                        .arg(error.text(language)));
    }
    // Read after the write, so it is the size of the finished file.
    const qint64 bytes = QFileInfo(path).size();
    if (inv.has("json"))
        writeJson({{"user", session.userName()}, {"path", path}, {"bytes", bytes}});
    else
        writeOut(ui::Phrase{"Data akun %1 telah dicadangkan ke %2 (%3 byte).\n",
                            "The data of account %1 was backed up to %2 (%3 bytes).\n"}
                     .in(language)
                     .arg(session.userName(), path)
                     .arg(bytes));
    // The success text or JSON is already out at this point. A backup that could not be recorded
    // therefore gives both that output and a refusal with exit code 1, and the file stays usable.
    if (notRecorded.isEmpty())
        return Done;
    return fail(ui::Phrase{"cadangan sudah ditulis, tetapi tidak dapat dicatat sebagai cadangan terakhir: %1",
                           "the backup is written, but it could not be recorded as the last backup: %1"}
                    .in(language)
                    .arg(notRecorded));
}

// ---- merge ----

constexpr ui::Phrase kCountNames[] = {
    {"Ditambah", "Added"}, {"Diubah", "Changed"}, {"Dihapus", "Deleted"}, {"Tetap", "Kept"}};

// Reads the backup with the session's key and password hash, then previews or merges on the user's
// connection. Only a real merge goes on to finish(), and the same counts feed the JSON and the
// text.
int mergeBackup(const Invocation& inv, int language)
{
    const QString path = absolute(inv.words.first());
    const core::Session& session = core::Session::instance();
    const bool dryRun = inv.has("dry-run");
    std::unique_ptr<backup::PreparedMerge> prepared;
    db::MergeCounts counts;
    try {
        prepared =
            backup::PreparedMerge::readBackup(path, session.recordKey(), session.userName(), session.passwordHash());
        // Both calls return the same counts; the branch taken here is the only thing that keeps a
        // dry run from writing.
        counts = dryRun ? prepared->preview(core::UserConnection()) : prepared->merge(core::UserConnection());
    } catch (const backup::BackupError& error) {
        return fail(error.text(language));
    } catch (const db::Error& error) {
        // True only for errors from the merge itself; it must not be reused for what goes wrong in
        // finish().
        return fail(error.description(language) + QLatin1Char('\n') +
                    ui::Phrase{"Tidak ada yang diubah.", "Nothing was changed."}.in(language));
    }
    // Merged: what fails from here is told as coming after the merge.
    QStringList added;
    QStringList problems;
    // Runs once the merge has gone through and returns the pick-list entries it added. If it
    // fails, the merged records remain, so the error is collected instead of ending the run. A dry
    // run skips it and lists no entries.
    if (!dryRun) {
        try {
            added = prepared->finish(counts);
        } catch (const backup::BackupError& error) {
            problems << error.text(language);
        }
    }
    // Same order as kCountNames, since the table below pairs the two by index; a count added to
    // one needs its place in the other and in the loop's limit.
    const int values[] = {counts.added, counts.changed, counts.deleted, counts.kept};
    if (inv.has("json")) {
        QJsonArray refused;
        for (const db::MergeRefusal& r : counts.refused)
            refused.append(QJsonObject{{"name", r.name}, {"reason", db::refusalReason(r.why).in(language)}});
        writeJson({{"dryRun", dryRun},
                   {"source", prepared->sourceName()},
                   {"added", values[0]},
                   {"changed", values[1]},
                   {"deleted", values[2]},
                   {"kept", values[3]},
                   {"refused", refused},
                   {"pickListEntries", QJsonArray::fromStringList(added)},
                   {"problems", QJsonArray::fromStringList(problems)}});
    } else {
        // The cases are tried from the top, so order matters. With no writes and no added entries,
        // 2 refused records give "Nothing of %1 was merged", while 0 refused give "Nothing to
        // merge". One added pick-list entry is enough for the "were merged" heading, even with no
        // record written.
        const ui::Phrase heading =
            dryRun ? ui::Phrase{"Pratinjau penggabungan dari %1 ke akun %2; belum ada yang ditulis.",
                                "The merge's preview from %1 into account %2; nothing is written yet."}
            : counts.writes > 0 || !added.isEmpty() ? ui::Phrase{"Data dari %1 telah digabung ke akun %2.",
                                                                 "The records of %1 were merged into account %2."}
            : counts.refused.empty() ? ui::Phrase{"Tidak ada yang perlu digabung: akun %2 sudah memuat semua isi %1.",
                                                  "Nothing to merge: account %2 already holds everything in %1."}
                                     : ui::Phrase{"Tidak ada yang digabung dari %1 ke akun %2.",
                                                  "Nothing of %1 was merged into account %2."};
        // Both names go in through one arg() call, so each wording may place them in its own order
        // and a percent sign inside a name is not taken for a placeholder.
        writeOut(heading.in(language).arg(prepared->sourceName(), session.userName()) + QLatin1Char('\n'));
        QList<QStringList> rows;
        for (int i = 0; i < 4; ++i)
            rows << QStringList{kCountNames[i].in(language), QString::number(values[i])};
        writeTable(rows);
        QStringList lines;
        if (!added.isEmpty()) {
            lines << ui::Phrase{"Isian daftar pilihan yang ditambahkan: %1", "Pick-list entries added: %1"}
                         .in(language)
                         .arg(added.size());
            for (const QString& entry : std::as_const(added))
                lines << QStringLiteral("- ") + entry;
        }
        if (!counts.refused.empty()) {
            lines << ui::Phrase{"Data cadangan yang tidak digabung: %1", "Records of the backup not merged: %1"}
                         .in(language)
                         .arg(counts.refused.size());
            for (const db::MergeRefusal& r : counts.refused)
                lines << QStringLiteral("- %1: %2").arg(r.name, db::refusalReason(r.why).in(language));
        }
        if (!lines.isEmpty())
            writeOut(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    // Comes after the result in either form, so standard output stays one clean JSON document and
    // the exit code 1 is explained on standard error.
    for (const QString& problem : std::as_const(problems))
        writeError(problem);
    return problems.isEmpty() ? Done : Failed;
}

} // namespace

// Sets the language first and then picks the function by the verb's name, passing its exit code on
// unchanged.
int transferVerb(const Invocation& inv, int language)
{
    // The readers and writers word some of what they hand back (why a file was not written) in the
    // interface language: for this run, the one chosen (never saved).
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
    const QString verb = QLatin1String(inv.verb->name);
    if (verb == QLatin1String("import"))
        return importFile(inv, language);
    if (verb == QLatin1String("export"))
        return exportCategory(inv, language);
    if (verb == QLatin1String("backup"))
        return backUp(inv, language);
    if (verb == QLatin1String("merge"))
        return mergeBackup(inv, language);
    // Reached only if the verb table sends a verb here that has no branch above; it exits with 2
    // and prints nothing.
    return Usage;
}

} // namespace cli
