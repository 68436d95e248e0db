/*
 * Parses a typing template such as {USERNAME}{TAB}{PASSWORD}{ENTER} into pieces, then fills in a
 * record's values to get the steps a typist carries out. Parsing sees no values: they enter in
 * resolveSteps as plain text, so a password that holds braces is typed as it stands. Both stages
 * join neighbouring text. Where a record has no template of its own, sequenceOf falls back to the
 * default one.
 */
#include "autotype/Sequence.h"

#include "core/RecordMarks.h"
#include "db/RecordExtras.h"

namespace autotype {

namespace {

constexpr ui::Phrase kUnknown{"Penanda tidak dikenal: %1", "Unknown placeholder: %1"};
constexpr ui::Phrase kUnclosed{"Penanda tidak ditutup dengan \"}\": %1", "Placeholder not closed with \"}\": %1"};
constexpr ui::Phrase kBadDelay{"Jeda harus bilangan bulat milidetik dari 0 sampai %1: %2",
                               "A delay must be a whole number of milliseconds from 0 to %1: %2"};

// Appends text to the last step when it is text too, so neighbouring text types as one step.
void appendText(QList<Step>& steps, const QString& text)
{
    // An empty value leaves no step: {USERNAME}{TAB} without a user name is a single Tab.
    if (text.isEmpty())
        return;
    if (!steps.isEmpty() && steps.last().kind == Step::Kind::Text)
        steps.last().text += text;
    else
        steps.append(Step{Step::Kind::Text, text, 0});
}

// Joins literal text as appendText does, but for pieces: "a{{}b" is read as "a", "{" and "b" and
// ends as one text "a{b". Placeholders for values stay separate, since their text is not known
// yet.
void appendPiece(QList<Piece>& pieces, const Piece& piece)
{
    if (piece.kind == Piece::Kind::Step && piece.step.kind == Step::Kind::Text && !pieces.isEmpty() &&
        pieces.last().kind == Piece::Kind::Step && pieces.last().step.kind == Step::Kind::Text)
        pieces.last().step.text += piece.step.text;
    else
        pieces.append(piece);
}

Piece textPiece(const QString& text)
{
    return Piece{Piece::Kind::Step, Step{Step::Kind::Text, text, 0}};
}

// The piece a placeholder's inside (between its braces) stands for; none when unknown.
std::optional<Piece> placeholder(const QString& inside, const QString& written, ui::KeptPhrase* error)
{
    // Names match in any case: {Tab} is {TAB}. Messages quote the placeholder as it was written.
    const QString name = inside.toUpper();
    if (inside == QLatin1String("{") || inside == QLatin1String("}"))
        return textPiece(inside);
    if (name == QLatin1String("USERNAME"))
        return Piece{Piece::Kind::UserName, {}};
    if (name == QLatin1String("PASSWORD"))
        return Piece{Piece::Kind::Password, {}};
    if (name == QLatin1String("TOTP"))
        return Piece{Piece::Kind::Totp, {}};
    if (name == QLatin1String("TAB"))
        return Piece{Piece::Kind::Step, Step{Step::Kind::Tab, {}, 0}};
    if (name == QLatin1String("ENTER"))
        return Piece{Piece::Kind::Step, Step{Step::Kind::Enter, {}, 0}};
    if (name.startsWith(QLatin1String("DELAY ")) || name == QLatin1String("DELAY")) {
        // Skips "DELAY " with its space. A bare {DELAY} leaves nothing here and so gets the
        // message about delays, not the one about unknown placeholders.
        const QString number = inside.mid(6);
        // Five digits at most keep toInt far from overflow, and only 0 to 9 count: "250" gives
        // 250, while "+5", "1.5" or a second space gives -1 and is refused.
        bool digits = !number.isEmpty() && number.size() <= 5;
        for (QChar c : number)
            digits = digits && c >= u'0' && c <= u'9';
        const int ms = digits ? number.toInt() : -1;
        if (ms < 0 || ms > kMaxDelayMs) {
            if (error)
                *error = ui::KeptPhrase(kBadDelay, {QString::number(kMaxDelayMs), written});
            return std::nullopt;
        }
        return Piece{Piece::Kind::Step, Step{Step::Kind::Delay, {}, ms}};
    }
    if (error)
        *error = ui::KeptPhrase(kUnknown, {written});
    return std::nullopt;
}

} // namespace

QString defaultSequence()
{
    return QStringLiteral("{USERNAME}{TAB}{PASSWORD}{ENTER}");
}

QString sequenceFieldName()
{
    return QStringLiteral("Auto-Type");
}

bool Sequence::needsTotp() const
{
    for (const Piece& p : pieces)
        if (p.kind == Piece::Kind::Totp)
            return true;
    return false;
}

// Goes from brace to brace and stops at the first bad placeholder, returning no partial sequence.
// A "}" outside a placeholder is ordinary text, and an empty text gives a sequence without pieces.
std::optional<Sequence> parseSequence(const QString& text, ui::KeptPhrase* error)
{
    Sequence sequence;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0) {
            appendPiece(sequence.pieces, textPiece(text.mid(i)));
            break;
        }
        if (open > i)
            appendPiece(sequence.pieces, textPiece(text.mid(i, open - i)));
        // "{}}" closes after its second brace; every other placeholder at its first "}".
        qsizetype close = text.indexOf(u'}', open + 1);
        // In "{}}" the first "}" is at 1 and another at 2, so close moves to 2 and the inside is
        // "}". The size check keeps at() within the text when it ends in "{}", which is then an
        // unknown placeholder.
        if (close == open + 1 && open + 2 < text.size() && text.at(open + 2) == u'}')
            close = open + 2;
        if (close < 0) {
            // Quotes at most 20 characters from the open brace, as the rest of the text may be
            // long.
            if (error)
                *error = ui::KeptPhrase(kUnclosed, {text.mid(open, 20)});
            return std::nullopt;
        }
        const std::optional<Piece> piece =
            placeholder(text.mid(open + 1, close - open - 1), text.mid(open, close - open + 1), error);
        if (!piece)
            return std::nullopt;
        appendPiece(sequence.pieces, *piece);
        i = close + 1;
    }
    return sequence;
}

