#include "transfer/VCard.h"

#include "core/CategoryDescriptor.h"
#include "core/StoredDate.h"
#include "platform/PhraseNames.h"
#include "transfer/ImportText.h"

#include <QByteArray>
#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace transfer {
namespace {

constexpr ui::Phrase kProblemTexts[] = {
    {"Berkas ini tidak berisi vCard (tidak ada baris BEGIN:VCARD).", "The file holds no vCard (no BEGIN:VCARD line)."},
    {"Baris %1 berada di luar kartu dan dilewati.", "Line %1 is outside any card and was skipped."},
    {"Kartu pada baris %1 tidak diakhiri END:VCARD.", "The card at line %1 has no END:VCARD."},
    {"Baris %1 bukan data vCard (tidak ada \":\"), jadi kartu ini tidak diimpor.",
     "Line %1 is not vCard data (no \":\"), so the card is not imported."},
    {"Isi baris %1 terlalu panjang, jadi kartu ini tidak diimpor.",
     "The value on line %1 is too long, so the card is not imported."},
    {"Kartu pada baris %1 tidak memiliki nama (FN atau N).", "The card at line %1 has no name (FN or N)."},
    {"Tanggal lahir \"%2\" pada baris %1 bukan tanggal yang dapat dibaca; data ulang tahun tidak dibuat.",
     "The birthday \"%2\" on line %1 is not a date that can be read; no birthday record is made."},
    {"Tanggal lahir \"%2\" pada baris %1 tidak berisi tahun, padahal data ulang tahun memerlukannya; data ulang "
     "tahun tidak dibuat.",
     "The birthday \"%2\" on line %1 has no year, which a birthday record needs; no birthday record is made."},
    {"Set karakter \"%2\" pada baris %1 tidak dikenal; dibaca sebagai UTF-8.",
     "The character set \"%2\" on line %1 is unknown; it was read as UTF-8."},
    {"Isi baris %1 bukan teks %2 yang sah.", "The value on line %1 is not valid %2 text."},
    {"... dan %2 masalah lain sejak baris %1.", "... and %2 more problems from line %1 on."},
};
static_assert(std::size(kProblemTexts) == std::size_t(VCardProblemKind::MoreProblems) + 1, "one text per problem kind");

// A detail taken from the file is shown, not trusted: short and on one line.
QString shownDetail(const QString& detail)
{
    constexpr int kShown = 40;
    QString shown = detail.left(kShown);
    for (QChar& c : shown)
        if (c.unicode() < 0x20)
            c = u' ';
    return detail.size() > kShown ? shown + QStringLiteral("...") : shown;
}

void addProblem(std::vector<VCardProblem>& problems, VCardProblemKind kind, int line, const QString& detail = {})
{
    if (problems.size() < std::size_t(kVCardProblemLimit)) {
        problems.push_back({kind, line, detail});
    } else if (problems.back().kind != VCardProblemKind::MoreProblems) {
        problems.push_back({VCardProblemKind::MoreProblems, line, QStringLiteral("1")});
    } else {
        problems.back().detail = QString::number(problems.back().detail.toInt() + 1);
    }
}

// ---- lines ----

// The text's physical lines, ended by CR LF, LF or a lone CR, read one at a time.
class Lines {
public:
    explicit Lines(QStringView text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The next line without its line end; number() is its 1-based number.
    QStringView peek()
    {
        if (end_ < 0) {
            end_ = pos_;
            while (end_ < text_.size() && text_[end_] != u'\n' && text_[end_] != u'\r')
                ++end_;
        }
        return text_.sliced(pos_, end_ - pos_);
    }
    int number() const { return number_; }
    void take()
    {
        peek();
        pos_ = end_;
        if (end_ < text_.size()) {
            ++pos_;
            if (text_[end_] == u'\r' && pos_ < text_.size() && text_[pos_] == u'\n')
                ++pos_;
        }
        end_ = -1;
        ++number_;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
    qsizetype end_ = -1;
    int number_ = 1;
};

bool isCardBoundary(QStringView line)
{
    const QStringView t = line.trimmed();
    return t.compare(u"BEGIN:VCARD", Qt::CaseInsensitive) == 0 || t.compare(u"END:VCARD", Qt::CaseInsensitive) == 0;
}

// The first ":" outside double quotes (parameter values of 4.0 may hold one), or the first at
// all when the quotes do not close.
qsizetype valueColon(QStringView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u':' && !quoted)
            return i;
    }
    return line.indexOf(u':');
}

// Splits at `separator` outside double quotes.
QList<QStringView> splitOutsideQuotes(QStringView text, QChar separator)
{
    QList<QStringView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.sliced(start));
    return parts;
}

