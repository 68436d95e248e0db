#include "export/AccountSummary.h"

#include <QList>
#include <array>

namespace account_export {
namespace {

// The pieces of one summary line, as the typing adds them: its line break (not before the
// first line), its label, " : " and its value. Two values come in pieces of their own: the
// birth (place, day, month, year with their separators) and the web address (scheme, address).
enum class Piece { Break, Label, Separator, Value, Place, Day, Month, Year, Scheme, Address };

struct Element {
    int line; // 1..16
    Piece piece;
    QString text;
};

// Every line break the summary holds, the address's own included, is CR LF.
QString crlf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QList<Element> elementsOf(const AccountView& account)
{
    const core::AccountEntry& e = account.entry;
    const core::EntryCaptions& c = account.captions;
    QList<Element> elements;
    int line = 0;
    const auto start = [&](const QString& label) {
        ++line;
        if (line > 1)
            elements.append({line, Piece::Break, QStringLiteral("\r\n")});
        elements.append({line, Piece::Label, label});
        elements.append({line, Piece::Separator, QStringLiteral(" : ")});
    };
    const auto add = [&](Piece piece, const QString& text) { elements.append({line, piece, crlf(text)}); };
    const auto plain = [&](const QString& label, const QString& value) {
        start(label);
        add(Piece::Value, value);
    };

    plain(c.userName, e.userName);
    plain(c.password, e.password);
    plain(c.confirmation, e.confirmation);
    plain(c.realName, e.realName);
    start(c.birth);
    add(Piece::Place, e.birthPlace);
    add(Piece::Day, QStringLiteral(", ") + e.birthDay);
    add(Piece::Month, QStringLiteral(" - ") + e.birthMonth);
    add(Piece::Year, QStringLiteral(" - ") + e.birthYear);
    plain(c.gender, e.gender);
    plain(c.religion, e.religion);
    plain(c.hobby, e.hobby);
    plain(c.address, e.address);
    plain(c.phone, e.phone);
    plain(c.email, e.email);
    start(c.website);
    add(Piece::Scheme, e.webScheme);
    add(Piece::Address, e.webAddress);
    plain(c.activity, e.activityStatus);
    plain(c.relationship, e.relationshipStatus);
    plain(c.question, e.secretQuestion);
    plain(c.answer, e.secretAnswer);
    return elements;
}

// The ticks at which the box grows, each with the last element it then shows. A tick that
// adds several elements at once names the last of them.
struct Stage {
    int tick;
    int line;
    Piece upTo;
};
constexpr std::array<Stage, 37> kStages = {{
    {3, 1, Piece::Label},       {5, 1, Piece::Separator},   {10, 1, Piece::Value},     {11, 2, Piece::Label},
    {13, 2, Piece::Value},      {17, 3, Piece::Label},      {21, 3, Piece::Separator}, {23, 3, Piece::Value},
    {26, 4, Piece::Label},      {27, 4, Piece::Separator},  {35, 4, Piece::Value},     {42, 5, Piece::Label},
    {45, 5, Piece::Place},      {49, 5, Piece::Day},        {51, 5, Piece::Month},     {55, 5, Piece::Year},
    {58, 6, Piece::Separator},  {59, 6, Piece::Value},      {60, 7, Piece::Label},     {68, 7, Piece::Value},
    {70, 8, Piece::Separator},  {73, 8, Piece::Value},      {74, 9, Piece::Label},     {76, 9, Piece::Separator},
    {77, 9, Piece::Value},      {80, 10, Piece::Separator}, {81, 10, Piece::Value},    {82, 11, Piece::Label},
    {84, 11, Piece::Value},     {86, 12, Piece::Separator}, {88, 12, Piece::Scheme},   {90, 12, Piece::Address},
    {91, 13, Piece::Separator}, {92, 13, Piece::Value},     {93, 14, Piece::Value},    {96, 15, Piece::Value},
    {99, 16, Piece::Value},
}};

} // namespace

QString NewAccountSummary(const AccountView& account)
{
    QString text;
    for (const Element& element : elementsOf(account))
        text += element.text;
    return text;
}

std::optional<QString> summaryAtTick(const AccountView& account, int tick)
{
    for (const Stage& stage : kStages) {
        if (stage.tick != tick)
            continue;
        QString text;
        for (const Element& element : elementsOf(account)) {
            text += element.text;
            if (element.line == stage.line && element.piece == stage.upTo)
                break;
        }
        return text;
    }
    return std::nullopt;
}

} // namespace account_export
