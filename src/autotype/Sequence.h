#pragma once
// What auto-type types for a record: its sequence, read, checked whole and then filled with the
// record's values into the steps a Typist types.
//
// A sequence is literal text and placeholders in braces:
//   {USERNAME} {PASSWORD} {TOTP}  the record's user name, password and current two-factor code;
//   {TAB} {ENTER}                 those keys;
//   {DELAY n}                     a pause of n milliseconds, 0 to kMaxDelayMs (one space before n);
//   {{} {}}                       a literal "{" and "}".
// Placeholder names are read case-insensitively ({Tab}, {username}); nothing else may stand
// inside the braces (no spaces around the name). A "}" outside braces is typed as itself; a "{"
// always opens a placeholder. A sequence with an unknown placeholder, an unclosed "{" or a delay
// out of bounds is refused whole, with the placeholder as written, before anything is typed.
//
// A record keeps its own sequence in a custom field named "Auto-Type" (case ignored); without one,
// or with one left empty, it types the default.

#include "autotype/Typist.h"
#include "db/RecordId.h"
#include "platform/PhraseNames.h"

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace autotype {

inline constexpr int kMaxDelayMs = 10000;

// "{USERNAME}{TAB}{PASSWORD}{ENTER}".
QString defaultSequence();

// The name of the custom field a record keeps its own sequence in.
QString sequenceFieldName();

// One piece of a read sequence: a record value still to be filled in, or a step as it stands.
struct Piece {
    enum class Kind { Step, UserName, Password, Totp } kind = Kind::Step;
    Step step; // Kind::Step
    friend bool operator==(const Piece&, const Piece&) = default;
};

struct Sequence {
    QList<Piece> pieces;
    // Whether it types the two-factor code (the caller reads one only then).
    bool needsTotp() const;
};

// Reads `text`; none with the reason in `error` (the placeholder as written) when it is refused.
// Neighbouring literal text is one Text step.
std::optional<Sequence> parseSequence(const QString& text, ui::KeptPhrase* error);

// A record's values as the caller read them; `totp` only when the sequence needs it.
struct RecordValues {
    QString userName;
    QString password;
    QString totp;
};

// The steps `sequence` types with `values`: each value one Text step (joined with literal text
// beside it), an empty value none.
QList<Step> resolveSteps(const Sequence& sequence, const RecordValues& values);

// The text of the record's own sequence (its "Auto-Type" field), or defaultSequence(). Throws
// db::Error when the record's fields do not read.
QString sequenceOf(const db::Database& database, const db::RecordId& id);

// The record's current two-factor code, or none with the reason in `why` (it keeps no secret, or
// the secret does not read): through the program's code provider (core/RecordMarks.h).
std::optional<QString> currentTotp(const db::RecordId& id, ui::KeptPhrase* why);

} // namespace autotype
