#include "transfer/ImportPlan.h"

#include "core/ActivityHistory.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "transfer/BitwardenJson.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace transfer {

namespace {
using core::DataCategory;

constexpr ui::Phrase kVCardName{"vCard (.vcf) 2.1, 3.0, 4.0", "vCard (.vcf) 2.1, 3.0, 4.0"};
constexpr ui::Phrase kEmpty{"Berkas ini kosong.", "The file is empty."};
constexpr ui::Phrase kUnknown{"Format berkas ini tidak dikenali. Baris pertamanya:\n%1\n\nFormat yang diterima: %2.",
                              "The format of this file is not known. Its first line:\n%1\n\nFormats taken: %2."};
constexpr ui::Phrase kOtherFormat{"Berkas ini berformat %1, bukan %2. Pilih formatnya dari daftar.",
                                  "This file is in the %1 format, not %2. Choose its format from the list."};
constexpr ui::Phrase kNoLines{"Berkas ini tidak memuat data.", "The file holds no records."};
constexpr ui::Phrase kTooLong{"%1 lebih dari 254 karakter", "%1 is longer than 254 characters"};
constexpr ui::Phrase kNothing{"Tanpa nama, nama pengguna maupun password", "No name, user name or password"};
constexpr ui::Phrase kAsIs{"%1", "%1"};
constexpr ui::Phrase kLine{"Baris %1: %2", "Line %1: %2"};
constexpr ui::Phrase kItem{"Item %1: %2", "Item %1: %2"}; // a JSON export's items are counted, not its lines
constexpr ui::Phrase kHistory{"Impor %1 data ke %2", "Imported %1 records into %2"};

// How much of a file is looked at to tell its format.
constexpr qint64 kDetectBytes = 64 * 1024;
// How many rows are read or written between two questions whether to go on.
constexpr int kProgressStep = 512;
constexpr int kMaxReasons = 50;

ui::Phrase csvFormatOf(ImportFormat format)
{
    switch (format) {
    case ImportFormat::FirefoxCsv: return formatName(CsvFormat::Firefox);
    case ImportFormat::SafariCsv: return formatName(CsvFormat::Safari);
    case ImportFormat::KeePassXCCsv: return formatName(CsvFormat::KeePassXC);
    case ImportFormat::BitwardenCsv: return formatName(CsvFormat::Bitwarden);
    case ImportFormat::KtnCsv: return formatName(CsvFormat::Ktn);
    default: return formatName(CsvFormat::Browser);
    }
}

ImportFormat importFormatOf(CsvFormat format)
{
    switch (format) {
    case CsvFormat::Browser: return ImportFormat::BrowserCsv;
    case CsvFormat::Firefox: return ImportFormat::FirefoxCsv;
    case CsvFormat::Safari: return ImportFormat::SafariCsv;
    case CsvFormat::KeePassXC: return ImportFormat::KeePassXCCsv;
    case CsvFormat::Bitwarden: return ImportFormat::BitwardenCsv;
    case CsvFormat::Ktn: break;
    }
    return ImportFormat::KtnCsv;
}

// Every format's name, as one list in each language.
ui::Phrase allFormats()
{
    static const std::array<std::string, 2> joined = [] {
        std::array<std::string, 2> lists;
        for (int language = 0; language < 2; ++language) {
            QStringList names;
            for (ImportFormat f : kImportFormats)
                names << importFormatName(f).in(language);
            lists[std::size_t(language)] = names.join(QStringLiteral("; ")).toStdString();
        }
        return lists;
    }();
    return {joined[0].c_str(), joined[1].c_str()};
}

// Stops a CSV reading once its header told the format.
struct HeaderFound {
    CsvHeader header;
};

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

bool isFtpAddress(const QString& address)
{
    const QString a = address.trimmed();
    return a.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive) ||
           a.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
}

