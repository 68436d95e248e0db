#pragma once

#include "core/CategoryDescriptor.h"
#include "db/Database.h"
#include "transfer/ImportFormat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The import without a window: the items of a picked file (read by its format, ImportFormat.h)
// mapped onto the rows they will be stored as (with the rows already stored and the rows that
// cannot be stored marked), and the chosen rows written in one transaction.
namespace transfer {

// What becomes of one planned row.
enum class RowStatus : quint8 {
    New,          // will be imported when included
    AlreadyThere, // equal to a stored record, or to a row before it in the file
    Refused,      // cannot be stored; the plan's reason() says why
};

// What a planned row was made from.
enum class RowOrigin : quint8 {
    Login,       // a login of a password file; its category may be changed
    KtnRow,      // a row of ktn's own CSV
    Contact,     // a card, as an address-book record
    Birthday,    // a card's birthday, as a birthday record
    CardProblem, // a piece of a vCard file that is no card
};

// Why a row is refused.
enum class Refusal : quint8 { None, FileProblem, NothingToStore, TooLong };

// One row as it will be stored: its category and where it comes from, its status and whether it
// is included. Its values are not kept: ImportPlan::values() maps them from the source when they
// are asked for, so that each of a file's values is held once.
struct PlannedRow {
    qint64 line = 0; // where its item stands in the file
    quint64 key = 0; // a keyed hash of the columns that tell whether two records are the same
    int item = -1;   // its item in the source: the login, the ktn row, the card or the problem
    core::DataCategory category = core::DataCategory::JejaringSosial;
    RowStatus status = RowStatus::New;
    RowOrigin origin = RowOrigin::Login;
    Refusal refusal = Refusal::None;
    quint8 longColumn = 0; // the column too long, for Refusal::TooLong
    bool included = true;  // a new row starts included; the others start left out
    bool isLogin() const { return origin == RowOrigin::Login; }
};

// How the items map onto rows.
struct ImportOptions {
    // Where web accounts go; an address beginning "ftp://" or "sftp://" goes to FTP instead.
    core::DataCategory webTarget = core::DataCategory::JejaringSosial;
    bool birthdays = true; // a contact with a birthday also makes a birthday record
};

// The keys of the records stored in the categories a plan writes to, read from the user's
// database by readStoredRecords() and then checked against without it.
class StoredRecords {
public:
    StoredRecords();
    void add(core::DataCategory category, QStringView key);
    int count(core::DataCategory category) const;
    QString key(core::DataCategory category, int index) const;
    quint64 hash(core::DataCategory category, int index) const;

private:
    std::array<TextRows, core::kCategoryCount> keys_;
    std::array<std::vector<quint64>, core::kCategoryCount> hashes_;
};

class ImportPlan;
// Reads the keys of the records stored in the categories `plan` writes to (or may move rows to).
// Throws db::Error when they cannot be read.
StoredRecords readStoredRecords(const db::Database& connection, const ImportPlan& plan);

// The plan of an import: every row the source makes, in the file's order, with its status. It
// is moved, never copied: a million rows are one plan.
class ImportPlan {
public:
    // `source` as readImportFile read it (naming its format). `goOn` is asked now and then while
    // a long plan is made (how many rows are done).
    ImportPlan(ImportSource source, ImportOptions options, const GoOn& goOn = {});
    ImportPlan(ImportPlan&&) = default;
    ImportPlan& operator=(ImportPlan&&) = default;
    ImportPlan(const ImportPlan&) = delete;
    ImportPlan& operator=(const ImportPlan&) = delete;
    ~ImportPlan();

    const ImportSource& source() const { return source_; }
    const ImportOptions& options() const { return options_; }
    const LargeVector<PlannedRow>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    const PlannedRow& row(int index) const { return rows_.at(std::size_t(index)); }