// ---- properties ----

struct Parameters {
    QStringList types; // lower case: "cell", "home", "pref"...
    QString encoding;  // upper case: "QUOTED-PRINTABLE", "B", "BASE64"
    QString charset;
    QString omitYear; // the year that stands for "no year" in a birthday
};

bool isEncodingName(const QString& upper)
{
    return upper == u"QUOTED-PRINTABLE" || upper == u"BASE64" || upper == u"B" || upper == u"8BIT" || upper == u"7BIT";
}

// `header` is what stands before the value: [group "."] name *(";" parameter).
Parameters parameters(QStringView header)
{
    Parameters p;
    const QList<QStringView> parts = splitOutsideQuotes(header, u';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringView part = parts[i].trimmed();
        const qsizetype equals = part.indexOf(u'=');
        QString value = (equals < 0 ? part : part.sliced(equals + 1)).toString();
        value.remove(u'"');
        if (equals < 0) {
            // 2.1 writes bare types ("TEL;CELL;HOME") and bare encodings.
            if (isEncodingName(value.toUpper()))
                p.encoding = value.toUpper();
            else
                p.types.append(value.toLower());
            continue;
        }
        const QString key = part.first(equals).trimmed().toString().toUpper();
        if (key == u"TYPE") {
            for (const QString& t : value.split(u',', Qt::SkipEmptyParts))
                p.types.append(t.trimmed().toLower());
        } else if (key == u"ENCODING") {
            p.encoding = value.trimmed().toUpper();
        } else if (key == u"CHARSET") {
            p.charset = value.trimmed();
        } else if (key == u"X-APPLE-OMIT-YEAR") {
            p.omitYear = value.trimmed();
        }
    }
    return p;
}

bool isQuotedPrintable(QStringView line)
{
    const qsizetype colon = valueColon(line);
    return colon >= 0 && parameters(line.first(colon)).encoding == u"QUOTED-PRINTABLE";
}

// One property as the text gives it: its physical lines unfolded into one, at most
// kVCardLineLimit characters of it kept.
struct RawProperty {
    int line = 0;
    QString text;
    bool cut = false;

    void append(QStringView piece)
    {
        if (cut)
            return;
        const qsizetype room = kVCardLineLimit - text.size();
        if (piece.size() > room) {
            text += piece.first(room);
            cut = true;
        } else {
            text += piece;
        }
    }
};

// Reads the next property: a line and the lines that continue it, either folded (a line that
// starts with a space or tab) or, in a quoted-printable value, after a soft line break (a line
// that ends with "="). A fold's first blank is removed, except in 2.1, where it is part of the
// text. A card's boundary never continues a value.
RawProperty readProperty(Lines& lines, bool keepFoldBlank)
{
    RawProperty p;
    p.line = lines.number();
    p.append(lines.peek());
    bool softBreak = lines.peek().endsWith(u'=');
    std::optional<bool> quotedPrintable;
    lines.take();
    while (!lines.atEnd()) {
        const QStringView next = lines.peek();
        if (softBreak && !quotedPrintable)
            quotedPrintable = isQuotedPrintable(p.text);
        if (softBreak && *quotedPrintable && !isCardBoundary(next)) {
            // The line after a soft break is the value's own text, a leading blank included.
            if (!p.cut && p.text.endsWith(u'='))
                p.text.chop(1);
            p.append(next);
        } else if (!next.isEmpty() && (next[0] == u' ' || next[0] == u'\t')) {
            p.append(keepFoldBlank ? next : next.sliced(1));
        } else {
            break;
        }
        softBreak = next.endsWith(u'=');
        lines.take();
    }
    return p;
}

