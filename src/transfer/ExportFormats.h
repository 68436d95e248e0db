#pragma once

#include "core/CategoryDescriptor.h"
#include "db/Database.h"
#include "transfer/ImportText.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// The open formats a person takes records out in, without widgets: ktn's own CSV of any category
// (read back exactly by the import), the browsers' CSV of a web category, contact cards of the
// address book, and calendars of the birthdays and the agenda. Each writer takes a category's
// records in clear text, every column in the table's order, and returns the file's text: the
// CSVs with their rows ended by CR LF and every value exactly as stored (written as they are),
// the cards and calendars with "\n" line ends (the file writer makes them CR LF).
namespace transfer {

// A category's records as the export reads them.
struct CategoryRecords {
    core::DataCategory category = core::DataCategory::JejaringSosial;
    QList<QStringList> rows;      // every column, secrets in clear, in stored order
    // Each row's cells of the side columns its category's file carries (csvSideColumns): their
    // values in clear, "" for none.
    QList<QStringList> sides;
    QList<ImportMessage> leftOut; // records never written with a secret blank or a value cut at a NUL
};

// Reads every record of `category` from `connection` whole, decrypting the secrets and the values
// of the side tables its file carries (for a web category, the two-factor secrets; every record's
// fields and files). A record whose secret does not open, that holds a NUL character, or whose
// fields and files would make a cell over kMaxCsvField (which the import would refuse) is left
// out with its message. Throws
// db::Error when the table cannot be read.
CategoryRecords readCategoryRecords(const db::Database& connection, core::DataCategory category);

// One CSV field (RFC 4180): quoted, with its quotation marks doubled, when it holds a comma, a
// quotation mark, a line break or a blank at either end; otherwise as it is. A value is text and
// stays text: nothing is added in front of one that a spreadsheet would take for a formula.
QString csvField(const QString& value);

// ktn's own CSV: a header of the category's column names, then one line per record. The file
// ends with one more column per side column it carries (csvSideColumns; for a web category the
// two-factor secret's "Rahasia_2FA", then for every category "Data_Tambahan"): each record's
// cells from `sides` (in the rows' order; empty for a row it does not reach).
QString ktnCsv(core::DataCategory category, const QList<QStringList>& rows, const QList<QStringList>& sides = {});

// The browsers' layout "name,url,username,password,note" of a web category: the name column, the
// address (on FTP "ftp://" with the server and a port other than 21), the user name, the password
// and the description. The editors' "-" for a box left empty is written as an empty field, so
// that another program does not take it for a user name or a password.
QString browserCsv(core::DataCategory category, const QList<QStringList>& rows);

// Contact cards (vCard 4.0) of the address book's rows: FN and N from the name, NICKNAME, TEL of
// each kind, EMAIL, URL, the home ADR with its postal code, NOTE, and a UID made from the record,
// the same for the same record in every export. Lines are folded at 75 octets.
QString vCards(const QList<QStringList>& rows);

// A calendar and what could not go into it.
struct Calendar {
    QString text;
    int events = 0;
    QList<ImportMessage> leftOut;
};

// The birthdays as yearly all-day events, the agenda as events; both made with libical. An agenda's
// time is the wall clock's, or in the zone it names (WIB, WITA, WIT); a day whose start time does
// not parse is an all-day event, and a time that does not parse is kept in its description as
// typed. `stamp` is the time of the export (DTSTAMP), `language` the language of the words the
// writer adds.
Calendar birthdayCalendar(const QList<QStringList>& rows, const QDateTime& stamp, int language);
Calendar agendaCalendar(const QList<QStringList>& rows, const QDateTime& stamp, int language);

// One of Indonesia's time zones: its word, the zone's name in the time zone database, its offset.
struct IndonesianZone {
    const char* name; // "WIB", "WITA", "WIT"
    const char* tzid;
    int offsetSeconds;
};

// A time as the agenda's boxes hold it: "20.00", "8:30", "08.30 AM", "20.00 PM", "19.30 WIB",
// with the zone it names, if any. Nothing when it is no time of day ("pagi", "13.00 AM").
struct StoredTime {
    QTime time;
    const IndonesianZone* zone = nullptr;
};
std::optional<StoredTime> parseStoredTime(const QString& text);

// The day a birthday falls on in `year`, as the birthday calendar repeats it: its own day and
// month, and a 29 February on the last day of February (the 28th in a common year).
QDate birthdayIn(const QDate& birthday, int year);

} // namespace transfer
