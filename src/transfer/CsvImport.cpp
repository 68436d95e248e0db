#include "transfer/CsvImport.h"

#include "crypto/Wipe.h"
#include "db/SideTables.h"
#include "twofactor/OtpAuth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <csv.h>
#include <exception>
#include <span>
#include <string>
#include <vector>

namespace transfer {

namespace {
constexpr ui::Phrase kEmpty{"Berkas ini kosong.", "The file is empty."};
constexpr ui::Phrase kUnknownHeader{"Judul kolom berkas ini tidak dikenali:\n%1\n\nFormat CSV yang diterima: %2.",
                                    "The column headings of this file are not known:\n%1\n\nCSV formats taken: %2."};
constexpr ui::Phrase kMisplacedQuote{
    "Baris %1: tanda kutip salah tempat. Kolom yang memuat tanda kutip harus diapit tanda kutip seluruhnya, dengan "
    "tanda kutip di dalamnya ditulis dua kali.",
    "Line %1: a quotation mark out of place. A field that holds quotation marks must be quoted whole, with the marks "
    "inside it doubled."};
constexpr ui::Phrase kUnclosedQuote{"Baris %1: tanda kutip pembuka sebuah kolom tidak pernah ditutup.",
                                    "Line %1: a quotation mark opens a field that is never closed."};
constexpr ui::Phrase kFieldTooLong{
    "Baris %1: sebuah kolom lebih panjang dari 1 MB; mungkin tanda kutipnya tidak ditutup.",
    "Line %1: a field is longer than 1 MB; perhaps its quotation mark is never closed."};
constexpr ui::Phrase kWrongFieldCount{"%1 kolom, padahal judulnya %2 kolom", "%1 fields where the header has %2"};
constexpr ui::Phrase kHeaderAgain{"Baris judul kolom muncul lagi; dilewati", "The header line again; skipped"};
constexpr ui::Phrase kRowsNotJson{"Kolom %1 bukan objek JSON yang dikenali",
                                  "The column %1 is not a JSON object of the known form"};
constexpr ui::Phrase kRowsUnknown{"Kolom %1 memuat \"%2\", yang tidak dikenali",
                                  "The column %1 holds \"%2\", which is not known"};
constexpr ui::Phrase kRowsProblem{"Kolom %1: %2", "The column %1: %2"};
constexpr ui::Phrase kFieldRenamed{"Isian \"%1\" disimpan sebagai \"%2\"", "The field \"%1\" is kept as \"%2\""};
constexpr ui::Phrase kFieldValueTooLong{"Isian \"%1\" tidak diimpor: nilainya lebih dari %2 karakter",
                                        "The field \"%1\" is not imported: its value is longer than %2 characters"};
constexpr ui::Phrase kFieldPastTheBound{
    "Isian \"%1\" dan sesudahnya tidak diimpor: satu data menyimpan paling banyak %2 isian",
    "The field \"%1\" and those after it are not imported: a record keeps at most %2 fields"};
constexpr ui::Phrase kNotALogin{"Bukan data login (jenis \"%1\")", "Not a login (type \"%1\")"};

// What a column of another program's file means here.
enum class Role { Ignored, Title, Url, Uris, Username, Password, Notes, Group, Totp, CustomFields, ItemType };

struct FormatColumn {
    const char* name;
    Role role;
    bool required;
};

struct WebFormat {
    CsvFormat format;
    ui::Phrase name;
    std::span<const FormatColumn> columns;
};

// Columns a newer or older version of a program adds or lacks are optional; a column no version
// writes makes the header unknown, so that a file is never read as the wrong format.
constexpr FormatColumn kBrowserColumns[] = {
    {"name", Role::Title, true},        {"url", Role::Url, true},     {"username", Role::Username, true},
    {"password", Role::Password, true}, {"note", Role::Notes, false},
};
constexpr FormatColumn kFirefoxColumns[] = {
    {"url", Role::Url, true},
    {"username", Role::Username, true},
    {"password", Role::Password, true},
    {"httpRealm", Role::Ignored, false},
    {"formActionOrigin", Role::Ignored, false},
    {"guid", Role::Ignored, false},
    {"timeCreated", Role::Ignored, false},
    {"timeLastUsed", Role::Ignored, false},
    {"timePasswordChanged", Role::Ignored, false},
};
constexpr FormatColumn kSafariColumns[] = {
    {"Title", Role::Title, true},       {"URL", Role::Url, true},      {"Username", Role::Username, true},
    {"Password", Role::Password, true}, {"Notes", Role::Notes, false}, {"OTPAuth", Role::Totp, false},
};
constexpr FormatColumn kKeePassXCColumns[] = {
    {"Group", Role::Group, true},       {"Title", Role::Title, true},   {"Username", Role::Username, true},
    {"Password", Role::Password, true}, {"URL", Role::Url, true},       {"Notes", Role::Notes, true},
    {"TOTP", Role::Totp, false},        {"Icon", Role::Ignored, false}, {"Last Modified", Role::Ignored, false},
    {"Created", Role::Ignored, false},
};
constexpr FormatColumn kBitwardenColumns[] = {
    {"folder", Role::Group, false},
    {"collections", Role::Ignored, false}, // an organisation's export, in place of the folder
    {"favorite", Role::Ignored, false},
    {"type", Role::ItemType, false},
    {"name", Role::Title, true},
    {"notes", Role::Notes, false},
    {"fields", Role::CustomFields, false},
    {"reprompt", Role::Ignored, false},
    {"login_uri", Role::Uris, true},
    {"login_username", Role::Username, true},
    {"login_password", Role::Password, true},
    {"login_totp", Role::Totp, false},
};

constexpr WebFormat kWebFormats[] = {
    {CsvFormat::Browser,
     {"CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi)", "Browser CSV (Chrome, Edge, Brave, Opera, Vivaldi)"},
     kBrowserColumns},
    {CsvFormat::Firefox, {"CSV Firefox", "Firefox CSV"}, kFirefoxColumns},
    {CsvFormat::Safari, {"CSV Safari", "Safari CSV"}, kSafariColumns},
    {CsvFormat::KeePassXC, {"CSV KeePassXC", "KeePassXC CSV"}, kKeePassXCColumns},
    {CsvFormat::Bitwarden, {"CSV Bitwarden", "Bitwarden CSV"}, kBitwardenColumns},
};
constexpr ui::Phrase kKtnName{"CSV ktn (satu berkas per kategori)", "ktn CSV (one file per category)"};

// The formats taken, as one list in each language, for the unknown header's message.
ui::Phrase formatList()
{
    static const std::array<std::string, 2> joined = [] {
        std::array<std::string, 2> lists;
        for (int language = 0; language < 2; ++language) {
            QStringList names;
            for (const WebFormat& f : kWebFormats)
                names << f.name.in(language);
            names << kKtnName.in(language);
            lists[std::size_t(language)] = names.join(QStringLiteral(", ")).toStdString();
        }
        return lists;
    }();
    return {joined[0].c_str(), joined[1].c_str()};
}

// How the fields of a row map onto what the reader hands on: per field, the column of the
// format (or of the category) it is, or -1 for one that is passed over.
struct Layout {
    CsvHeader header;
    const WebFormat* web = nullptr; // null for ktn's own CSV
    std::vector<int> columnOfField;
    std::vector<std::size_t> sides; // ktn's own CSV: the side tables after the category's columns
    std::vector<SideColumn> sideColumns; // and the columns they stand in
};

// Matches the header's names with the columns `nameOf(0 .. count-1)`, without regard to case
// or order; an empty name is a column nobody filled in, passed over. Nothing when a name is not
// one of the columns, or is there twice, or a required column is missing.
template <class NameOf, class Required>
std::optional<std::vector<int>> matchColumns(const QStringList& names, std::size_t count, NameOf nameOf,
                                             Required required)
{
    std::vector<int> columnOfField(std::size_t(names.size()), -1);
    std::vector<bool> seen(count, false);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        std::size_t j = 0;
        while (j < count && names[i].compare(QLatin1String(nameOf(j)), Qt::CaseInsensitive) != 0)
            ++j;
        if (j == count || seen[j])
            return std::nullopt;
        seen[j] = true;
        columnOfField[std::size_t(i)] = int(j);
    }
    for (std::size_t j = 0; j < count; ++j)
        if (!seen[j] && required(j))
            return std::nullopt;
    return columnOfField;
}

std::optional<Layout> matchHeader(const QStringList& names, char delimiter)
{
    for (const WebFormat& format : kWebFormats) {
        const auto columns = format.columns;
        if (auto match = matchColumns(
                names, columns.size(), [&](std::size_t j) { return columns[j].name; },
                [&](std::size_t j) { return columns[j].required; }))
            return Layout{
                {format.format, core::DataCategory::JejaringSosial, delimiter}, &format, std::move(*match), {}, {}};
    }
    for (const core::CategoryDescriptor& d : core::kCategories) {
        // The file may end with the side tables' columns; the category's own are all required.
        std::vector<std::size_t> sides = csvSideTables(d.category);
        std::vector<SideColumn> sideColumns = csvSideColumns(d.category);
        QList<QByteArray> sideNames;
        for (const SideColumn& c : sideColumns)
            sideNames << c.name.toUtf8();
        if (auto match = matchColumns(
                names, d.columns.size() + sideColumns.size(),
                [&](std::size_t j) {
                    return j < d.columns.size() ? d.columns[j].column : sideNames[qsizetype(j - d.columns.size())].constData();
                },
                [&](std::size_t j) { return j < d.columns.size(); }))
            return Layout{{CsvFormat::Ktn, d.category, delimiter},
                          nullptr,
                          std::move(*match),
                          std::move(sides),
                          std::move(sideColumns)};
    }
    return std::nullopt;
}

// A row's kept fields, their bytes one after another: once its buffers have grown to the longest
// row, a row costs no allocation.
class Fields {
public:
    qsizetype size() const { return qsizetype(ends_.size()); }
    QByteArrayView operator[](qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : ends_[std::size_t(i) - 1];
        return QByteArrayView(bytes_).sliced(begin, ends_[std::size_t(i)] - begin);
    }
    void append(const char* text, qsizetype size)
    {
        bytes_.append(text, size);
        ends_.push_back(bytes_.size());
    }
    void clear()
    {
        bytes_.resize(0);
        ends_.clear();
    }

private:
    QByteArray bytes_;
    std::vector<qsizetype> ends_;
};

// One row as libcsv gave it: its first line and its fields, of which only the first
// kMaxKeptFields are kept (a row of a million empty fields is counted, not held).
struct Record {
    qint64 line = 0;
    qsizetype fieldCount = 0;
    Fields fields;
};
constexpr qsizetype kMaxKeptFields = 64;

// libcsv's buffer holds one field; growing it past the limit fails the parse.
void* boundedRealloc(void* block, std::size_t size)
{
    return size > std::size_t(kMaxCsvField) + 4096 ? nullptr : std::realloc(block, size);
}

// The line ends in `text`: a LF, a CR LF or a lone CR each end one line. Outside quoted fields
// they are all LF by now; inside one they are the value's own.
qint64 lineEnds(QByteArrayView text)
{
    qint64 n = text.count('\n');
    for (qsizetype i = text.indexOf('\r'); i >= 0; i = text.indexOf('\r', i + 1))
        n += i + 1 == text.size() || text[i + 1] != '\n';
    return n;
}

int noSpace(unsigned char)
{
    return 0; // spaces around a value are part of it: a password may begin with one
}

// libcsv in strict mode, reporting every line end, so that each row's first line is known: it is
// one more than the line ends before it, which are the empty rows' ends and the rows' ends and
// the line breaks inside quoted fields.
class Parser {
public:
    explicit Parser(char delimiter)
    {
        csv_init(&parser_, CSV_STRICT | CSV_REPALL_NL | CSV_STRICT_FINI);
        csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
        csv_set_space_func(&parser_, noSpace);
        csv_set_realloc_func(&parser_, boundedRealloc);
        csv_set_blk_size(&parser_, 4096);
    }
    ~Parser() { csv_free(&parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    void feed(QByteArrayView text)
    {
        const std::size_t done = csv_parse(&parser_, text.data(), std::size_t(text.size()), onField, onRowEnd, this);
        rethrow();
        if (done < std::size_t(text.size())) {
            const qint64 line = newlinesFed_ + 1 + lineEnds(text.first(qsizetype(done)));
            const bool tooLong = csv_error(&parser_) == CSV_ENOMEM;
            throw ImportError({tooLong ? kFieldTooLong : kMisplacedQuote, {QString::number(line)}});
        }
        newlinesFed_ += lineEnds(text);
    }

    void finish()
    {
        const int result = csv_fini(&parser_, onField, onRowEnd, this);
        rethrow();
        if (result != 0) // an open field began right after the last one that ended
            throw ImportError({kUnclosedQuote, {QString::number(line_)}});
    }

    // The rows ended since the last call; they stay until the next piece is fed.
    std::span<const Record> takeRecords() { return {records_.data(), std::exchange(ended_, 0)}; }

private:
    static void onField(void* data, std::size_t size, void* self) noexcept
    {
        auto* p = static_cast<Parser*>(self);
        try {
            const char* text = static_cast<const char*>(data);
            if (p->current_.fieldCount == 0)
                p->current_.line = p->line_;
            p->line_ += lineEnds(QByteArrayView(text, qsizetype(size)));
            if (p->current_.fieldCount++ < kMaxKeptFields)
                p->current_.fields.append(text, qsizetype(size));
        } catch (...) {
            p->error_ = std::current_exception();
        }
    }

    static void onRowEnd(int c, void* self) noexcept
    {
        auto* p = static_cast<Parser*>(self);
        try {
            if (p->current_.fieldCount > 0) // an empty line is no row
                p->endRow();
            p->line_ += c == '\n';
        } catch (...) {
            p->error_ = std::current_exception();
        }
    }

    // The row read goes to the ended ones, in a record whose buffers a row read earlier grew.
    void endRow()
    {
        if (ended_ == records_.size())
            records_.emplace_back();
        std::swap(records_[ended_++], current_);
        current_.line = 0;
        current_.fieldCount = 0;
        current_.fields.clear();
    }

    void rethrow()
    {
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

    csv_parser parser_{};
    Record current_;
    std::vector<Record> records_; // the first ended_ are the rows ended since the last take
    std::size_t ended_ = 0;
    qint64 line_ = 1;
    qint64 newlinesFed_ = 0;
    std::exception_ptr error_;
};

QStringList headerNames(const Record& header)
{
    QStringList names;
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        QString name = QString::fromUtf8(header.fields[i]).trimmed();
        if (names.isEmpty() && name.startsWith(QChar(0xFEFF))) // a second mark, from a careless converter
            name = name.mid(1).trimmed();
        names << name;
    }
    return names;
}

// The format of `line`, the header: tried with each delimiter, the most frequent in it first.
Layout detectLayout(QByteArrayView line)
{
    std::array<char, 3> delimiters{',', ';', '\t'};
    std::stable_sort(delimiters.begin(), delimiters.end(),
                     [&](char a, char b) { return line.count(a) > line.count(b); });
    for (char delimiter : delimiters) {
        if (line.count(delimiter) == 0)
            break;
        std::vector<Record> records;
        try {
            Parser parser(delimiter);
            parser.feed(line);
            parser.finish();
            const std::span<const Record> taken = parser.takeRecords();
            records.assign(taken.begin(), taken.end());
        } catch (const ImportError&) {
            continue; // not with this delimiter
        }
        if (!records.empty() && records.front().fieldCount == records.front().fields.size())
            if (auto layout = matchHeader(headerNames(records.front()), delimiter))
                return *layout;
    }
    throw ImportError({kUnknownHeader, {QString::fromUtf8(line).left(300), formatList()}});
}

// True when `record` is the header line once more (two exports joined into one file): the same
// names, without regard to case, blanks at their ends or a byte-order mark before the first.
bool sameHeader(const Record& record, const Record& header)
{
    if (record.fieldCount != header.fieldCount || record.fields.size() != header.fields.size())
        return false;
    for (qsizetype i = 0; i < record.fields.size(); ++i) {
        QByteArrayView a = QByteArrayView(record.fields[i]).trimmed();
        QByteArrayView b = QByteArrayView(header.fields[i]).trimmed();
        if (i == 0) {
            if (a.startsWith("\xEF\xBB\xBF"))
                a = a.sliced(3).trimmed();
            if (b.startsWith("\xEF\xBB\xBF"))
                b = b.sliced(3).trimmed();
        }
        if (a.compare(b, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// A field's text exactly: QString::fromUtf8 would drop a U+FEFF at the start of a value (a
// password may begin with one), taking it for a byte-order mark.
QString fieldText(QByteArrayView field)
{
    if (!field.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(field);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(field);
}

// Reads one cell of a side column into the row's values of the tables it carries, as their
// descriptors say (SideTable::Csv::Cell). A cell of rows is one JSON object, each table's rows
// under its tag; one that is no such object, names another member or holds rows that cannot be
// kept gives the row its problem (the first one found), and none of it is kept.
void readSideCells(const Layout& layout, const SideColumn& column, const QString& text, CategoryRow& row,
                   std::optional<ImportMessage>& problem)
{
    std::optional<QJsonObject> object;
    for (std::size_t k : column.tables) {
        const db::SideTable& side = db::sideTables()[layout.sides[k]];
        QString& clear = row.sides[qsizetype(k)];
        switch (side.csv.cell) {
        case db::SideTable::Csv::Cell::TwoFactorSecret: readTwoFactor(text, clear, row.unreadableTwoFactor); break;
        case db::SideTable::Csv::Cell::AsIs: clear = text; break;
        case db::SideTable::Csv::Cell::Rows: {
            if (text.trimmed().isEmpty())
                break;
            if (!object) {
                QJsonParseError error{};
                const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
                if (error.error != QJsonParseError::NoError || !document.isObject()) {
                    problem = ImportMessage{kRowsNotJson, {column.name}};
                    return;
                }
                object = document.object();
                for (auto member = object->constBegin(); member != object->constEnd(); ++member)
                    if (std::none_of(column.tables.begin(), column.tables.end(), [&](std::size_t t) {
                            return db::sideTables()[layout.sides[t]].tag == member.key();
                        })) {
                        problem = ImportMessage{kRowsUnknown, {column.name, member.key().left(64)}};
                        return;
                    }
            }
            const QJsonValue rows = object->value(side.tag);
            if (rows.isUndefined())
                break;
            if (std::optional<platform::KeptPhrase> why = side.csv.rows.problem(rows)) {
                problem = ImportMessage{kRowsProblem, {column.name, *why}};
                return;
            }
            clear = QString::fromUtf8(QJsonDocument(rows.toArray()).toJson(QJsonDocument::Compact));
            break;
        }
        }
    }
}

// Hands on one row of the file, mapped by the header's layout.
void deliver(const Layout& layout, const Record& record, const CsvReceiver& receiver,
             std::optional<ImportMessage> problem = {})
{
    const qsizetype expected = qsizetype(layout.columnOfField.size());
    if (!problem && record.fieldCount != expected)
        problem = ImportMessage{kWrongFieldCount, {QString::number(record.fieldCount), QString::number(expected)}};
    const qsizetype mapped = std::min(record.fields.size(), expected);

    if (!layout.web) {
        CategoryRow row;
        row.values.resize(qsizetype(core::descriptor(layout.header.category).columns.size()));
        row.sides.resize(qsizetype(layout.sides.size()));
        std::optional<ImportMessage> cellProblem;
        for (qsizetype i = 0; i < mapped; ++i) {
            const int column = layout.columnOfField[std::size_t(i)];
            if (column >= row.values.size())
                readSideCells(layout, layout.sideColumns[std::size_t(column - row.values.size())],
                              fieldText(record.fields[i]), row, cellProblem);
            else if (column >= 0)
                row.values[column] = fieldText(record.fields[i]);
        }
        if (cellProblem) // nothing of a row refused is kept, its sides neither
            for (QString& side : row.sides)
                crypto::wipe(side);
        row.line = record.line;
        row.problem = problem ? std::move(problem) : std::move(cellProblem);
        if (receiver.row)
            receiver.row(std::move(row));
        return;
    }

    WebLogin login;
    QString type;
    for (qsizetype i = 0; i < mapped; ++i) {
        const int column = layout.columnOfField[std::size_t(i)];
        if (column < 0)
            continue;
        const QString value = fieldText(record.fields[i]);
        switch (layout.web->columns[std::size_t(column)].role) {
        case Role::Ignored: break;
        case Role::Title: login.title = value; break;
        case Role::Url: login.url = value; break;
        case Role::Username: login.username = value; break;
        case Role::Password: login.password = value; break;
        case Role::Notes: login.notes = value; break;
        case Role::Group: login.group = value; break;
        case Role::ItemType: type = value.trimmed(); break;
        case Role::Totp: readTwoFactor(value, login.twoFactor, login.unreadableTwoFactor); break;
        case Role::Uris: { // several addresses are joined with commas; the first is the login's
            QStringList uris = value.split(u',', Qt::SkipEmptyParts);
            uris.removeIf([](const QString& uri) { return uri.trimmed().isEmpty(); });
            if (!uris.isEmpty())
                login.url = uris.first().trimmed();
            login.notImported += int(std::max<qsizetype>(uris.size() - 1, 0));
            break;
        }
        case Role::CustomFields: // one "name: value" a line, each value clear (the file tells no secret apart)
            for (const QString& line : value.split(u'\n')) {
                if (line.trimmed().isEmpty())
                    continue;
                const qsizetype colon = line.indexOf(u':');
                const QString fieldValue = colon < 0 ? QString() : line.mid(colon + 1);
                addCustomField(login, colon < 0 ? line : line.left(colon),
                               fieldValue.startsWith(u' ') ? fieldValue.mid(1) : fieldValue, false);
            }
            break;
        }
    }
    if (!problem && !type.isEmpty() && type.compare(QLatin1String("login"), Qt::CaseInsensitive) != 0)
        problem = notALogin(type);
    login.line = record.line;
    login.problem = std::move(problem);
    if (receiver.login)
        receiver.login(std::move(login));
}

// Line ends between fields and rows as one "\n": CR LF (Windows) and a lone CR (old Macs). Inside a
// quoted field a line end is part of the value and stays as it is, so that a value comes back
// byte for byte. Every quotation mark opens or closes a quoted field (a doubled one closes and
// opens again); one anywhere else makes libcsv refuse the file anyway. A CR at the end of a
// piece waits for the next one to know whether a LF follows. The text between the marks and CRs
// that matter goes over in runs, found by memchr.
class LineEnds {
public:
    QByteArray unify(QByteArray text, bool atEnd)
    {
        if (!heldCr_ && !text.contains('\r')) {
            quoted_ = quoted_ != (text.count('"') % 2 == 1);
            return text;
        }
        QByteArray out;
        out.reserve(text.size() + 1);
        const char* p = text.constData();
        const char* const end = p + text.size();
        if (heldCr_) {
            out += '\n';
            heldCr_ = false;
            if (p != end && *p == '\n')
                ++p;
        }
        // The next quotation mark and the next CR at or after p; `end` when there is none.
        const char* quote = nullptr;
        const char* cr = nullptr;
        const auto next = [end](const char* from, char c) {
            const void* found = std::memchr(from, c, std::size_t(end - from));
            return found ? static_cast<const char*>(found) : end;
        };
        while (p != end) {
            if (!quote || quote < p)
                quote = next(p, '"');
            if (quoted_) {
                // Up to the closing mark everything, line ends included, is the value's own.
                const char* stop = quote == end ? end : quote + 1;
                out.append(p, stop - p);
                p = stop;
                quoted_ = quote == end;
                continue;
            }
            if (!cr || cr < p)
                cr = next(p, '\r');
            const char* stop = std::min(quote, cr);
            out.append(p, stop - p);
            p = stop;
            if (p == end)
                break;
            if (*p == '"') {
                out += '"';
                quoted_ = true;
                ++p;
            } else if (p + 1 == end) {
                heldCr_ = true;
                ++p;
            } else {
                out += '\n';
                p += p[1] == '\n' ? 2 : 1;
            }
        }
        if (atEnd && heldCr_) {
            out += '\n';
            heldCr_ = false;
        }
        return out;
    }

private:
    bool heldCr_ = false;
    bool quoted_ = false;
};

// The source's text, a piece at a time: decoded, with the line ends between rows made one.
class TextPieces {
public:
    explicit TextPieces(ByteSource& source) : source_(source) {}

    // The next piece of text; an empty one at the end.
    QByteArray next()
    {
        QByteArray text;
        while (text.isEmpty() && !ended_) {
            const QByteArray bytes = source_.next();
            QByteArray decoded;
            ended_ = bytes.isEmpty();
            if (ended_)
                decoder_.finish(decoded);
            else
                decoder_.decode(bytes, decoded);
            text = lineEnds_.unify(std::move(decoded), ended_);
        }
        return text;
    }
    bool ended() const { return ended_; }

private:
    ByteSource& source_;
    TextDecoder decoder_;
    LineEnds lineEnds_;
    bool ended_ = false;
};

// The first line with anything on it, when `text` holds all of it.
std::optional<QByteArrayView> firstLine(QByteArrayView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == '\n')
        ++start;
    const qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        return std::nullopt;
    return text.sliced(start, end - start);
}

// How much is read while looking for the end of the header line.
constexpr qsizetype kMaxHeaderLine = 64 * 1024;
} // namespace

ui::Phrase formatName(CsvFormat format)
{
    for (const WebFormat& f : kWebFormats)
        if (f.format == format)
            return f.name;
    return kKtnName;
}

void readTwoFactor(const QString& text, QString& uri, bool& unreadable)
{
    QString given = text.trimmed();
    if (given.isEmpty())
        return;
    if (given.size() > twofactor::kMaxSecretText) {
        crypto::wipe(given);
        unreadable = true;
        return;
    }
    if (given.startsWith(QLatin1String("key="), Qt::CaseInsensitive)) {
        // An older export's own form: the same parameters under other names.
        const QUrlQuery old(given);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("secret"), old.queryItemValue(QStringLiteral("key")));
        for (const auto& [from, to] : {std::pair{"step", "period"}, {"size", "digits"}, {"otpHashType", "algorithm"}})
            if (old.hasQueryItem(QLatin1String(from)))
                query.addQueryItem(QLatin1String(to), old.queryItemValue(QLatin1String(from)));
        crypto::wipe(given);
        given = QStringLiteral("otpauth://totp/?") + query.toString(QUrl::FullyEncoded);
    }
    const twofactor::ParsedSecret parsed = twofactor::parseSecret(given);
    crypto::wipe(given);
    if (parsed.ok)
        uri = twofactor::otpauthUri(parsed.params, parsed.label, parsed.issuer);
    else
        unreadable = true;
}

std::vector<std::size_t> csvSideTables(core::DataCategory category)
{
    const bool web = core::descriptor(category).group == core::CategoryGroup::AkunWeb;
    std::vector<std::size_t> carried;
    const std::vector<db::SideTable>& sides = db::sideTables();
    for (std::size_t t = 0; t < sides.size(); ++t)
        if (!sides[t].csv.column.isEmpty() && (web || !sides[t].csv.webAccountsOnly))
            carried.push_back(t);
    return carried;
}

std::vector<SideColumn> csvSideColumns(core::DataCategory category)
{
    std::vector<SideColumn> columns;
    const std::vector<std::size_t> carried = csvSideTables(category);
    for (std::size_t k = 0; k < carried.size(); ++k) {
        const QString& name = db::sideTables()[carried[k]].csv.column;
        const auto at =
            std::find_if(columns.begin(), columns.end(), [&](const SideColumn& c) { return c.name == name; });
        if (at == columns.end())
            columns.push_back({name, {k}});
        else
            at->tables.push_back(k);
    }
    return columns;
}

void addCustomField(WebLogin& login, const QString& name, const QString& value, bool secret)
{
    QString kept = name.trimmed();
    if (kept.isEmpty())
        kept = QStringLiteral("Isian");
    kept.truncate(db::kMaxFieldNameLength);
    const auto taken = [&login](const QString& n) {
        return std::any_of(login.fields.begin(), login.fields.end(),
                           [&n](const db::CustomField& f) { return f.name.compare(n, Qt::CaseInsensitive) == 0; });
    };
    const QString given = kept;
    for (int n = 2; taken(kept); ++n) {
        const QString number = QStringLiteral(" (%1)").arg(n);
        kept = given.left(db::kMaxFieldNameLength - number.size()).trimmed() + number;
    }
    const QString trimmed = name.trimmed();
    const QString shown = trimmed.size() > db::kMaxFieldNameLength
                              ? trimmed.left(db::kMaxFieldNameLength) + QStringLiteral("...")
                              : trimmed;
    std::optional<ImportMessage> remark;
    if (login.fields.size() >= db::kMaxFieldsPerRecord)
        remark = ImportMessage{kFieldPastTheBound, {shown, QString::number(db::kMaxFieldsPerRecord)}};
    else if (value.size() > db::kMaxFieldValueLength)
        remark = ImportMessage{kFieldValueTooLong, {shown, QString::number(db::kMaxFieldValueLength)}};
    else if (kept != trimmed)
        remark = ImportMessage{kFieldRenamed, {shown, kept}};
    if (remark && !login.remark)
        login.remark = std::move(remark);
    if (login.fields.size() >= db::kMaxFieldsPerRecord || value.size() > db::kMaxFieldValueLength) {
        ++login.notImported;
        return;
    }
    login.fields.append({kept, value, secret, {}});
}

ImportMessage notALogin(const QString& type)
{
    return {kNotALogin, {type}};
}

void readCsv(ByteSource& source, const CsvReceiver& receiver)
{
    TextPieces pieces(source);
    QByteArray head;
    while (!firstLine(head) && head.size() < kMaxHeaderLine && !pieces.ended())
        head += pieces.next();
    QByteArrayView headerLine = firstLine(head).value_or(head);
    while (headerLine.startsWith('\n'))
        headerLine = headerLine.sliced(1);
    if (headerLine.isEmpty())
        throw ImportError({kEmpty, {}});
    const Layout layout = detectLayout(headerLine);
    if (receiver.header)
        receiver.header(layout.header);

    Parser parser(layout.header.delimiter);
    std::optional<Record> header;
    const auto handOn = [&] {
        for (const Record& record : parser.takeRecords()) {
            if (!header)
                header = record;
            else if (sameHeader(record, *header))
                deliver(layout, record, receiver, ImportMessage{kHeaderAgain, {}});
            else
                deliver(layout, record, receiver);
        }
    };
    parser.feed(head);
    handOn();
    for (QByteArray text = pieces.next(); !text.isEmpty(); text = pieces.next()) {
        parser.feed(text);
        handOn();
    }
    parser.finish();
    handOn();
}

CsvContent readCsv(ByteSource& source)
{
    CsvContent content;
    readCsv(source, {.header = [&](const CsvHeader& header) { content.header = header; },
                     .login = [&](WebLogin&& login) { content.logins.append(std::move(login)); },
                     .row = [&](CategoryRow&& row) { content.rows.append(std::move(row)); }});
    return content;
}

CsvContent readCsvFile(const QString& path)
{
    ImportFile file(path);
    return readCsv(file);
}

} // namespace transfer