// A property split into its name (upper case, without its group), parameters and value.
struct Property {
    QString name;
    QStringView header;
    QStringView value;
};

std::optional<Property> split(const RawProperty& raw)
{
    const QStringView line(raw.text);
    const qsizetype colon = valueColon(line);
    if (colon < 0)
        return std::nullopt;
    Property p;
    p.header = line.first(colon);
    const qsizetype semicolon = p.header.indexOf(u';');
    QStringView name = semicolon < 0 ? p.header : p.header.first(semicolon);
    name = name.sliced(name.lastIndexOf(u'.') + 1); // "item1.EMAIL"
    p.name = name.trimmed().toString().toUpper();
    p.value = line.sliced(colon + 1);
    return p;
}

// ---- values ----

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// A decoder of `charset` that reports a character cut at the end of its input instead of keeping
// it for more input that never comes; UTF-8 (with the problem said) when the name is unknown.
QStringDecoder decoderOf(const QString& charset, int line, std::vector<VCardProblem>& problems)
{
    const QString name = charset.isEmpty() ? QStringLiteral("UTF-8") : charset;
    QStringDecoder decoder(name.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (decoder.isValid())
        return decoder;
    addProblem(problems, VCardProblemKind::UnknownCharset, line, shownDetail(name));
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
}

// Quoted-printable text: its encoded bytes decoded in the value's character set. A character the
// file already held as text (a writer that did not encode it) stays as it is, an emoji included.
QString fromQuotedPrintable(QStringView value, QStringDecoder& decoder)
{
    QString text;
    QByteArray bytes;
    const auto flush = [&] {
        text += decoder.decode(bytes);
        bytes.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
            bytes.append(char(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2])));
            i += 2;
        } else if (c.unicode() < 0x80) {
            bytes.append(char(c.unicode()));
        } else {
            flush();
            text += c;
        }
    }
    flush();
    return text;
}

// The value as text: quoted-printable and base64 values are decoded in their character set;
// any other value is already text (the file was decoded as a whole).
QString decodedValue(const Property& p, const Parameters& params, int line, std::vector<VCardProblem>& problems)
{
    const bool quotedPrintable = params.encoding == u"QUOTED-PRINTABLE";
    if (!quotedPrintable && params.encoding != u"B" && params.encoding != u"BASE64")
        return p.value.toString();
    QStringDecoder decoder = decoderOf(params.charset, line, problems);
    QString text;
    if (quotedPrintable) {
        text = fromQuotedPrintable(p.value, decoder);
    } else {
        auto decoded = QByteArray::fromBase64Encoding(p.value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            addProblem(problems, VCardProblemKind::BadEncoding, line, QStringLiteral("base64"));
            return {};
        }
        text = decoder.decode(*decoded);
    }
    // A malformed or cut character is said, never dropped or guessed at.
    if (decoder.hasError())
        addProblem(problems, VCardProblemKind::BadEncoding, line, shownDetail(QString::fromLatin1(decoder.name())));
    return text;
}

// A value's components (split at ";" when `structured`), each a list (split at "," when
// `lists`), with the escapes resolved: "\n" is a line break, "\," "\;" "\\" and the "\:" some
// writers put into addresses stand for themselves; any other backslash is text.
std::vector<QStringList> components(QStringView value, bool structured, bool lists)
{
    std::vector<QStringList> out(1, QStringList(QString()));
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar e = value[++i];
            if (e == u'n' || e == u'N')
                out.back().back() += u'\n';
            else if (e == u',' || e == u';' || e == u'\\' || e == u':')
                out.back().back() += e;
            else
                out.back().back() += QStringView(value.sliced(i - 1, 2));
        } else if (c == u';' && structured) {
            out.emplace_back(QStringList(QString()));
        } else if (c == u',' && lists) {
            out.back().append(QString());
        } else {
            out.back().back() += c;
        }
    }
    return out;
}

