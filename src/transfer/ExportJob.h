#pragma once

#include "core/CategoryDescriptor.h"
#include "db/Database.h"
#include "transfer/ImportText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The export as a whole, without widgets: the files the chosen categories make, which of them
// hold secrets in clear, and the writing of them into a folder.
namespace transfer {

enum class ExportFormat {
    KtnCsv,     // every column; read back exactly by the import
    BrowserCsv, // name,url,username,password,note
    VCard,      // the address book
    ICalendar,  // the birthdays, the agenda
};

// What a person chose: the categories (in any order; the files follow the categories' order) and,
// for the web categories, the browsers' CSV, ktn's CSV or both.
struct ExportChoice {
    QList<core::DataCategory> categories;
    bool browserCsv = true;
    bool ktnCsv = true;
};

struct ExportFile {
    core::DataCategory category = core::DataCategory::JejaringSosial;
    ExportFormat format = ExportFormat::KtnCsv;
    QString name; // in the chosen folder, e.g. "ktn-tbFTP.csv", "ktn-buku-alamat.vcf"
};

// The files of `choice`: a web category in the browsers' layout and/or ktn's CSV, the address
// book as contact cards, the birthdays and the agenda as calendars, the identity and the
// software registrations in ktn's CSV.
QList<ExportFile> exportFiles(const ExportChoice& choice);

// True when the file will hold a secret in clear: a password, a security answer, a serial key.
bool holdsSecretsInClear(const ExportFile& file);
// The same for the records `connection` holds now: also a ktn CSV whose records keep a secret
// field of their own or a file (its Data_Tambahan column carries them in clear), which
// `extras` then tells.
bool holdsSecretsInClear(const db::Database& connection, const ExportFile& file, bool* extras);

// What an export did.
struct ExportResult {
    QStringList written;          // the paths of the files written, in order
    QList<int> records;           // how many records each of them holds (a calendar: its events)
    QList<ImportMessage> leftOut; // records left out, and categories without records
    // When a file could not be written: which, why, and the files that were then not tried. The
    // files written before it stay written.
    QString failedFile;
    QString failure;
    QStringList notWritten;
    bool declined = false; // the files already there were not to be replaced: nothing written
};

// Asked with the paths of the files already in the folder that the export would replace (links
// among them); true lets it replace them.
using MayReplace = std::function<bool(const QStringList& paths)>;

// Reads every category of `files` whole (a category that cannot be read throws db::Error before
// any file is written), then writes each file that has records into `folder`: UTF-8, CR LF,
// owner-only, whole or not at all, a link at the name replaced rather than followed. A category
// without records makes no file, nor does a calendar none of whose dates can be read. The first
// file that cannot be written ends the export. A file already at a name is replaced only when
// `mayReplace` (asked once, before anything is written, with every such file) says so; without it
// they are replaced.
// `stamp` is the export's time, `language` that of the words the calendars add.
ExportResult writeExport(const db::Database& connection, const QString& folder, const QList<ExportFile>& files,
                         const QDateTime& stamp, int language, const MayReplace& mayReplace = {});

} // namespace transfer
