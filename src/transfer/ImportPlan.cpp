#include "transfer/ImportPlan.h"

#include "core/ActivityHistory.h"
#include "core/SameRecord.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "db/RecordExtras.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/SideTables.h"
#include "db/TwoFactor.h"
#include "transfer/CsvImport.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <sodium.h>

namespace transfer {

namespace {
using core::DataCategory;

constexpr ui::Phrase kTooLong{"%1 lebih dari 254 karakter", "%1 is longer than 254 characters"};
constexpr ui::Phrase kNothing{"Tanpa nama, nama pengguna maupun password", "No name, user name or password"};
constexpr ui::Phrase kAsIs{"%1", "%1"};
constexpr ui::Phrase kHistory{"Impor %1 data ke %2", "Imported %1 records into %2"};

constexpr int kMaxReasons = 50;

const QRegularExpression& emailPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return pattern;
}

// The address as a link: a bare "example.com/login" is read as the person would type it.
QUrl linkOf(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::TolerantMode);
    if (url.host().isEmpty())
        url = QUrl::fromUserInput(trimmed);
    return url;
}

bool isFtpAddress(QStringView address)
{
    const QStringView a = address.trimmed();
    return a.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive) ||
           a.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
}

bool isWebCategory(DataCategory category)
{
    return core::descriptor(category).group == core::CategoryGroup::AkunWeb;
}

// A key's hash, keyed afresh in each run of the program so that no file can be made to collide.
quint64 hashKey(QStringView key)
{
    static const std::array<unsigned char, crypto_shorthash_KEYBYTES> secret = [] {
        std::array<unsigned char, crypto_shorthash_KEYBYTES> bytes{};
        randombytes_buf(bytes.data(), bytes.size());
        return bytes;
    }();
    quint64 hash = 0;
    crypto_shorthash(reinterpret_cast<unsigned char*>(&hash), reinterpret_cast<const unsigned char*>(key.utf16()),
                     quint64(key.size()) * sizeof(char16_t), secret.data());
    return hash;
}

// A character a single-line box turns into a blank (a control character) or trims (any blank).
bool blankInOneLine(char16_t c)
{
    return c < 0x20 || c == 0x7f || QChar::isSpace(c);
}

// Appends `value` as singleLineValue() makes it, without a string of its own on the way.
void appendSingleLine(QString& out, QStringView value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && blankInOneLine(value[begin].unicode()))
        ++begin;
    while (end > begin && blankInOneLine(value[end - 1].unicode()))
        --end;
    if (begin == end) {
        out += QLatin1Char('-');
        return;
    }
    qsizetype run = begin;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = value[i].unicode();
        if (c >= 0x20 && c != 0x7f)
            continue;
        out += value.sliced(run, i - run);
        out += QLatin1Char(' ');
        if (c == u'\r' && i + 1 < end && value[i + 1] == u'\n')
            ++i; // a CR LF is one line break
        run = i + 1;
    }
    out += value.sliced(run, end - run);
}

} // namespace

namespace {

// The category a login goes to by default: FTP for an ftp:// or sftp:// address, else `target`.
DataCategory defaultCategory(QStringView url, DataCategory target)
{
    return isFtpAddress(url) ? DataCategory::FTP : target;
}

// What a web category's column holds of a login.
enum class WebColumn : quint8 { Name, Username, Password, Email, Url, Server, Port, Description, Filler };

const std::vector<WebColumn>& webColumnsOf(DataCategory category)
{
    static const std::array<std::vector<WebColumn>, core::kCategoryCount> all = [] {
        std::array<std::vector<WebColumn>, core::kCategoryCount> tables;
        for (std::size_t c = 0; c < core::kCategoryCount; ++c) {
            const auto& columns = core::descriptor(DataCategory(c)).columns;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const QLatin1StringView column(columns[i].column);
                WebColumn kind = WebColumn::Filler;
                if (i == 0)
                    kind = WebColumn::Name;
                else if (column == QLatin1String("Nama_Pengguna"))
                    kind = WebColumn::Username;
                else if (column == QLatin1String("Password"))
                    kind = WebColumn::Password;
                else if (column == QLatin1String("Alamat_Email") || column == QLatin1String("E_Mail"))
                    kind = WebColumn::Email;
                else if (column == QLatin1String("URL"))
                    kind = WebColumn::Url;
                else if (column == QLatin1String("Nama_Server"))
                    kind = WebColumn::Server;
                else if (column == QLatin1String("Port"))
                    kind = WebColumn::Port;
                else if (column == QLatin1String("Keterangan"))
                    kind = WebColumn::Description;
                tables[c].push_back(kind);
            }
        }
        return tables;
    }();
    return all[std::size_t(category)];
}

} // namespace