QString unescaped(QStringView value)
{
    return components(value, false, false).front().front().trimmed();
}

// The list values of one component joined with `glue`, line breaks included.
QString joined(const std::vector<QStringList>& parts, std::size_t index, const QString& glue)
{
    if (index >= parts.size())
        return {};
    QStringList kept;
    for (const QString& v : parts[index]) {
        QString t = v.trimmed();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        for (const QString& piece : t.split(u'\n', Qt::SkipEmptyParts))
            if (!piece.trimmed().isEmpty())
                kept.append(piece.trimmed());
    }
    return kept.join(glue);
}

QString joinedNonEmpty(std::initializer_list<QString> parts, const QString& glue)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty())
            kept.append(p);
    return kept.join(glue);
}

std::optional<VCardBirthday> parseBirthday(QStringView value, const QString& omitYear)
{
    QString text = value.trimmed().toString();
    if (const qsizetype t = text.indexOf(u'T', 0, Qt::CaseInsensitive); t >= 0)
        text.truncate(t); // a date-time: the day is enough
    static const QRegularExpression withYear(QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})$"));
    static const QRegularExpression withoutYear(QStringLiteral("^--(\\d{2})-?(\\d{2})$"));
    VCardBirthday b;
    if (const auto m = withYear.match(text); m.hasMatch()) {
        const QString year = m.captured(1);
        // A year of 0, or the year a writer names as standing for none, is no year.
        if (year.toInt() != 0 && year != omitYear)
            b.year = year.toInt();
        b.month = m.captured(2).toInt();
        b.day = m.captured(3).toInt();
    } else if (const auto n = withoutYear.match(text); n.hasMatch()) {
        b.month = n.captured(1).toInt();
        b.day = n.captured(2).toInt();
    } else {
        return std::nullopt;
    }
    if (!QDate(b.year.value_or(2000), b.month, b.day).isValid()) // 2000 has a 29 February
        return std::nullopt;
    return b;
}

// ---- cards ----

// A card being read: the contact, and what decides which of several values it keeps.
struct CardReader {
    VCardContact contact;
    QString nameFromN;
    QString untypedPhone;
    bool homeAddress = false;
    bool version21 = false;

    // A value the card gives that the contact has no room for.
    void leaveOut() { ++contact.notImported; }

    void finish()
    {
        if (contact.name.isEmpty())
            contact.name = nameFromN;
        if (contact.name.isEmpty())
            addProblem(contact.problems, VCardProblemKind::NoName, contact.line);
        if (contact.cell.isEmpty())
            contact.cell = untypedPhone;
        else if (!untypedPhone.isEmpty())
            leaveOut();
    }
};

struct Context {
    const Parameters& params;
    QString value; // decoded, escapes not yet resolved
    int line;
};

// Keeps `value` in `field` when the field is still empty; a second value is left out.
void keepFirst(CardReader& r, QString& field, const QString& value)
{
    if (value.isEmpty())
        return;
    if (field.isEmpty())
        field = value;
    else
        r.leaveOut();
}

void takeVersion(CardReader& r, const Context& c)
{
    r.contact.version = c.value.trimmed();
    r.version21 = r.contact.version == u"2.1";
}

// FN and N both give the name: the second one tells nothing new.
void takeFullName(CardReader& r, const Context& c)
{
    if (r.contact.name.isEmpty())
        r.contact.name = joined(components(c.value, false, false), 0, QStringLiteral(" "));
}

void takeName(CardReader& r, const Context& c)
{
    if (!r.nameFromN.isEmpty())
        return;
    // family; given; additional; prefixes; suffixes
    const auto n = components(c.value, true, !r.version21);
    const QString space = QStringLiteral(" ");
    r.nameFromN = joinedNonEmpty(
        {joined(n, 3, space), joined(n, 1, space), joined(n, 2, space), joined(n, 0, space), joined(n, 4, space)},
        space);
}

