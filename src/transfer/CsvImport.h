#pragma once

#include "core/CategoryDescriptor.h"
#include "db/RecordExtras.h"
#include "platform/PhraseNames.h"
#include "transfer/ImportText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The CSV files people bring from browsers and other password keepers, and ktn's own CSV, read
// as a stream: a file of any length is read a piece at a time, and each row is handed on as soon
// as it is complete.
namespace transfer {

// One account from another program's file, as that file gave it: what the import window shows
// and maps onto a category.
struct WebLogin {
    QString title;
    QString url;
    QString username;
    QString password;
    QString notes;
    QString group; // a folder or group the other program kept it in
    // Its two-factor secret as ktn keeps it (an otpauth URI); empty for none, and for one that
    // cannot be read, which is then told apart.
    QString twoFactor;
    bool unreadableTwoFactor = false;
    // Its fields of its own, as addCustomField kept them.
    QList<db::CustomField> fields;
    // What the file held for this account that ktn has no place for (further addresses,
    // attachments, passkeys, fields beyond the bounds): counted, never imported.
    int notImported = 0;
    // Where it stands in the file: the line its row begins on (the header is line 1), or for a
    // JSON export the item's number in its list.
    qint64 line = 0;
    // Why the row cannot be imported as it is (a wrong number of fields, not a login at all).
    std::optional<ImportMessage> problem;
    // What its reading had to change (the first such): said beside it once it is imported.
    std::optional<ImportMessage> remark;
};

// Adds a field of its own another program's file gives `login`, held to the bounds a record's
// fields keep (db::fieldProblem): its name trimmed, "Isian" for none, cut to
// db::kMaxFieldNameLength, and a name taken already (case ignored) numbered, "PIN (2)"; a value
// longer than db::kMaxFieldValueLength, or a field past db::kMaxFieldsPerRecord, is counted as not
// imported. A change to a name, or a field left out, is the login's remark (the first one).
void addCustomField(WebLogin& login, const QString& name, const QString& value, bool secret);

// One row of ktn's own CSV of a category: the values in the order of the category's columns.
struct CategoryRow {
    QStringList values;
    // The clear values of the side tables the file carries (csvSideTables, in that order; for a
    // web category its two-factor secret, as WebLogin's; for a table of many rows, the JSON array
    // of its rows), "" for none; and whether the two-factor secret could not be read (then "" too).
    // A cell of rows that cannot be kept gives the row its problem.
    QStringList sides;
    bool unreadableTwoFactor = false;
    qint64 line = 0;
    std::optional<ImportMessage> problem;
};

// The CSV formats taken, each known by its header line.
enum class CsvFormat {
    Browser,   // name,url,username,password[,note]
    Firefox,   // url,username,password,httpRealm,formActionOrigin,guid,timeCreated,...
    Safari,    // Title,URL,Username,Password,Notes,OTPAuth
    KeePassXC, // Group,Title,Username,Password,URL,Notes,TOTP,Icon,Last Modified,Created
    Bitwarden, // folder,favorite,type,name,notes,fields,reprompt,login_uri,...
    Ktn,       // one category's columns, as ktn writes them
};

// The side tables (their places in db::sideTables()) whose column (SideTable::csv) ktn's own CSV
// of `category` carries after the category's columns, in that order: for a web category the
// two-factor secret's. A file without them (an earlier release's) is read all the same.
std::vector<std::size_t> csvSideTables(core::DataCategory category);

// The columns those tables' cells stand in, in order: each column's header name and the tables
// it carries (their places in csvSideTables(category)). Tables of many rows a record share one
// (SideTable::Csv::Cell::Rows: for a record's fields and files "Data_Tambahan", a JSON object
// holding each table's rows under its tag, e.g. {"isian": [...], "berkas": [...]}).
struct SideColumn {
    QString name;
    std::vector<std::size_t> tables;
};
std::vector<SideColumn> csvSideColumns(core::DataCategory category);

// Reads a two-factor secret as another program's file (or ktn's) gives it: an otpauth:// URI, a
// bare Base32 secret, or the older "key=...&step=..&size=.." form. Blank text is none; text that
// cannot be read as a time-based secret (a steam:// address, a counter-based one, not Base32) or
// is too long to keep once written out sets `unreadable`; else `uri` is the secret as ktn keeps it.
void readTwoFactor(const QString& text, QString& uri, bool& unreadable);

// The problem of an item that is no login (a secure note, a card), with its type as the file
// names it.
ImportMessage notALogin(const QString& type);

// The format's name as the person knows it.
ui::Phrase formatName(CsvFormat format);

// What the header line told.
struct CsvHeader {
    CsvFormat format = CsvFormat::Browser;
    core::DataCategory category = core::DataCategory::JejaringSosial; // ktn's own CSV only
    char delimiter = ',';
};

// Where the rows go as they are read: logins for the other programs' formats, category rows for
// ktn's own. A receiver may throw to stop the reading (a cancel).
struct CsvReceiver {
    std::function<void(const CsvHeader&)> header;
    std::function<void(WebLogin&&)> login;
    std::function<void(CategoryRow&&)> row;
};

// Everything a CSV file held.
struct CsvContent {
    CsvHeader header;
    QList<WebLogin> logins;
    QList<CategoryRow> rows;
};

// The most a field may hold: more is a broken file (a quote never closed), not a value.
inline constexpr qsizetype kMaxCsvField = 1024 * 1024;

// Reads CSV text from `source`, detecting the encoding, the delimiter ("," ";" or tab) and the
// format from the header line, whose column names are matched without regard to case or order.
// A value comes back exactly as the file holds it, line ends inside a quoted field and a U+FEFF
// at its start included (only a byte-order mark at the very start of the file is dropped). A row
// with the wrong number of fields, and the header line repeated further down (two exports joined),
// are handed on with their problem; a file that is not text,
// an empty file, an unknown header, a misplaced quotation mark, a quoted field that never closes
// or a field over kMaxCsvField bytes throws ImportError. Only one row and one piece of the input
// are held at a time.
void readCsv(ByteSource& source, const CsvReceiver& receiver);

// The same, gathering the rows.
CsvContent readCsv(ByteSource& source);
CsvContent readCsvFile(const QString& path);

} // namespace transfer