// One login as the columns of a web category see it, a column at a time: the title (or the
// address's host) as the name, the user name, the password, the address (on FTP its host as the
// server and its port: 21 when none, 22 for sftp://), the notes after "[group] ", and the user name
// again as the e-mail address when it is one. What the login does not give is "-". The address is
// parsed only when a column needs it; values are appended to a buffer the caller keeps.
class ImportPlan::LoginMapping {
public:
    explicit LoginMapping(const ReadRows& logins) : logins_(logins) {}
    LoginMapping(const ReadRows& logins, int item) : LoginMapping(logins) { load(item); }

    // The login `item` in place of the one before: its texts go into the same buffers.
    void load(int item)
    {
        logins_.texts(item, texts_);
        link_.reset();
    }

    QStringView text(LoginField field) const { return texts_[std::size_t(field)]; }

    const QUrl& link()
    {
        if (!link_)
            link_ = linkOf(text(LoginUrl).toString());
        return *link_;
    }

    void append(WebColumn column, QString& out)
    {
        switch (column) {
        case WebColumn::Name: {
            const QStringView title = text(LoginTitle).trimmed();
            if (!title.isEmpty())
                appendSingleLine(out, title);
            else
                appendSingleLine(out, link().host());
            return;
        }
        case WebColumn::Username: appendSingleLine(out, text(LoginUsername)); return;
        case WebColumn::Password:
            // A password is kept exactly as it was, blanks and all; only an empty one is filled.
            if (text(LoginPassword).isEmpty())
                out += QLatin1Char('-');
            else
                out += text(LoginPassword);
            return;
        case WebColumn::Email: {
            QString user;
            appendSingleLine(user, text(LoginUsername));
            if (user.contains(u'@') && emailPattern().match(user).hasMatch())
                out += user;
            else
                out += QLatin1Char('-');
            return;
        }
        case WebColumn::Url: appendSingleLine(out, text(LoginUrl)); return;
        case WebColumn::Server: appendSingleLine(out, link().host()); return;
        case WebColumn::Port:
            if (link().port() > 0)
                out += QString::number(link().port());
            else if (link().scheme().compare(QLatin1String("sftp"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("22"); // SSH's own port: an sftp:// address without one means it
            else
                out += QLatin1String("21");
            return;
        case WebColumn::Description: {
            QString description;
            const QStringView group = text(LoginGroup).trimmed();
            if (!group.isEmpty()) {
                description += QLatin1Char('[');
                description += group;
                description += QLatin1Char(']');
            }
            if (!text(LoginNotes).trimmed().isEmpty()) {
                if (!description.isEmpty())
                    description += QLatin1Char(' ');
                description += text(LoginNotes);
            }
            appendSingleLine(out, description);
            return;
        }
        case WebColumn::Filler: out += QLatin1Char('-'); return;
        }
    }

private:
    const ReadRows& logins_;
    std::array<QString, kLoginFields> texts_;
    std::optional<QUrl> link_;
};

namespace {

// The first value over the length a column holds, as a reason: the column as the main list heads
// it, in the person's language; the fixed English label for a column the list does not show.
ImportMessage tooLongMessage(DataCategory category, int column)
{
    const core::CategoryDescriptor& d = core::descriptor(category);
    const char* name = d.columns[std::size_t(column)].column;
    for (const core::ListColumn& c : d.listColumns)
        if (c.field && qstrcmp(c.field, name) == 0)
            return ImportMessage{kTooLong, {c.header}};
    return ImportMessage{kTooLong, {QString::fromUtf8(d.columns[std::size_t(column)].label).mid(3)}};
}

// The first of `values` over the length its column holds; -1 when none is.
int firstTooLong(DataCategory category, const QStringList& values)
{
    const auto& columns = core::descriptor(category).columns;
    for (int i = 0; i < values.size() && i < int(columns.size()); ++i)
        if (values[i].size() > db::kMaxTextLength)
            return i;
    return -1;
}

void refuse(PlannedRow& row, Refusal refusal, int column = 0)
{
    row.status = RowStatus::Refused;
    row.refusal = refusal;
    row.longColumn = quint8(column);
    row.included = false;
}

ImportMessage cardProblem(const VCardProblem& problem)
{
    // The reader words its problems in both languages already.
    return {kAsIs, {BothLanguages{problem.text(0), problem.text(1)}}};
}

// What a card's problem does to it: refuses the card, refuses its birthday only, or is said on
// its row while the card is imported (a value read with a guessed character set).
enum class CardEffect { RefusesCard, RefusesBirthday, Remark, None };

CardEffect effectOf(VCardProblemKind kind)
{
    switch (kind) {
    case VCardProblemKind::BadBirthday:
    case VCardProblemKind::NoBirthYear: return CardEffect::RefusesBirthday;
    case VCardProblemKind::UnknownCharset: return CardEffect::Remark;
    case VCardProblemKind::MoreProblems: return CardEffect::None;
    default: return CardEffect::RefusesCard;
    }
}

// The first of a card's problems that has `effect`.
const VCardProblem* firstProblem(const VCardContact& card, CardEffect effect)
{
    const auto found = std::find_if(card.problems.begin(), card.problems.end(),
                                    [effect](const VCardProblem& p) { return effectOf(p.kind) == effect; });
    return found == card.problems.end() ? nullptr : &*found;
}

// The problem that refuses a card, if it has one.
const VCardProblem* refusalOf(const VCardContact& card)
{
    return firstProblem(card, CardEffect::RefusesCard);
}

// A row's place in the source: its login, or its line and category (a card makes at most one row
// of each category).
qint64 placeOf(const PlannedRow& row)
{
    return row.isLogin() ? row.item : -((row.line << 5) | qint64(row.category)) - 1;
}

// How many rows pass between two questions whether to go on.
constexpr int kRowsBetweenQuestions = 4096;

void askGoOn(const GoOn& goOn, qint64 done, qint64 total)
{
    if (goOn && done % kRowsBetweenQuestions == 0 && !goOn(done, total))
        throw ImportCancelled();
}

// Rows and stored records by their keys' hashes: an open-addressing table, sized once for the
// entries it will hold, whose slots name a stored record (below zero) or a row, with the upper
// half of its hash to pass over most others without looking them up.
class KeyTable {
public:
    explicit KeyTable(std::size_t entries)
    {
        std::size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        slots_.assign(size, Slot{});
    }

    // True when an entry with an equal key (`same(entry)`) is there; else `entry` is added.
    template <class Same> bool findOrAdd(quint64 hash, int entry, Same same)
    {
        const std::size_t mask = slots_.size() - 1;
        const auto tag = quint32(hash >> 32);
        for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.entry == kFree) {
                slot = {tag, entry};
                return false;
            }
            if (slot.tag == tag && same(slot.entry))
                return true;
        }
    }

private:
    static constexpr int kFree = std::numeric_limits<int>::min();
    struct Slot {
        quint32 tag = 0; // the hash's upper half
        int entry = kFree;
    };
    LargeVector<Slot> slots_;
};

// The buffers of a pass over the rows, reused from row to row.
struct Scratch {
    QString key;
    QString value;
};

} // namespace

// ---- the stored records ----

StoredRecords::StoredRecords()
{
    for (TextRows& keys : keys_)
        keys = TextRows(1);
}

void StoredRecords::add(DataCategory category, QStringView key)
{
    keys_[std::size_t(category)].append(std::span(&key, 1));
    hashes_[std::size_t(category)].push_back(hashKey(key));
}

int StoredRecords::count(DataCategory category) const
{
    return keys_[std::size_t(category)].size();
}

QString StoredRecords::key(DataCategory category, int index) const
{
    return keys_[std::size_t(category)].text(index, 0);
}

quint64 StoredRecords::hash(DataCategory category, int index) const
{
    return hashes_[std::size_t(category)][std::size_t(index)];
}

StoredRecords readStoredRecords(const db::Database& connection, const ImportPlan& plan)
{
    StoredRecords stored;
    for (DataCategory category : plan.categoriesToCheck())
        core::visitSameRecordKeys(connection, category, [&](const QString& key) {
            stored.add(category, key);
            return true;
        });
    return stored;
}

// ---- the plan ----

ImportPlan::ImportPlan(ImportSource source, ImportOptions options, const GoOn& goOn)
    : source_(std::move(source)), options_(options)
{
    build(goOn);
    check(goOn);
}

ImportPlan::~ImportPlan() = default;

namespace {

// The key of a row whose values are a list (a card's, a birthday's).
void appendListKey(QString& key, DataCategory category, const QStringList& values)
{
    for (int column : core::sameRecordColumns(category))
        core::appendSameRecordKey(key, values.value(column));
}

} // namespace

// Maps a login onto the columns of its row's category, or tells why it cannot be stored there:
// the file's own problem, nothing to store at all, or a value longer than a column holds. A row
// that can be stored gets its key.
void ImportPlan::mapLogin(PlannedRow& row, LoginMapping& login) const
{
    row.status = RowStatus::New;
    row.refusal = Refusal::None;
    row.included = true;
    if (source_.logins.problem(row.item)) {
        refuse(row, Refusal::FileProblem);
        return;
    }
    if (login.text(LoginTitle).trimmed().isEmpty() && login.link().host().isEmpty() &&
        login.text(LoginUsername).trimmed().isEmpty() && login.text(LoginPassword).isEmpty()) {
        refuse(row, Refusal::NothingToStore);
        return;
    }
    thread_local Scratch scratch;
    const std::vector<WebColumn>& columns = webColumnsOf(row.category);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // An e-mail address is the user name or "-": no longer than the user name.
        if (columns[c] == WebColumn::Email && login.text(LoginUsername).size() <= db::kMaxTextLength)
            continue;
        scratch.value.resize(0);
        login.append(columns[c], scratch.value);
        if (scratch.value.size() > db::kMaxTextLength) {
            refuse(row, Refusal::TooLong, int(c));
            return;
        }
    }
    scratch.key.resize(0);
    for (int column : core::sameRecordColumns(row.category)) {
        scratch.value.resize(0);
        login.append(columns[std::size_t(column)], scratch.value);
        core::appendSameRecordKey(scratch.key, scratch.value);
    }
    row.key = hashKey(scratch.key);
}