void takeNickname(CardReader& r, const Context& c)
{
    keepFirst(r, r.contact.nickname, joined(components(c.value, false, !r.version21), 0, QStringLiteral(", ")));
}

void takeOrganization(CardReader& r, const Context& c)
{
    // organisation; units
    const auto parts = components(c.value, true, false);
    QStringList names;
    for (std::size_t i = 0; i < parts.size(); ++i)
        names << joined(parts, i, QStringLiteral(" "));
    names.removeAll(QString());
    keepFirst(r, r.contact.organization, names.join(QStringLiteral(", ")));
}

void takePhone(CardReader& r, const Context& c)
{
    QString number = unescaped(c.value);
    if (number.startsWith(u"tel:", Qt::CaseInsensitive))
        number = number.sliced(4).trimmed();
    if (number.isEmpty())
        return;
    const auto is = [&](QStringView type) { return c.params.types.contains(type); };
    if (is(u"fax")) {
        keepFirst(r, r.contact.fax, number);
        return;
    }
    // A number of several kinds fills the first of its kinds still empty.
    const std::pair<bool, QString VCardContact::*> kinds[] = {
        {is(u"cell") || is(u"mobile") || is(u"iphone"), &VCardContact::cell},
        {is(u"home"), &VCardContact::home},
        {is(u"work"), &VCardContact::work},
    };
    bool typed = false;
    for (const auto& [isKind, field] : kinds) {
        typed = typed || isKind;
        if (isKind && (r.contact.*field).isEmpty()) {
            r.contact.*field = number;
            return;
        }
    }
    if (!typed && r.untypedPhone.isEmpty())
        r.untypedPhone = number;
    else
        r.leaveOut();
}

void takeEmail(CardReader& r, const Context& c)
{
    keepFirst(r, r.contact.email, unescaped(c.value));
}

void takeUrl(CardReader& r, const Context& c)
{
    keepFirst(r, r.contact.url, unescaped(c.value));
}

void takeAddress(CardReader& r, const Context& c)
{
    // post office box; extended address; street; locality; region; postal code; country
    const auto a = components(c.value, true, !r.version21);
    const QString comma = QStringLiteral(", ");
    const QString line = joinedNonEmpty({joined(a, 2, comma), joined(a, 1, comma), joined(a, 0, comma),
                                         joined(a, 3, comma), joined(a, 4, comma), joined(a, 6, comma)},
                                        comma);
    if (line.isEmpty() && joined(a, 5, comma).isEmpty())
        return;
    // The home address, or else the first: the one not kept is left out.
    const bool home = c.params.types.contains(u"home");
    const bool had = !r.contact.address.isEmpty() || !r.contact.postalCode.isEmpty();
    if (had)
        r.leaveOut();
    if (had && (r.homeAddress || !home))
        return;
    r.contact.address = line;
    r.contact.postalCode = joined(a, 5, comma);
    r.homeAddress = home;
}

void takeNote(CardReader& r, const Context& c)
{
    keepFirst(r, r.contact.note, unescaped(c.value));
}

void takeBirthday(CardReader& r, const Context& c)
{
    const QString text = unescaped(c.value);
    if (r.contact.birthday) {
        if (!text.isEmpty())
            r.leaveOut();
        return;
    }
    r.contact.birthday = parseBirthday(text, c.params.omitYear);
    if (!r.contact.birthday)
        addProblem(r.contact.problems, VCardProblemKind::BadBirthday, c.line, shownDetail(text));
    else if (!r.contact.birthday->year)
        addProblem(r.contact.problems, VCardProblemKind::NoBirthYear, c.line, shownDetail(text));
}

// The properties a card keeps; every other one is read past without being decoded.
constexpr std::pair<const char16_t*, void (*)(CardReader&, const Context&)> kKeptProperties[] = {
    {u"VERSION", takeVersion},  {u"FN", takeFullName}, {u"N", takeName},        {u"NICKNAME", takeNickname},
    {u"ORG", takeOrganization}, {u"TEL", takePhone},   {u"EMAIL", takeEmail},   {u"URL", takeUrl},
    {u"ADR", takeAddress},      {u"NOTE", takeNote},   {u"BDAY", takeBirthday},
};

