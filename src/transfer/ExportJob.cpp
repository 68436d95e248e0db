/*
 * Turns a choice of categories into a list of files, tells which of them would hold secrets in
 * clear, and writes them into a folder. The list from exportFiles is what writeExport takes, in
 * three passes: read the categories, ask once about files already there, then format and write one
 * file after another. The passes share one array of records indexed by category, so two files of
 * one category come from a single read. The result collects messages from the reading and the
 * formatting alike, also when the export is declined or stops early.
 */
#include "transfer/ExportJob.h"

#include "core/TextFile.h"
#include "db/RecordExtrasJson.h"
#include "transfer/ExportFormats.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

namespace transfer {

namespace {
using core::DataCategory;

constexpr ui::Phrase kNoRecords{"%1: tidak ada data, tidak ada berkas yang ditulis.",
                                "%1: no records, no file was written."};

// The suffix brings its own dot, which keeps the two CSVs of a web category apart: a table t gives
// "ktn-t.csv" and "ktn-t-browser.csv".
QString tableFileName(DataCategory category, const char* suffix)
{
    return QStringLiteral("ktn-") + QLatin1String(core::descriptor(category).table) + QLatin1String(suffix);
}

// The file's text and in `count` how many records it holds; a null text when nothing of the
// records can go into it (a calendar whose every date was unreadable), and the file is then not
// written.
QString fileText(const ExportFile& file, const CategoryRecords& records, const QDateTime& stamp, int language,
                 QList<ImportMessage>& leftOut, int& count)
{
    // Stands for the CSVs and the cards; the calendar branch replaces it with its number of
    // events.
    count = int(records.rows.size());
    switch (file.format) {
    case ExportFormat::KtnCsv: return ktnCsv(file.category, records.rows, records.sides);
    case ExportFormat::BrowserCsv: return browserCsv(file.category, records.rows);
    case ExportFormat::VCard: return vCards(records.rows);
    case ExportFormat::ICalendar: break;
    }
    const Calendar calendar = core::descriptor(file.category).openExport == core::OpenExport::BirthdayCalendar
                                  ? birthdayCalendar(records.rows, stamp, language)
                                  : agendaCalendar(records.rows, stamp, language);
    leftOut += calendar.leftOut;
    count = calendar.events;
    // QString() is null and not merely empty, which is what writeExport tests for.
    return calendar.events > 0 ? calendar.text : QString();
}

} // namespace

QList<ExportFile> exportFiles(const ExportChoice& choice)
{
    QList<ExportFile> files;
    // The files follow the order of kCategories, whatever the order of the choice, and a category
    // chosen twice still counts once.
    for (const core::CategoryDescriptor& d : core::kCategories) {
        if (!choice.categories.contains(d.category))
            continue;
        const QString openFile = QString::fromLatin1(d.exportFile);
        switch (d.openExport) {
        case core::OpenExport::ContactCards: files.append({d.category, ExportFormat::VCard, openFile}); break;
        case core::OpenExport::BirthdayCalendar:
        case core::OpenExport::AgendaCalendar: files.append({d.category, ExportFormat::ICalendar, openFile}); break;
        case core::OpenExport::None:
            // The two CSV flags matter to web categories alone: both set give two files, the
            // browsers' first, and neither gives none. Another category without an open format
            // gets ktn's CSV whatever the flags say.
            if (d.group == core::CategoryGroup::AkunWeb) {
                if (choice.browserCsv)
                    files.append({d.category, ExportFormat::BrowserCsv, tableFileName(d.category, "-browser.csv")});
                if (choice.ktnCsv)
                    files.append({d.category, ExportFormat::KtnCsv, tableFileName(d.category, ".csv")});
            } else {
                files.append({d.category, ExportFormat::KtnCsv, tableFileName(d.category, ".csv")});
            }
        }
    }
    return files;
}

bool holdsSecretsInClear(const ExportFile& file)
{
    if (file.format != ExportFormat::KtnCsv && file.format != ExportFormat::BrowserCsv)
        return false;
    // Judged by the kinds of the columns, without a look at the records, so a table with no rows
    // answers the same.
    const auto& columns = core::descriptor(file.category).columns;
    return std::any_of(columns.begin(), columns.end(),
                       [](const core::TableColumn& c) { return c.kind == core::ColumnKind::Secret; });
}

bool holdsSecretsInClear(const db::Database& connection, const ExportFile& file, bool* extras)
{
    // Only ktn's CSV is given the side columns, so the database is not asked for the other
    // formats.
    const bool carried = file.format == ExportFormat::KtnCsv &&
                         db::holdsSecretExtras(connection, QLatin1String(core::descriptor(file.category).table));
    // Set on either outcome, so a caller can tell whether the side data is a reason for the
    // answer; null when it does not care.
    if (extras)
        *extras = carried;
    return carried || holdsSecretsInClear(file);
}

ExportResult writeExport(const db::Database& connection, const QString& folder, const QList<ExportFile>& files,
                         const QDateTime& stamp, int language, const MayReplace& mayReplace)
{
    // Everything is read before anything is written: a category that cannot be read leaves the
    // folder as it was.
    std::array<std::optional<CategoryRecords>, core::kCategoryCount> read;
    ExportResult result;
    for (const ExportFile& file : files) {
        std::optional<CategoryRecords>& records = read[std::size_t(file.category)];
        // A second file of the same category stops here, which also keeps its messages from being
        // added twice.
        if (records)
            continue;
        records = readCategoryRecords(connection, file.category);
        result.leftOut += records->leftOut;
        if (records->rows.isEmpty())
            result.leftOut.append(ImportMessage{kNoRecords, {core::descriptor(file.category).caption}});
    }

    // Without a callback nothing is asked and the writing goes ahead.
    if (mayReplace) {
        QStringList there;
        for (const ExportFile& file : files) {
            // QFileInfo::exists() follows a link and is false when its target is gone, so links
            // are tested on their own.
            const QFileInfo info(folder + u'/' + file.name);
            // A folder at the name is no file to replace: its write fails and says so.
            if (!read[std::size_t(file.category)]->rows.isEmpty() &&
                (info.isSymLink() || (info.exists() && !info.isDir())))
                there << info.filePath();
        }
        if (!there.isEmpty() && !mayReplace(there)) {
            result.declined = true;
            return result;
        }
    }

    for (qsizetype i = 0; i < files.size(); ++i) {
        const ExportFile& file = files[i];
        // The first pass filled the slot of every file in the list, so there is a value to
        // dereference.
        const CategoryRecords& records = *read[std::size_t(file.category)];
        if (records.rows.isEmpty())
            continue;
        const QString path = folder + u'/' + file.name;
        int count = 0;
        const QString text = fileText(file, records, stamp, language, result.leftOut, count);
        if (text.isNull())
            continue;
        QString cause;
        // A CSV carries the values' own line ends inside its quotes; they are written as they are.
        const bool csv = file.format == ExportFormat::KtnCsv || file.format == ExportFormat::BrowserCsv;
        if (!core::WriteTextFile(path, text, nullptr, &cause, csv ? core::LineEnds::AsWritten : core::LineEnds::Crlf)) {
            // The first failure ends the export, and files already written stay. With A, B and C,
            // all with records, and B failing: written holds A, failedFile is B and notWritten
            // holds C.
            result.failedFile = path;
            result.failure = cause;
            for (qsizetype j = i + 1; j < files.size(); ++j)
                if (!read[std::size_t(files[j].category)]->rows.isEmpty())
                    result.notWritten << folder + u'/' + files[j].name;
            break;
        }
        // Both lists grow together, so records[n] is the count for written[n]; skipped files
        // appear in neither.
        result.written << path;
        result.records << count;
    }
    return result;
}

} // namespace transfer