    // The row's values in the order of its category's columns, in clear text, as they will be
    // stored (the secrets are encrypted only when written); a card's problem has none.
    QStringList values(int index) const;
    // Why a refused row cannot be stored; on a row that can, what the file's reading of it had to
    // guess (a contact's character set it did not know), said beside it; none for most rows.
    std::optional<ImportMessage> reason(int index) const;
    // True when the row's secret columns hold what the file gave: false for a login without a
    // password, whose password column holds only the filler "-".
    bool holdsSecrets(int index) const;
    // What the row's item held that ktn has no place for.
    int notImported(int index) const;
    // What the row's record keeps beside it, as RecordWriter::Row::sides (by the side table's
    // place in db::sideTables()): a login's two-factor otpauth URI, the cells of ktn's own CSV;
    // empty for none.
    QStringList sides(int index) const;
    // Whether the row's item held a two-factor secret that could not be read: its record is
    // imported without one.
    bool unreadableTwoFactor(int index) const;

    // Marks the rows equal to a record stored in `connection` (same name, user name and address
    // for a web account; same name, e-mail address and home address for a contact; same name and
    // date for a birthday; every column for the other categories) as already there, and left out.
    // Reads only the categories the plan writes to. Throws db::Error when they cannot be read.
    void markStored(const db::Database& connection);
    // The same with the records read already; `goOn` is asked now and then.
    void markStored(StoredRecords stored, const GoOn& goOn = {});
    // The categories whose stored records markStored reads.
    std::vector<core::DataCategory> categoriesToCheck() const;
    // After the included rows were written: checked against the records read since, and every
    // row that was written left out, even one the person had chosen by hand.
    void markWritten(StoredRecords stored);

    // Moves a web row to another web category: it is mapped anew and checked again against the
    // records read by the last markStored. Rows of other kinds keep their category.
    void setCategory(int index, core::DataCategory category);
    // Sends the web rows the person has not moved to where `target` sends them (an FTP address
    // still to FTP), checked again against the records read by the last markStored.
    void setWebTarget(core::DataCategory target);
    void setIncluded(int index, bool included); // a refused row stays left out
    void setBirthdays(bool birthdays);          // rebuilds the rows; choices made per row are kept

    // Counts for the closing box.
    int includedCount() const;
    int count(RowStatus status) const;

private:
    void build(const GoOn& goOn = {});
    void check(const GoOn& goOn = {});
    class LoginMapping;
    void mapLogin(PlannedRow& row, LoginMapping& login) const;
    void refuseIfTooLong(PlannedRow& row, const QStringList& values) const;
    QStringList values(const PlannedRow& row) const;
    // The text whose hash is the row's key: its key columns folded, as appendKeyPart makes them.
    void keyText(const PlannedRow& row, QString& key) const;

    ImportSource source_;
    ImportOptions options_;
    LargeVector<PlannedRow> rows_;
    // The keys of the stored records of each category, as markStored read them.
    StoredRecords stored_;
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
    int unreadableTwoFactors = 0; // records written without the two-factor secret their item held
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

// Writes the included rows of `plan` into the user database of `connection` in one transaction
// (db::RecordWriter: the secret columns encrypted with the connection's record key), then
// records one history entry per category written to. `progress` is told how many rows are
// written, now and then; when it returns false the transaction is rolled back and nothing is
// returned. Throws db::Error (nothing written) when a row cannot be written.
std::optional<ImportResult> writeImport(const db::Database& connection, const ImportPlan& plan,
                                        const std::function<bool(int written, int total)>& progress = {});
// The two halves of writeImport. The rows, and what the result tells of the plan: it touches
// nothing but `connection` and the plan, which must not change meanwhile, so a worker may run it
// on a connection of its own. Then the history entries, on the window's thread (the history's
// connection is shared); a failure there is told in the result's historyProblem.
std::optional<ImportResult> writeImportRows(const db::Database& connection, const ImportPlan& plan,
                                            const std::function<bool(int written, int total)>& progress = {});
void recordImportHistory(ImportResult& result);
// What a write of the plan's included rows does, as it stands: the result writeImportRows gives
// once they are written, and the preview of one before anything is written. Reads nothing.
ImportResult importOutcome(const ImportPlan& plan);

} // namespace transfer