bool isWebCategory(DataCategory category)
{
    return core::descriptor(category).group == core::CategoryGroup::AkunWeb;
}

// The columns that tell whether two records of a category are the same one.
QList<int> keyColumns(DataCategory category)
{
    const auto named = [category](std::initializer_list<const char*> names) {
        QList<int> columns;
        for (const char* n : names)
            columns << core::columnIndex(category, n);
        return columns;
    };
    switch (category) {
    case DataCategory::BukuAlamat: return named({"Nama_Kontak", "Alamat_EMail", "Alamat_Rumah"});
    case DataCategory::UlangTahun: return named({"Nama", "TTL"});
    case DataCategory::FTP: return named({"Nama_Host", "Nama_Pengguna", "Nama_Server"});
    default: break;
    }
    if (isWebCategory(category))
        return {0, core::columnIndex(category, "Nama_Pengguna"), core::columnIndex(category, "URL")};
    QList<int> all;
    for (int i = 0; i < int(core::descriptor(category).columns.size()); ++i)
        all << i;
    return all;
}

// Two records are the same when their key columns are equal without regard to case or to
// blanks at either end.
QString keyOf(const QList<int>& columns, const std::function<QString(int)>& value)
{
    QString key;
    for (int column : columns) {
        key += value(column).trimmed().toCaseFolded();
        key += QChar(0x1f);
    }
    return key;
}

} // namespace

ui::Phrase importFormatName(ImportFormat format)
{
    switch (format) {
    case ImportFormat::BitwardenJson: return bitwardenJsonName();
    case ImportFormat::VCard: return kVCardName;
    default: return csvFormatOf(format);
    }
}

bool holdsClearSecrets(ImportFormat format)
{
    return format != ImportFormat::VCard;
}