void ImportPlan::refuseIfTooLong(PlannedRow& row, const QStringList& values) const
{
    if (const int column = firstTooLong(row.category, values); column >= 0)
        refuse(row, Refusal::TooLong, column);
}

void ImportPlan::build(const GoOn& goOn)
{
    const LargeVector<PlannedRow> previous = std::move(rows_);
    rows_.clear();
    QString key;
    const auto keyed = [&key](PlannedRow& row, const QStringList& values) {
        key.resize(0);
        appendListKey(key, row.category, values);
        row.key = hashKey(key);
    };
    // The rows of the source's cards, of its rows of a ktn category and of its logins: a source
    // holds one kind, the others are empty.
    {
        const auto& problems = source_.cards.problems;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            PlannedRow row;
            row.origin = RowOrigin::CardProblem;
            row.item = int(i);
            row.category = DataCategory::BukuAlamat;
            row.line = problems[i].line;
            refuse(row, Refusal::FileProblem);
            rows_.push_back(row);
        }
        const auto& cards = source_.cards.cards;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            PlannedRow row;
            row.origin = RowOrigin::Contact;
            row.item = int(i);
            row.category = DataCategory::BukuAlamat;
            row.line = cards[i].line;
            const QStringList values = this->values(row);
            if (refusalOf(cards[i]))
                refuse(row, Refusal::FileProblem);
            else
                refuseIfTooLong(row, values);
            // A contact that cannot be stored leaves its birthday out too.
            const bool refused = row.status == RowStatus::Refused;
            if (!refused)
                keyed(row, values);
            rows_.push_back(row);
            if (!options_.birthdays || refused)
                continue;
            PlannedRow b = row;
            b.origin = RowOrigin::Birthday;
            b.category = DataCategory::UlangTahun;
            const QStringList birthday = this->values(b);
            if (!birthday.isEmpty()) {
                refuseIfTooLong(b, birthday);
                if (b.status != RowStatus::Refused)
                    keyed(b, birthday);
            } else if (firstProblem(cards[i], CardEffect::RefusesBirthday)) {
                // A birthday that cannot be stored is a refused row of its own, so that it is seen.
                refuse(b, Refusal::FileProblem);
            } else {
                continue;
            }
            rows_.push_back(b);
        }
    }
    {
        const ReadRows& items = source_.rows;
        rows_.reserve(std::size_t(items.size()));
        std::vector<QString> texts(std::size_t(items.fieldCount()));
        for (int i = 0; i < items.size(); ++i) {
            items.texts(i, texts);
            PlannedRow row;
            row.origin = RowOrigin::KtnRow;
            row.item = i;
            row.category = source_.ktnCategory;
            row.line = items.line(i);
            bool empty = true;
            int tooLong = -1;
            // The category's columns; a two-factor URI after them was read to its bounds already.
            const int columns = int(core::descriptor(row.category).columns.size());
            for (int c = 0; c < columns; ++c) {
                const QString& value = texts[std::size_t(c)];
                empty = empty && value.trimmed().isEmpty();
                if (tooLong < 0 && value.size() > db::kMaxTextLength)
                    tooLong = c;
            }
            if (items.problem(i))
                refuse(row, Refusal::FileProblem);
            else if (empty)
                refuse(row, Refusal::NothingToStore);
            else if (tooLong >= 0)
                refuse(row, Refusal::TooLong, tooLong);
            else {
                key.resize(0);
                for (int column : core::sameRecordColumns(row.category))
                    core::appendSameRecordKey(key, texts[std::size_t(column)]);
                row.key = hashKey(key);
            }
            rows_.push_back(row);
            askGoOn(goOn, i + 1, items.size());
        }
    }
    {
        const ReadRows& logins = source_.logins;
        // A category chosen for a row before a rebuild stays: the rows were the logins, in order.
        const bool again = previous.size() == std::size_t(logins.size());
        rows_.reserve(std::size_t(logins.size()));
        LoginMapping login(logins);
        for (int i = 0; i < logins.size(); ++i) {
            login.load(i);
            PlannedRow row;
            row.item = i;
            row.line = logins.line(i);
            row.category =
                again ? previous[std::size_t(i)].category : defaultCategory(login.text(LoginUrl), options_.webTarget);
            mapLogin(row, login);
            rows_.push_back(row);
            askGoOn(goOn, i + 1, logins.size());
        }
    }
}

