#pragma once

#include "core/CategoryDescriptor.h"
#include "platform/PhraseNames.h"
#include "transfer/CsvImport.h"
#include "transfer/ImportText.h"
#include "transfer/ReadRows.h"
#include "transfer/VCard.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <span>

// What a format a person can import is, and the list of them. Each format is one reader class
// deriving from ImportFormat, in a file of its own (the CSV formats, told apart by their header
// line in CsvImport's table, share CsvImportFormat), and one row in the table of
// ImportFormats.cpp, whose order is the order the import window lists them in. The window and
// the plan ask a format through this interface and never name one: a format's name and its
// files' filter, how the start of a file shows it, how a file of it is read, whether its files
// hold passwords in clear, which of the window's choices its rows follow, and how a row's place
// in its files is told.
//
// A reader turns a file into one of the three kinds of item the plan maps onto rows: logins of
// another program (any web category, FTP for an ftp:// address), rows of one ktn category, or
// contact cards (the address book, their birthdays the birthday list). It applies its own limits
// (a whole-file reader takes at most kWholeFileLimit bytes; the CSV reader streams any length)
// and refuses bad input with ImportError.
namespace transfer {

class ImportFormat;

// The texts of a login kept for the plan, in this order (ReadRows' fields). The two-factor
// secret is its otpauth URI, read already (readTwoFactor).
enum LoginField {
    LoginTitle,
    LoginUrl,
    LoginUsername,
    LoginPassword,
    LoginNotes,
    LoginGroup,
    LoginTwoFactor,
    LoginCustomFields, // its fields of its own, as JSON (db::customFieldsJson); "" for none
    kLoginFields
};

// Everything a file held, read whole as the format it was read as: a password file's logins or
// ktn's own rows kept compactly (ReadRows), a vCard file's cards. A source holds one kind.
struct ImportSource {
    const ImportFormat* format = nullptr; // what it was read as (readImportFile names it)
    core::DataCategory ktnCategory = core::DataCategory::JejaringSosial; // ktn's own CSV only
    ReadRows logins{kLoginFields};                                       // the other programs' password files
    ReadRows rows;   // ktn's own CSV, a text per column (a web category's two-factor URI after them)
    VCardFile cards; // vCard

    void addLogin(const WebLogin& login);
};

// How a long step reports: told how far it is (`done` of `total`), it answers whether to go on;
// a "no" ends the step with ImportCancelled.
using GoOn = std::function<bool(qint64 done, qint64 total)>;

class ImportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "import cancelled"; }
};

// Which of the import's choices a format's rows follow: the web category its logins go to (its
// rows may then go to any web category, so all of them are checked) and the cards' birthdays.
struct FormatChoices {
    bool webTarget = false;
    bool birthdays = false;
};

// The start of a file as every format is shown it to tell whether it is one of its own: its
// first bytes decoded to UTF-8 (up to 64 KiB), blanks at both ends trimmed, and never empty.
class FileStart {
public:
    explicit FileStart(QByteArray text);
    const QByteArray& text() const { return text_; }
    QByteArrayView firstLine() const;
    // The header the first line is as a CSV file's, read once for all the CSV formats asking;
    // none when it is the header of no CSV format taken.
    const std::optional<CsvHeader>& csvHeader() const;

private:
    QByteArray text_;
    mutable std::optional<std::optional<CsvHeader>> csvHeader_;
};

class ImportFormat {
public:
    virtual ~ImportFormat() = default;

    // A name that never changes and is never shown (a test, a bench or a log names it by this).
    virtual const char* key() const = 0;
    // The format's name as the person knows it, in both languages: the window's list.
    virtual ui::Phrase name() const = 0;
    // The open dialog's filter for its files ("CSV files (*.csv)"); formats with the same
    // filter share its line.
    virtual ui::Phrase fileFilter() const = 0;
    // True when the start of a file is of this format. At most one format recognises a start.
    virtual bool recognises(const FileStart& start) const = 0;
    // Reads the file at `path` into `source` (see readImportFile).
    virtual void read(const QString& path, ImportSource& source, const GoOn& goOn) const = 0;
    // True when its files hold passwords in clear: the window offers to delete one imported.
    virtual bool holdsClearSecrets() const = 0;
    virtual FormatChoices choices() const = 0;
    // How a reason is told with the place of its row: "Line %1: %2" unless the format overrides it
    // (%1 the row's line, %2 the reason).
    virtual ui::Phrase rowPlace() const;
};

// The formats taken, in the order the import window lists them (ImportFormats.cpp).
std::span<const ImportFormat* const> importFormats();
// The format whose key() is `key`; throws std::invalid_argument for a key of none.
const ImportFormat& importFormat(QByteArrayView key);

// The format the start of the file at `path` shows. A file that cannot be read or is not text,
// and a start no format recognises, throw ImportError.
const ImportFormat& detectImportFormat(const QString& path);

// Reads the file at `path` as `format`. `goOn` is asked now and then while a long file is read
// (how many of its bytes are read); when it says no the reading stops with ImportCancelled. A file
// that is not of the format (another header, not a card, not a Bitwarden export), or that cannot
// be read, throws ImportError.
ImportSource readImportFile(const QString& path, const ImportFormat& format, const GoOn& goOn = {});

} // namespace transfer