// What a card holds about itself rather than the person: passed over without being counted as
// left out. Any other property (a picture, a title, a role, an anniversary, an instant-messaging
// address, a writer's own X- property...) is counted.
constexpr const char16_t* kAboutTheCard[] = {
    u"PRODID",    u"REV",     u"UID",     u"KIND",        u"CLIENTPIDMAP",
    u"SOURCE",    u"NAME",    u"PROFILE", u"SORT-STRING",
    u"LABEL", // the address again, as a label
    u"X-ABLABEL", u"X-ABADR", u"X-ABUID", u"X-ABSHOWAS",
};

void take(CardReader& r, const RawProperty& raw, const Property& p)
{
    for (const auto& [name, handler] : kKeptProperties) {
        if (p.name != QStringView(name))
            continue;
        if (raw.cut)
            addProblem(r.contact.problems, VCardProblemKind::TooLong, raw.line);
        const Parameters params = parameters(p.header);
        const Context context{params, decodedValue(p, params, raw.line, r.contact.problems), raw.line};
        handler(r, context);
        return;
    }
    if (std::none_of(std::begin(kAboutTheCard), std::end(kAboutTheCard),
                     [&](const char16_t* name) { return p.name == QStringView(name); }))
        r.leaveOut();
}

bool isComponent(const Property& p, QStringView name, QStringView component)
{
    return p.name == name && p.value.trimmed().compare(component, Qt::CaseInsensitive) == 0;
}

// ---- rows ----

using Field = QString (*)(const VCardContact&);

QStringList rowOf(core::DataCategory category, std::span<const std::pair<const char*, Field>> fields,
                  const VCardContact& card)
{
    QStringList row;
    for (const core::TableColumn& column : core::descriptor(category).columns) {
        QString value;
        for (const auto& [name, field] : fields)
            if (qstrcmp(name, column.column) == 0)
                value = field(card);
        row.append(singleLineValue(value));
    }
    return row;
}

constexpr std::pair<const char*, Field> kAddressBookFields[] = {
    {"Nama_Kontak", [](const VCardContact& c) { return c.name; }},
    {"Nama_Panggilan", [](const VCardContact& c) { return c.nickname; }},
    {"Nomor_Telepon_Pribadi", [](const VCardContact& c) { return c.cell; }},
    {"Nomor_Telepon_Rumah", [](const VCardContact& c) { return c.home; }},
    {"Nomor_Telepon_Kantor", [](const VCardContact& c) { return c.work; }},
    {"Fax", [](const VCardContact& c) { return c.fax; }},
    {"Alamat_EMail", [](const VCardContact& c) { return c.email; }},
    {"Website", [](const VCardContact& c) { return c.url; }},
    {"ZIP_Postal_Code", [](const VCardContact& c) { return c.postalCode; }},
    {"Alamat_Rumah", [](const VCardContact& c) { return c.address; }},
    {"Keterangan",
     [](const VCardContact& c) {
         // The organisation first, in brackets as an imported login's folder is.
         const QString organization =
             c.organization.isEmpty() ? QString() : QLatin1Char('[') + c.organization + QLatin1Char(']');
         return joinedNonEmpty({organization, c.note}, QStringLiteral(" "));
     }},
};

constexpr std::pair<const char*, Field> kBirthdayFields[] = {
    {"Nama", [](const VCardContact& c) { return c.name; }},
    {"TTL",
     [](const VCardContact& c) {
         return core::StoredDate::text(c.birthday->day, c.birthday->month, *c.birthday->year);
     }},
};

} // namespace

QString VCardProblem::text(int language) const
{
    // Replaced in this order, a detail from the file is never read for a place holder itself.
    QString text = kProblemTexts[std::size_t(kind)].in(language);
    text.replace(QStringLiteral("%1"), QString::number(line));
    return text.replace(QStringLiteral("%2"), detail);
}