QStringList ImportPlan::values(const PlannedRow& row) const
{
    QStringList values;
    switch (row.origin) {
    case RowOrigin::Login: {
        // A login the file itself marks as no good maps onto nothing.
        if (row.refusal == Refusal::FileProblem)
            return {};
        LoginMapping login(source_.logins, row.item);
        for (WebColumn column : webColumnsOf(row.category)) {
            QString value;
            login.append(column, value);
            values << value;
        }
        return values;
    }
    case RowOrigin::KtnRow:
        values.resize(qsizetype(core::descriptor(row.category).columns.size()));
        source_.rows.texts(row.item, values);
        return values;
    case RowOrigin::Contact: return addressBookRow(source_.cards.cards[std::size_t(row.item)]);
    case RowOrigin::Birthday: return birthdayRow(source_.cards.cards[std::size_t(row.item)]).value_or(QStringList());
    case RowOrigin::CardProblem: break;
    }
    return {};
}

QStringList ImportPlan::values(int index) const
{
    return values(row(index));
}

std::optional<ImportMessage> ImportPlan::reason(int index) const
{
    const PlannedRow& r = row(index);
    switch (r.refusal) {
    case Refusal::None:
        // A login whose fields had to be renamed or left out is imported, with that said beside it.
        if (r.origin == RowOrigin::Login)
            if (const ImportMessage* remark = source_.logins.remark(r.item))
                return *remark;
        // A contact read with a character set guessed is imported, with that said beside it.
        if (r.origin == RowOrigin::Contact)
            if (const VCardProblem* p = firstProblem(source_.cards.cards[std::size_t(r.item)], CardEffect::Remark))
                return cardProblem(*p);
        return std::nullopt;
    case Refusal::NothingToStore: return ImportMessage{kNothing, {}};
    case Refusal::TooLong: return tooLongMessage(r.category, r.longColumn);
    case Refusal::FileProblem: break;
    }
    switch (r.origin) {
    case RowOrigin::Login: return *source_.logins.problem(r.item);
    case RowOrigin::KtnRow: return *source_.rows.problem(r.item);
    case RowOrigin::Contact: return cardProblem(*refusalOf(source_.cards.cards[std::size_t(r.item)]));
    case RowOrigin::CardProblem: return cardProblem(source_.cards.problems[std::size_t(r.item)]);
    case RowOrigin::Birthday:
        if (const VCardProblem* p = firstProblem(source_.cards.cards[std::size_t(r.item)], CardEffect::RefusesBirthday))
            return cardProblem(*p);
        break;
    }
    return std::nullopt;
}