// Values join the text around them: user name "ana" and password "x1" in {USERNAME}{PASSWORD} make
// one step, "anax1". Tabs, Enters and delays are never joined, so two Tabs stay two steps.
QList<Step> resolveSteps(const Sequence& sequence, const RecordValues& values)
{
    QList<Step> steps;
    for (const Piece& p : sequence.pieces) {
        switch (p.kind) {
        case Piece::Kind::UserName: appendText(steps, values.userName); break;
        case Piece::Kind::Password: appendText(steps, values.password); break;
        case Piece::Kind::Totp: appendText(steps, values.totp); break;
        case Piece::Kind::Step:
            if (p.step.kind == Step::Kind::Text)
                appendText(steps, p.step.text);
            else
                steps.append(p.step);
            break;
        }
    }
    return steps;
}

// The first field with the right name and a value that is not blank wins; a blank one is passed
// over. Names are compared trimmed and in any case, but the value is returned untrimmed, so spaces
// around it are typed too.
QString sequenceOf(const db::Database& database, const db::RecordId& id)
{
    for (const db::CustomField& field : db::customFields(database, id))
        if (field.name.trimmed().compare(sequenceFieldName(), Qt::CaseInsensitive) == 0 &&
            !field.value.trimmed().isEmpty())
            return field.value;
    return defaultSequence();
}

std::optional<QString> currentTotp(const db::RecordId& id, ui::KeptPhrase* why)
{
    const core::RecordCode code = core::recordCode(id);
    switch (code.state) {
    case core::RecordCode::State::Ready: return code.code;
    case core::RecordCode::State::Unreadable:
        if (why)
            *why = ui::KeptPhrase(code.refusal);
        return std::nullopt;
    // Leaves the switch for the message below, which tells a record without a secret from one
    // whose secret cannot be read.
    case core::RecordCode::State::None: break;
    }
    if (why)
        *why = ui::KeptPhrase(ui::Phrase{"Data ini tidak menyimpan rahasia 2FA untuk {TOTP}.",
                                         "This record keeps no two-factor secret for {TOTP}."});
    return std::nullopt;
}

} // namespace autotype
