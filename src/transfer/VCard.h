#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// A reader of contact cards (vCard 2.1, 3.0 and 4.0) for the import: it takes text that has
// already been decoded from the file's bytes (vCardText), and keeps of each card only what the
// address book and the birthday list can hold, counting what it leaves out. Whatever the text, it
// returns: a broken card or line becomes a problem beside the cards, never an exception.

namespace transfer {

// The longest unfolded property line that is kept, name and parameters included. A longer one
// (a picture, a runaway note) is read past without being copied; a value cut by it is a problem.
// It lies far beyond what a column holds, so a cut value is still refused as too long later.
inline constexpr int kVCardLineLimit = 4096;
// The most problems kept per card and for the file; beyond them one more problem counts the rest.
inline constexpr int kVCardProblemLimit = 20;

// A birthday as a card gives it. A card may leave out the year ("--0307"); such a birthday has
// no year rather than a made-up one.
struct VCardBirthday {
    std::optional<int> year;
    int month = 0; // 1 to 12
    int day = 0;   // a day of that month (29 February when there is no year)
    friend bool operator==(const VCardBirthday&, const VCardBirthday&) = default;
};

enum class VCardProblemKind {
    NoCards,        // the text holds no card at all
    StrayLine,      // a line outside any card
    NoEnd,          // a card that the text ends, or another BEGIN:VCARD interrupts, before END:VCARD
    NotAProperty,   // a line in a card without a ":"
    TooLong,        // a kept value longer than kVCardLineLimit, cut there
    NoName,         // neither FN nor N gives a name
    BadBirthday,    // a BDAY that is no date (detail: the value)
    NoBirthYear,    // a BDAY without a year, which the birthday list cannot hold (detail: the value)
    UnknownCharset, // a CHARSET this reader does not know (detail: its name); read as UTF-8
    BadEncoding,    // an encoded value whose bytes are not text (detail: the character set)
    MoreProblems,   // the problems left out beyond kVCardProblemLimit (detail: how many)
};

struct VCardProblem {
    VCardProblemKind kind;
    int line = 0; // 1-based line of the text; for a card's own problems, its BEGIN:VCARD line
    QString detail;

    // The message in the interface language (0 Indonesian, 1 English).
    QString text(int language) const;
};

// What one card holds, trimmed, as text ("" where the card does not say).
struct VCardContact {
    int line = 0; // the line of its BEGIN:VCARD
    QString version;
    QString name;     // FN, or built from N
    QString nickname; // several nicknames joined by ", "
    QString cell;     // the first telephone number of each kind; a number without a kind is
    QString home;     // taken as the cell number when the card has no other
    QString work;
    QString fax;
    QString email;      // the first
    QString url;        // the first
    QString address;    // the home address (or else the first): street, locality, region, country
    QString postalCode; // that address's postal code
    QString note;
    QString organization; // ORG: the organisation and its units, joined by ", "
    std::optional<VCardBirthday> birthday;
    // The properties the address book has no place for (a picture, a title, a second e-mail
    // address...), counted, never imported. What says nothing of the person (the writer's name,
    // a revision, an identifier) is not counted.
    int notImported = 0;
    std::vector<VCardProblem> problems;
};

struct VCardFile {
    std::vector<VCardContact> cards;
    std::vector<VCardProblem> problems; // of the text outside the cards
};

// The text of a card file's bytes (UTF-8 with or without a byte-order mark, or UTF-16 with one).
// A line folded inside a UTF-8 character, by a writer that counted octets, is joined as bytes
// before the text is decoded, as the standard's unfolding of octets asks. Throws ImportError when
// the bytes are no text.
QString vCardText(QByteArrayView bytes);

VCardFile readVCards(QStringView text);

// The card as a row of the address book's table, in the table's column order; what the card
// does not have is "-" and line breaks become spaces, as the single-line editor boxes hold them.
// The description holds the organisation in brackets, then the note.
QStringList addressBookRow(const VCardContact& card);

// The card's birthday as a row of the birthday table (name, date as the date picker writes it,
// description), or none when the card has no birthday or one without a year: the birthday editor
// always stores a year, so such a birthday is a problem of its card (NoBirthYear).
std::optional<QStringList> birthdayRow(const VCardContact& card);

} // namespace transfer