bool ImportPlan::holdsSecrets(int index) const
{
    const PlannedRow& r = row(index);
    return !r.isLogin() || !source_.logins.text(r.item, LoginPassword).isEmpty();
}

int ImportPlan::notImported(int index) const
{
    const PlannedRow& r = row(index);
    switch (r.origin) {
    case RowOrigin::Login: return source_.logins.notImported(r.item);
    case RowOrigin::Contact: return source_.cards.cards[std::size_t(r.item)].notImported;
    default: return 0;
    }
}

QStringList ImportPlan::sides(int index) const
{
    const PlannedRow& r = row(index);
    QStringList sides;
    switch (r.origin) {
    case RowOrigin::Login: {
        // Its two-factor secret and its fields of its own, each at its table's place.
        for (const auto& [field, table] :
             {std::pair{LoginTwoFactor, db::twoFactorTable()}, std::pair{LoginCustomFields, db::customFieldTable()}}) {
            const QString value = source_.logins.text(r.item, field);
            if (value.isEmpty())
                continue;
            const qsizetype at = db::sideTableIndex(table);
            if (sides.size() <= at)
                sides.resize(at + 1);
            sides[at] = value;
        }
        return sides;
    }
    case RowOrigin::KtnRow: {
        const int columns = int(core::descriptor(r.category).columns.size());
        if (source_.rows.fieldCount() <= columns)
            return sides;
        const std::vector<std::size_t> carried = csvSideTables(r.category);
        for (std::size_t k = 0; k < carried.size() && columns + int(k) < source_.rows.fieldCount(); ++k) {
            const QString cell = source_.rows.text(r.item, columns + int(k));
            if (cell.isEmpty())
                continue;
            if (sides.size() <= qsizetype(carried[k]))
                sides.resize(qsizetype(carried[k]) + 1);
            sides[qsizetype(carried[k])] = cell;
        }
        return sides;
    }
    default: return sides;
    }
}