ImportFormat detectImportFormat(const QString& path)
{
    ImportFile file(path);
    TextDecoder decoder;
    QByteArray text;
    while (text.size() < kDetectBytes) {
        const QByteArray piece = file.next();
        if (piece.isEmpty()) {
            decoder.finish(text);
            break;
        }
        decoder.decode(piece, text);
    }
    const QByteArray start = text.trimmed();
    if (start.isEmpty())
        throw ImportError({kEmpty, {}});
    if (start.startsWith('{'))
        return ImportFormat::BitwardenJson;
    if (start.left(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0)
        return ImportFormat::VCard;

    const qsizetype end = start.indexOf('\n');
    const QByteArray firstLine = end < 0 ? start : start.left(end);
    try {
        MemorySource header(firstLine);
        readCsv(header, {.header = [](const CsvHeader& h) { throw HeaderFound{h}; }, .login = {}, .row = {}});
    } catch (const HeaderFound& found) {
        return importFormatOf(found.header.format);
    } catch (const ImportError&) {
    }
    throw ImportError({kUnknown, {QString::fromUtf8(firstLine).left(300).trimmed(), allFormats()}});
}

ImportSource readImportFile(const QString& path, ImportFormat format, const std::function<bool()>& cancelled)
{
    ImportSource source;
    source.format = format;
    const auto askCancel = [&](qsizetype count) {
        if (cancelled && count % kProgressStep == 0 && cancelled())
            throw ImportCancelled();
    };
    switch (format) {
    case ImportFormat::BitwardenJson: source.logins = readBitwardenJsonFile(path); return source;
    case ImportFormat::VCard: {
        ImportFile file(path);
        const QString text = vCardText(file.readAll(kWholeFileLimit));
        if (cancelled && cancelled())
            throw ImportCancelled();
        source.cards = readVCards(text);
        for (const VCardProblem& p : source.cards.problems)
            if (p.kind == VCardProblemKind::NoCards)
                throw ImportError({kNoLines, {}});
        return source;
    }
    default: break;
    }
    ImportFile file(path);
    readCsv(file, {.header =
                       [&](const CsvHeader& header) {
                           const ImportFormat found = importFormatOf(header.format);
                           if (found != format)
                               throw ImportError({kOtherFormat, {importFormatName(found), importFormatName(format)}});
                           source.ktnCategory = header.category;
                       },
                   .login =
                       [&](WebLogin&& login) {
                           source.logins.append(std::move(login));
                           askCancel(source.logins.size());
                       },
                   .row =
                       [&](CategoryRow&& row) {
                           source.rows.append(std::move(row));
                           askCancel(source.rows.size());
                       }});
    return source;
}

namespace {

// The category a login goes to by default: FTP for an ftp:// or sftp:// address, else `target`.
DataCategory defaultCategory(const WebLogin& login, DataCategory target)
{
    return isFtpAddress(login.url) ? DataCategory::FTP : target;
}

// Maps one login onto a web category's columns: the title (or the address's host) as the name, the
// user name, the password, the address (on FTP its host as the server and its port: 21 when none,
// 22 for sftp://), the notes after "[group] ", and the user name again as the e-mail address when
// it is one. What the login does not give is "-".
QStringList webRow(const WebLogin& login, DataCategory category, bool notes)
{
    const QUrl link = linkOf(login.url);
    const QString host = link.host();
    QString name = login.title.trimmed();
    if (name.isEmpty())
        name = host;
    const QString user = singleLineValue(login.username);
    QString description;
    if (!login.group.trimmed().isEmpty())
        description = QLatin1Char('[') + login.group.trimmed() + QLatin1Char(']');
    if (notes && !login.notes.trimmed().isEmpty())
        description += (description.isEmpty() ? QString() : QStringLiteral(" ")) + login.notes;

    QStringList row;
    const auto& columns = core::descriptor(category).columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QLatin1StringView column(columns[i].column);
        QString value;
        if (i == 0)
            value = name;
        else if (column == QLatin1String("Nama_Pengguna"))
            value = login.username;
        else if (column == QLatin1String("Password")) {
            // A password is kept exactly as it was, blanks and all; only an empty one is filled.
            row << (login.password.isEmpty() ? QStringLiteral("-") : login.password);
            continue;
        } else if (column == QLatin1String("Alamat_Email") || column == QLatin1String("E_Mail"))
            value = emailPattern().match(user).hasMatch() ? user : QString();
        else if (column == QLatin1String("URL"))
            value = login.url;
        else if (column == QLatin1String("Nama_Server"))
            value = host;
        else if (column == QLatin1String("Port"))
            value = link.port() > 0 ? QString::number(link.port())
                    : link.scheme().compare(QLatin1String("sftp"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("22") // SSH's own port: an sftp:// address without one means it
                        : QStringLiteral("21");
        else if (column == QLatin1String("Keterangan"))
            value = description;
        row << singleLineValue(value);
    }
    return row;
}

} // namespace

// ---- the plan ----

ImportPlan::ImportPlan(ImportSource source, ImportOptions options) : source_(std::move(source)), options_(options)
{
    build();
    check();
}

namespace {

// The first value over the length a column holds, as a reason.
std::optional<ImportMessage> tooLong(DataCategory category, const QStringList& values)
{
    const auto& columns = core::descriptor(category).columns;
    for (int i = 0; i < values.size() && i < int(columns.size()); ++i)
        if (values[i].size() > db::kMaxTextLength) {
            // The column as the main list heads it, in the person's language; the fixed English
            // label for a column the list does not show.
            const char* name = columns[std::size_t(i)].column;
            const core::CategoryDescriptor& d = core::descriptor(category);
            std::optional<ui::Phrase> header;
            for (const core::ListColumn& c : d.listColumns)
                if (c.field && qstrcmp(c.field, name) == 0)
                    header = c.header;
            if (header)
                return ImportMessage{kTooLong, {*header}};
            return ImportMessage{kTooLong, {QString::fromUtf8(columns[std::size_t(i)].label).mid(3)}};
        }
    return std::nullopt;
}

// Maps a login onto the columns of its row's category, or tells why it cannot be stored there:
// the file's own problem, nothing to store at all, or a value longer than a column holds.
void mapLogin(PlannedRow& row, const WebLogin& login, bool notes)
{
    row.status = RowStatus::New;
    row.values.clear();
    row.reason = login.problem;
    if (!row.reason) {
        row.values = webRow(login, row.category, notes);
        if (login.title.trimmed().isEmpty() && linkOf(login.url).host().isEmpty() &&
            login.username.trimmed().isEmpty() && login.password.isEmpty())
            row.reason = ImportMessage{kNothing, {}};
        else
            row.reason = tooLong(row.category, row.values);
    }
    if (row.reason) {
        row.status = RowStatus::Refused;
        row.included = false;
    }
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

} // namespace

void ImportPlan::build()
{
    const auto previous = std::move(rows_);
    rows_.clear();
    const auto refuse = [](PlannedRow& row, ImportMessage reason) {
        row.status = RowStatus::Refused;
        row.reason = std::move(reason);
        row.included = false;
    };
    switch (source_.format) {
    case ImportFormat::VCard: {
        for (const VCardProblem& p : source_.cards.problems) {
            PlannedRow row;
            row.category = DataCategory::BukuAlamat;
            row.line = p.line;
            refuse(row, cardProblem(p));
            rows_.push_back(std::move(row));
        }
        for (const VCardContact& card : source_.cards.cards) {
            PlannedRow row;
            row.category = DataCategory::BukuAlamat;
            row.line = card.line;
            row.notImported = card.notImported;
            row.values = addressBookRow(card, options_.notes);
            if (const VCardProblem* p = firstProblem(card, CardEffect::RefusesCard))
                refuse(row, cardProblem(*p));
            // A contact that cannot be stored leaves its birthday out too.
            if (!row.reason)
                if (auto reason = tooLong(row.category, row.values))
                    refuse(row, std::move(*reason));
            if (const VCardProblem* p = firstProblem(card, CardEffect::Remark); p && !row.reason)
                row.reason = cardProblem(*p);
            const bool refused = row.status == RowStatus::Refused;
            rows_.push_back(row);
            if (!options_.birthdays || refused)
                continue;
            // A birthday that cannot be stored is a refused row of its own, so that it is seen.
            PlannedRow b;
            b.category = DataCategory::UlangTahun;
            b.line = card.line;
            if (std::optional<QStringList> birthday = birthdayRow(card)) {
                b.values = *birthday;
                if (!options_.notes)
                    b.values[core::columnIndex(DataCategory::UlangTahun, "Keterangan")] = QStringLiteral("-");
            } else if (const VCardProblem* p = firstProblem(card, CardEffect::RefusesBirthday)) {
                refuse(b, cardProblem(*p));
            } else {
                continue;
            }
            rows_.push_back(std::move(b));
        }
        break;
    }
    case ImportFormat::KtnCsv:
        for (const CategoryRow& item : source_.rows) {
            PlannedRow row;
            row.category = source_.ktnCategory;
            row.line = item.line;
            row.values = item.values;
            if (item.problem)
                refuse(row, *item.problem);
            else if (std::all_of(item.values.begin(), item.values.end(),
                                 [](const QString& v) { return v.trimmed().isEmpty(); }))
                refuse(row, {kNothing, {}});
            rows_.push_back(std::move(row));
        }
        break;
    default: {
        // A category chosen for a row before a rebuild stays.
        std::vector<std::optional<DataCategory>> chosen(std::size_t(source_.logins.size()));
        for (const PlannedRow& r : previous)
            if (r.login >= 0 && std::size_t(r.login) < chosen.size())
                chosen[std::size_t(r.login)] = r.category;
        for (int i = 0; i < source_.logins.size(); ++i) {
            const WebLogin& login = source_.logins[i];
            PlannedRow row;
            row.login = i;
            row.line = login.line;
            row.notImported = login.notImported;
            row.category = chosen[std::size_t(i)].value_or(defaultCategory(login, options_.webTarget));
            mapLogin(row, login, options_.notes);
            rows_.push_back(std::move(row));
        }
        break;
    }
    }
    for (PlannedRow& row : rows_)
        if (row.status != RowStatus::Refused)
            if (auto reason = tooLong(row.category, row.values))
                refuse(row, std::move(*reason));
}

namespace {

// A row's place in the source: its login, or its line and category (a card makes at most one row
// of each category).
qint64 placeOf(const PlannedRow& row)
{
    return row.login >= 0 ? row.login : -((row.line << 5) | qint64(row.category)) - 1;
}

const QList<int>& keyColumnsOf(DataCategory category)
{
    static const std::array<QList<int>, core::kCategoryCount> columns = [] {
        std::array<QList<int>, core::kCategoryCount> all;
        for (std::size_t i = 0; i < core::kCategoryCount; ++i)
            all[i] = keyColumns(DataCategory(i));
        return all;
    }();
    return columns[std::size_t(category)];
}

} // namespace

void ImportPlan::check()
{
    std::array<QSet<QString>, core::kCategoryCount> seen = stored_;
    for (PlannedRow& row : rows_) {
        if (row.status == RowStatus::Refused) {
            row.included = false;
            continue;
        }
        const QString key = keyOf(keyColumnsOf(row.category), [&row](int column) { return row.values.value(column); });
        QSet<QString>& keys = seen[std::size_t(row.category)];
        row.status = keys.contains(key) ? RowStatus::AlreadyThere : RowStatus::New;
        keys.insert(key);
        row.included = choices_.value(placeOf(row), row.status == RowStatus::New);
    }
}

void ImportPlan::markStored(const db::Database& connection)
{
    QSet<DataCategory> categories;
    for (const PlannedRow& row : rows_)
        categories.insert(row.category);
    if (source_.format != ImportFormat::VCard && source_.format != ImportFormat::KtnCsv)
        for (const core::CategoryDescriptor& d : core::kCategories)
            if (d.group == core::CategoryGroup::AkunWeb)
                categories.insert(d.category);

    // Everything is read before anything is replaced: a failure leaves the plan as it was.
    std::array<QSet<QString>, core::kCategoryCount> stored;
    for (DataCategory category : std::as_const(categories)) {
        const core::CategoryDescriptor& d = core::descriptor(category);
        QStringList names;
        QList<int> places;
        for (int column : keyColumnsOf(category)) {
            names << QString::fromLatin1(d.columns[std::size_t(column)].column);
            places << int(places.size());
        }
        db::Recordset records(connection);
        records.open(db::Query::all(QString::fromLatin1(d.table)).selecting(names));
        QSet<QString>& keys = stored[std::size_t(category)];
        keys.reserve(records.recordCount());
        for (int r = 0; r < records.recordCount(); ++r)
            keys.insert(keyOf(places, [&records, r](int column) { return records.valueAt(r, column); }));
    }
    stored_ = std::move(stored);
    check();
}

void ImportPlan::setCategory(int index, DataCategory category)
{
    PlannedRow& row = rows_.at(std::size_t(index));
    if (row.login < 0 || !isWebCategory(category) || row.category == category)
        return;
    row.category = category;
    mapLogin(row, source_.logins.at(row.login), options_.notes);
    check();
}

void ImportPlan::setWebTarget(DataCategory target)
{
    const DataCategory old = options_.webTarget;
    if (!isWebCategory(target) || target == old)
        return;
    options_.webTarget = target;
    for (PlannedRow& row : rows_) {
        if (row.login < 0)
            continue;
        const WebLogin& login = source_.logins.at(row.login);
        // A row the person moved stays where the person put it.
        if (row.category != defaultCategory(login, old))
            continue;
        row.category = defaultCategory(login, target);
        mapLogin(row, login, options_.notes);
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

void ImportPlan::setNotes(bool notes)
{
    if (options_.notes == notes)
        return;
    options_.notes = notes;
    build();
    check();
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

std::optional<ImportResult> writeImport(const db::Database& connection, const ImportPlan& plan,
                                        const std::function<bool(int written, int total)>& progress)
{
    // A key wiped by a log-out or a lock encrypts nothing: the passwords would be stored empty.
    const crypto::RecordKey* key = connection.recordKey();
    if (!key || !key->isValid())
        throw db::Error(QStringLiteral("The records cannot be encrypted: nobody is logged in. Nothing was imported."));

    ImportResult result;
    const int total = plan.includedCount();
    {
        db::Database::Transaction transaction(connection);
        std::array<std::optional<db::Statement>, core::kCategoryCount> inserts;
        int written = 0;
        for (const PlannedRow& row : plan.rows()) {
            if (!row.included)
                continue;
            const core::CategoryDescriptor& d = core::descriptor(row.category);
            const QString table = QString::fromLatin1(d.table);
            std::optional<db::Statement>& insert = inserts[std::size_t(row.category)];
            if (!insert) {
                // Names come from the program's own tables, never from the file.
                QStringList names, places;
                for (std::size_t i = 0; i < d.columns.size(); ++i) {
                    names << QLatin1Char('"') + QLatin1String(d.columns[i].column) + QLatin1Char('"');
                    places << QLatin1Char('?') + QString::number(i + 1);
                }
                insert.emplace(connection.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                                      .arg(table, names.join(u','), places.join(u','))));
            }
            for (std::size_t i = 0; i < d.columns.size(); ++i) {
                const QString& value = row.values.at(qsizetype(i));
                // An empty secret is stored empty, as the store keeps it.
                if (d.columns[i].kind == core::ColumnKind::Secret && !value.isEmpty())
                    insert->bind(int(i) + 1,
                                 crypto::encryptField(*key, table, QLatin1String(d.columns[i].column), value));
                else
                    insert->bind(int(i) + 1, value);
            }
            insert->step();
            insert->reset();
            ++result.imported[std::size_t(row.category)];
            ++written;
            if (progress && written % kProgressStep == 0 && !progress(written, total))
                return std::nullopt;
        }
        if (progress && !progress(written, total))
            return std::nullopt;
        transaction.commit();
    }

    // The rows are written: whatever follows is told, never undone.
    const ui::Phrase& place = plan.source().format == ImportFormat::BitwardenJson ? kItem : kLine;
    for (const PlannedRow& row : plan.rows()) {
        result.notImported += row.notImported;
        const auto placed = [&](const ImportMessage& m) {
            return ImportMessage{place, {QString::number(row.line), BothLanguages{m.in(0), m.in(1)}}};
        };
        if (row.included) {
            if (row.reason && ++result.remarked <= kMaxReasons)
                result.remarks.append(placed(*row.reason));
            continue;
        }
        if (row.status == RowStatus::AlreadyThere)
            ++result.alreadyThere;
        else if (row.status == RowStatus::New)
            ++result.leftOut;
        else {
            ++result.refused;
            if (result.reasons.size() < kMaxReasons && row.reason)
                result.reasons.append(placed(*row.reason));
        }
    }
    QStringList problems;
    for (const core::CategoryDescriptor& d : core::kCategories) {
        const int n = result.imported[std::size_t(d.category)];
        if (n == 0)
            continue;
        const ImportMessage entry{kHistory, {QString::number(n), d.caption}};
        try {
            core::AppendActivityEntry(entry.in(0), entry.in(1));
        } catch (const db::Error& e) {
            problems << e.description();
        }
    }
    problems.removeDuplicates();
    result.historyProblem = problems.join(u'\n');
    return result;
}

} // namespace transfer
