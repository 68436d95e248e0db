#pragma once

#include "core/CategoryDescriptor.h"
#include "db/Database.h"
#include "transfer/CsvImport.h"
#include "transfer/ImportText.h"
#include "transfer/VCard.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The import without a window: which formats are taken, a picked file read whole into what it
// holds, those items mapped onto the rows they will be stored as (with the rows already stored
// and the rows that cannot be stored marked), and the chosen rows written in one transaction.
namespace transfer {

// The formats a person can pick, in the order the import window lists them.
enum class ImportFormat {
    BrowserCsv,
    FirefoxCsv,
    SafariCsv,
    KeePassXCCsv,
    BitwardenCsv,
    BitwardenJson,
    KtnCsv,
    VCard,
};
inline constexpr ImportFormat kImportFormats[] = {
    ImportFormat::BrowserCsv,   ImportFormat::FirefoxCsv,    ImportFormat::SafariCsv, ImportFormat::KeePassXCCsv,
    ImportFormat::BitwardenCsv, ImportFormat::BitwardenJson, ImportFormat::KtnCsv,    ImportFormat::VCard,
};

// The format's name as the person knows it, in both languages.
ui::Phrase importFormatName(ImportFormat format);

// The format the start of the file at `path` shows (a card, a JSON export, or a CSV header). A
// file that cannot be read or is not text, and a header of no format taken, throw ImportError.
ImportFormat detectImportFormat(const QString& path);

// Everything a file held, read whole as the format it was read as.
struct ImportSource {
    ImportFormat format = ImportFormat::BrowserCsv;
    core::DataCategory ktnCategory = core::DataCategory::JejaringSosial; // ktn's own CSV only
    QList<WebLogin> logins;                                              // the other programs' password files
    QList<CategoryRow> rows;                                             // ktn's own CSV
    VCardFile cards;                                                     // vCard
};

// Reads the file at `path` as `format`. `cancelled` is asked now and then while a long file is
// read; when it says yes the reading stops with ImportCancelled. A file that is not of the format
// (another header, not a card, not a Bitwarden export), or that cannot be read, throws ImportError.
class ImportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "import cancelled"; }
};
ImportSource readImportFile(const QString& path, ImportFormat format, const std::function<bool()>& cancelled = {});

// True when a source of this format holds passwords in clear (every one but vCard).
bool holdsClearSecrets(ImportFormat format);

// What becomes of one planned row.
enum class RowStatus {
    New,          // will be imported when included
    AlreadyThere, // equal to a stored record, or to a row before it in the file
    Refused,      // cannot be stored; `reason` says why
};

// One row as it will be stored: its category and its values in the order of the category's
// columns, in clear text (the secrets are encrypted only when written).
struct PlannedRow {
    core::DataCategory category = core::DataCategory::JejaringSosial;
    QStringList values;
    RowStatus status = RowStatus::New;
    // Why a refused row is refused; on a row that is imported, what the file's reading of it
    // had to guess (a character set it did not know), said beside it.
    std::optional<ImportMessage> reason;
    bool included = true; // a new row starts included; the others start left out
    qint64 line = 0;      // where its item stands in the file
    int notImported = 0;  // what its item held that ktn has no place for
    // The login it was made from, for a web row: its category may be changed.
    int login = -1;
};

// How the items map onto rows.
struct ImportOptions {
    // Where web accounts go; an address beginning "ftp://" or "sftp://" goes to FTP instead.
    core::DataCategory webTarget = core::DataCategory::JejaringSosial;
    bool birthdays = true; // a contact with a birthday also makes a birthday record
    bool notes = true;     // notes go into the description (which is not encrypted)
};

// The plan of an import: every row the source makes, in the file's order, with its status.
class ImportPlan {
public:
    ImportPlan(ImportSource source, ImportOptions options);

    const ImportSource& source() const { return source_; }
    const ImportOptions& options() const { return options_; }
    const std::vector<PlannedRow>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    const PlannedRow& row(int index) const { return rows_.at(std::size_t(index)); }

    // Marks the rows equal to a record stored in `connection` (same name, user name and address
    // for a web account; same name, e-mail address and home address for a contact; same name and
    // date for a birthday; every column for the other categories) as already there, and left out.
    // Reads only the categories the plan writes to. Throws db::Error when they cannot be read.
    void markStored(const db::Database& connection);

    // Moves a web row to another web category: it is mapped anew and checked again against the
    // records read by the last markStored. Rows of other kinds keep their category.
    void setCategory(int index, core::DataCategory category);
    // Sends the web rows the person has not moved to where `target` sends them (an FTP address
    // still to FTP), checked again against the records read by the last markStored.
    void setWebTarget(core::DataCategory target);
    void setIncluded(int index, bool included); // a refused row stays left out
    // Notes in or out for every web and contact row (mapped anew; statuses checked again).
    void setNotes(bool notes);
    void setBirthdays(bool birthdays); // rebuilds the rows; choices made per row are kept

    // Counts for the closing box.
    int includedCount() const;
    int count(RowStatus status) const;

private:
    void build();
    void check();

    ImportSource source_;
    ImportOptions options_;
    std::vector<PlannedRow> rows_;
    // The keys of the stored records of each category, as markStored read them.
    std::array<QSet<QString>, core::kCategoryCount> stored_;
    // What the person chose for a row, by the row's place in the source (kept through a rebuild).
    QHash<qint64, bool> choices_;
};

// What an import did.
struct ImportResult {
    std::array<int, core::kCategoryCount> imported{}; // rows written per category
    int alreadyThere = 0;
    int refused = 0;
    int leftOut = 0; // new rows the person left out
    int notImported = 0;
    // The reasons of the refused rows, each with its line (a JSON export's item number), at most
    // the first 50.
    QList<ImportMessage> reasons;
    // What was said beside the rows written (how many, and the first 50 the same way).
    int remarked = 0;
    QList<ImportMessage> remarks;
    // After the rows were written: why a history entry could not be recorded (empty when all were).
    QString historyProblem;
    int total() const;
};

// Writes the included rows of `plan` into the user database of `connection` in one transaction,
// encrypting the secret columns with the connection's record key, then records one history entry
// per category written to. `progress` is told how many rows are written, now and then; when it
// returns false the transaction is rolled back and nothing is returned. Throws db::Error (nothing
// written) when a row cannot be written.
std::optional<ImportResult> writeImport(const db::Database& connection, const ImportPlan& plan,
                                        const std::function<bool(int written, int total)>& progress = {});

} // namespace transfer