bool ImportPlan::unreadableTwoFactor(int index) const
{
    const PlannedRow& r = row(index);
    switch (r.origin) {
    case RowOrigin::Login: return source_.logins.unreadableTwoFactor(r.item);
    case RowOrigin::KtnRow: return source_.rows.unreadableTwoFactor(r.item);
    default: return false;
    }
}

void ImportPlan::keyText(const PlannedRow& row, QString& key) const
{
    key.resize(0);
    switch (row.origin) {
    case RowOrigin::Login: {
        LoginMapping login(source_.logins, row.item);
        const std::vector<WebColumn>& columns = webColumnsOf(row.category);
        QString value;
        for (int column : core::sameRecordColumns(row.category)) {
            value.resize(0);
            login.append(columns[std::size_t(column)], value);
            core::appendSameRecordKey(key, value);
        }
        return;
    }
    case RowOrigin::KtnRow:
        for (int column : core::sameRecordColumns(row.category))
            core::appendSameRecordKey(key, source_.rows.text(row.item, column));
        return;
    default: appendListKey(key, row.category, values(row)); return;
    }
}

void ImportPlan::check(const GoOn& goOn)
{
    std::array<std::size_t, core::kCategoryCount> expected{};
    for (const PlannedRow& row : rows_)
        ++expected[std::size_t(row.category)];
    std::vector<KeyTable> seen;
    seen.reserve(core::kCategoryCount);
    for (std::size_t c = 0; c < core::kCategoryCount; ++c)
        seen.emplace_back(expected[c] + std::size_t(stored_.count(DataCategory(c))));
    // The stored records first, each key once; an entry below zero is a stored record.
    for (std::size_t c = 0; c < core::kCategoryCount; ++c) {
        const auto category = DataCategory(c);
        for (int j = 0; j < stored_.count(category); ++j)
            seen[c].findOrAdd(stored_.hash(category, j), -j - 1, [&](int entry) {
                return stored_.hash(category, -entry - 1) == stored_.hash(category, j) &&
                       stored_.key(category, -entry - 1) == stored_.key(category, j);
            });
    }
    QString mine;
    QString other;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        PlannedRow& row = rows_[i];
        askGoOn(goOn, qint64(i) + 1, qint64(rows_.size()));
        if (row.status == RowStatus::Refused) {
            row.included = false;
            continue;
        }
        bool known = false; // whether `mine` holds this row's key yet
        const bool found = seen[std::size_t(row.category)].findOrAdd(row.key, int(i), [&](int entry) {
            const bool stored = entry < 0;
            if ((stored ? stored_.hash(row.category, -entry - 1) : rows_[std::size_t(entry)].key) != row.key)
                return false;
            if (!std::exchange(known, true))
                keyText(row, mine);
            if (stored)
                return stored_.key(row.category, -entry - 1) == mine;
            keyText(rows_[std::size_t(entry)], other);
            return other == mine;
        });
        row.status = found ? RowStatus::AlreadyThere : RowStatus::New;
        row.included = choices_.value(placeOf(row), row.status == RowStatus::New);
    }
}