QString vCardText(QByteArrayView bytes)
{
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (utf16 || std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromUtf8(decodeToUtf8(bytes));
    // A line end and a blank that stand inside a UTF-8 character: the character's bytes that
    // follow the blank go before the line end, so that the lines stay as many (a problem keeps
    // its line number) and the fold still unfolds. A character cut by two folds in a row is
    // completed where it began.
    const auto isContinuation = [](char c) { return (uchar(c) & 0xC0) == 0x80; };
    QByteArray joined;
    joined.reserve(bytes.size());
    qsizetype pendingAt = -1; // where a character a fold left unfinished ends in `joined`
    int missing = 0;          // and how many bytes it still lacks
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            joined += c;
            pendingAt = -1;
            ++i;
            continue;
        }
        const qsizetype lineEnd = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        const qsizetype blank = i + lineEnd;
        if (blank >= bytes.size() || (bytes[blank] != ' ' && bytes[blank] != '\t')) {
            joined += bytes.sliced(i, lineEnd);
            pendingAt = -1;
            i = blank;
            continue;
        }
        qsizetype at = pendingAt;
        int lacks = missing;
        if (at < 0) {
            // How many bytes the last character before the line end still lacks.
            at = joined.size();
            qsizetype lead = at - 1;
            int seen = 0;
            while (lead >= 0 && seen < 3 && isContinuation(joined[lead]))
                --lead, ++seen;
            const uchar first = lead >= 0 ? uchar(joined[lead]) : 0;
            lacks = (first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1) - 1 - seen;
        }
        joined += bytes.sliced(i, lineEnd + 1);
        i = blank + 1;
        qsizetype moved = 0;
        while (moved < lacks && i < bytes.size() && isContinuation(bytes[i]))
            joined.insert(at + moved++, bytes[i++]);
        const bool foldFollows = i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n');
        pendingAt = moved > 0 && moved < lacks && foldFollows ? at + moved : -1;
        missing = int(lacks - moved);
    }
    return QString::fromUtf8(decodeToUtf8(joined));
}

VCardFile readVCards(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    VCardFile file;
    Lines lines(text);
    std::optional<CardReader> card;
    const auto close = [&] {
        card->finish();
        file.cards.push_back(std::move(card->contact));
        card.reset();
    };
    while (!lines.atEnd()) {
        if (lines.peek().trimmed().isEmpty()) {
            lines.take();
            continue;
        }
        const RawProperty raw = readProperty(lines, card && card->version21);
        const std::optional<Property> property = split(raw);
        if (property && isComponent(*property, u"BEGIN", u"VCARD")) {
            if (card) {
                addProblem(card->contact.problems, VCardProblemKind::NoEnd, card->contact.line);
                close();
            }
            card.emplace();
            card->contact.line = raw.line;
        } else if (!card) {
            addProblem(file.problems, VCardProblemKind::StrayLine, raw.line);
        } else if (!property) {
            addProblem(card->contact.problems, raw.cut ? VCardProblemKind::TooLong : VCardProblemKind::NotAProperty,
                       raw.line);
        } else if (isComponent(*property, u"END", u"VCARD")) {
            close();
        } else {
            take(*card, raw, *property);
        }
    }
    if (card) {
        addProblem(card->contact.problems, VCardProblemKind::NoEnd, card->contact.line);
        close();
    }
    if (file.cards.empty())
        file.problems = {{VCardProblemKind::NoCards, 0, {}}};
    return file;
}

QStringList addressBookRow(const VCardContact& card)
{
    return rowOf(core::DataCategory::BukuAlamat, kAddressBookFields, card);
}

std::optional<QStringList> birthdayRow(const VCardContact& card)
{
    if (!card.birthday || !card.birthday->year)
        return std::nullopt;
    return rowOf(core::DataCategory::UlangTahun, kBirthdayFields, card);
}

} // namespace transfer