std::vector<DataCategory> ImportPlan::categoriesToCheck() const
{
    std::array<bool, core::kCategoryCount> wanted{};
    for (const PlannedRow& row : rows_)
        wanted[std::size_t(row.category)] = true;
    // Rows that may be sent to any web category are checked against all of them.
    if (source_.format->choices().webTarget)
        for (const core::CategoryDescriptor& d : core::kCategories)
            if (d.group == core::CategoryGroup::AkunWeb)
                wanted[std::size_t(d.category)] = true;
    std::vector<DataCategory> categories;
    for (std::size_t c = 0; c < wanted.size(); ++c)
        if (wanted[c])
            categories.push_back(DataCategory(c));
    return categories;
}

void ImportPlan::markStored(const db::Database& connection)
{
    // Everything is read before anything is replaced: a failure leaves the plan as it was.
    markStored(readStoredRecords(connection, *this));
}

void ImportPlan::markStored(StoredRecords stored, const GoOn& goOn)
{
    StoredRecords before = std::exchange(stored_, std::move(stored));
    try {
        check(goOn);
    } catch (...) {
        // A cancelled check leaves the plan as it was.
        stored_ = std::move(before);
        check();
        throw;
    }
}

void ImportPlan::markWritten(StoredRecords stored)
{
    std::vector<bool> written(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        written[i] = rows_[i].included;
    stored_ = std::move(stored);
    check();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (written[i] && rows_[i].included)
            setIncluded(int(i), false);
}

void ImportPlan::setCategory(int index, DataCategory category)
{
    PlannedRow& row = rows_.at(std::size_t(index));
    if (!row.isLogin() || !isWebCategory(category) || row.category == category)
        return;
    row.category = category;
    LoginMapping login(source_.logins, row.item);
    mapLogin(row, login);
    check();
}

void ImportPlan::setWebTarget(DataCategory target)
{
    const DataCategory old = options_.webTarget;
    if (!isWebCategory(target) || target == old)
        return;
    options_.webTarget = target;
    LoginMapping login(source_.logins);
    for (PlannedRow& row : rows_) {
        if (!row.isLogin())
            continue;
        login.load(row.item);
        // A row the person moved stays where the person put it.
        if (row.category != defaultCategory(login.text(LoginUrl), old))
            continue;
        row.category = defaultCategory(login.text(LoginUrl), target);
        mapLogin(row, login);
    }
    check();
}

void ImportPlan::setIncluded(int index, bool included)
{
    PlannedRow& row = rows_.at(std::size_t(index));
    if (row.status == RowStatus::Refused)
        return;
    row.included = included;
    choices_.insert(placeOf(row), included);
}

void ImportPlan::setBirthdays(bool birthdays)
{
    if (options_.birthdays == birthdays)
        return;
    options_.birthdays = birthdays;
    build();
    check();
}

int ImportPlan::includedCount() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const PlannedRow& r) { return r.included; }));
}

int ImportPlan::count(RowStatus status) const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [status](const PlannedRow& r) { return r.status == status; }));
}

int ImportResult::total() const
{
    int n = 0;
    for (int i : imported)
        n += i;
    return n;
}

// ---- the write ----

std::optional<ImportResult> writeImportRows(const db::Database& connection, const ImportPlan& plan,
                                            const std::function<bool(int written, int total)>& progress)
{
    // A key wiped by a log-out or a lock encrypts nothing: the passwords would be stored empty.
    const crypto::RecordKey* key = connection.recordKey();
    if (!key || !key->isValid())
        throw db::Error(QStringLiteral("The records cannot be encrypted: nobody is logged in. Nothing was imported."));

    db::RecordWriter writer(connection);
    // Each category's table is named to the writer when its first row comes.
    std::array<int, core::kCategoryCount> tables;
    tables.fill(-1);
    int at = 0; // the plan's next row
    const auto next = [&](db::RecordWriter::Row& out) {
        for (; at < plan.rowCount(); ++at) {
            const PlannedRow& row = plan.row(at);
            if (!row.included)
                continue;
            int& table = tables[std::size_t(row.category)];
            if (table < 0) {
                // Names come from the program's own tables, never from the file.
                const core::CategoryDescriptor& d = core::descriptor(row.category);
                QStringList columns;
                for (const core::TableColumn& column : d.columns)
                    columns << QLatin1String(column.column);
                table = writer.addTable(QLatin1String(d.table), columns);
            }
            out.table = table;
            out.sides = plan.sides(at);
            out.values = plan.values(at++);
            return true;
        }
        return false;
    };
    db::RecordWriter::Progress told;
    if (progress)
        told = [&progress](qint64 written, qint64 total) { return progress(int(written), int(total)); };
    if (!writer.write(plan.includedCount(), next, told))
        return std::nullopt;
    // The rows are written: whatever follows is told, never undone.
    return importOutcome(plan);
}

ImportResult importOutcome(const ImportPlan& plan)
{
    ImportResult result;
    const ui::Phrase place = plan.source().format->rowPlace();
    for (int index = 0; index < plan.rowCount(); ++index) {
        const PlannedRow& row = plan.row(index);
        result.notImported += plan.notImported(index);
        const auto placed = [&](const ImportMessage& m) {
            return ImportMessage{place, {QString::number(row.line), BothLanguages{m.in(0), m.in(1)}}};
        };
        if (row.included) {
            ++result.imported[std::size_t(row.category)];
            result.unreadableTwoFactors += plan.unreadableTwoFactor(index) ? 1 : 0;
            if (const std::optional<ImportMessage> remark = plan.reason(index))
                if (++result.remarked <= kMaxReasons)
                    result.remarks.append(placed(*remark));
            continue;
        }
        if (row.status == RowStatus::AlreadyThere)
            ++result.alreadyThere;
        else if (row.status == RowStatus::New)
            ++result.leftOut;
        else {
            ++result.refused;
            if (result.reasons.size() < kMaxReasons)
                if (const std::optional<ImportMessage> reason = plan.reason(index))
                    result.reasons.append(placed(*reason));
        }
    }
    return result;
}

void recordImportHistory(ImportResult& result)
{
    QStringList problems;
    for (const core::CategoryDescriptor& d : core::kCategories) {
        const int n = result.imported[std::size_t(d.category)];
        if (n == 0)
            continue;
        const ImportMessage entry{kHistory, {QString::number(n), d.caption}};
        try {
            core::AppendActivityEntry(entry);
        } catch (const db::Error& e) {
            problems << e.description();
        }
    }
    problems.removeDuplicates();
    result.historyProblem = problems.join(u'\n');
}

std::optional<ImportResult> writeImport(const db::Database& connection, const ImportPlan& plan,
                                        const std::function<bool(int written, int total)>& progress)
{
    std::optional<ImportResult> result = writeImportRows(connection, plan, progress);
    if (result)
        recordImportHistory(*result);
    return result;
}

} // namespace transfer
