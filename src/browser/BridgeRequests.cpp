#include "browser/BridgeRequests.h"

#include "browser/SiteMatch.h"
#include "core/ActivityHistory.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/BrowserPairs.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/RowScan.h"
#include "db/TextCompare.h"
#include "db/TwoFactor.h"
#include "desktop/MessageBox.h"
#include "guard/PasswordGenerator.h"
#include "health/HealthReport.h"
#include "platform/SystemInfo.h"
#include "twofactor/OtpAuth.h"

#include <QJsonArray>
#include <QWidget>
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace browser {
namespace {

using core::CategoryDescriptor;

constexpr ui::Phrase kFillTitle{"Konfirmasi", "Confirmation"};
constexpr ui::Phrase kFillQuestion{"Isi login untuk %1?", "Fill the login for %1?"};
constexpr ui::Phrase kFilledEntry{"Diisi di browser: %1", "Filled in the browser: %1"};
constexpr ui::Phrase kSavedEntry{"Disimpan dari browser: %1", "Saved from the browser: %1"};
constexpr ui::Phrase kNoCode{"Login ini tidak menyimpan rahasia 2FA.", "This login keeps no 2FA secret."};
constexpr ui::Phrase kPasswordUnreadable{"Password login ini tidak dapat dibuka.",
                                         "The password of this login cannot be opened."};
constexpr ui::Phrase kNoGenerator{"Pengaturan pembuat password tidak dapat membuat password.",
                                  "The password generator's settings make no password."};

// The one user-name column every web category has.
constexpr char kUserColumn[] = "Nama_Pengguna";

// The columns a browser's request reads of a web category's record: the name its list shows,
// the user name, the address a page is matched by (the FTP category keeps no web address: its
// host name stands for one) and the password.
struct WebColumns {
    const CategoryDescriptor* descriptor;
    QString site;
    QString address;
    QString password;
};

WebColumns columnsOf(const CategoryDescriptor& d)
{
    return {&d, QLatin1String(d.sortKey), QLatin1String(d.webAddress ? d.webAddress : d.sortKey),
            QLatin1String(d.passwordColumn.field)};
}

std::vector<WebColumns> webCategories()
{
    std::vector<WebColumns> all;
    for (const CategoryDescriptor& d : core::kCategories)
        if (d.group == core::CategoryGroup::AkunWeb)
            all.push_back(columnsOf(d));
    return all;
}

const CategoryDescriptor* webCategoryOf(const QString& table)
{
    for (const CategoryDescriptor& d : core::kCategories)
        if (d.group == core::CategoryGroup::AkunWeb && table == QLatin1String(d.table))
            return &d;
    return nullptr;
}

// An answer that is an error, thrown from deep in a request and caught where it is answered.
struct Refusal {
    QJsonObject answer;
};

[[noreturn]] void refuse(const char* error)
{
    throw Refusal{{{QStringLiteral("error"), QLatin1String(error)}}};
}

[[noreturn]] void fail(const QString& message)
{
    throw Refusal{{{QStringLiteral("error"), QStringLiteral("failed")}, {QStringLiteral("message"), message}}};
}

QString textField(const QJsonObject& request, const char* name)
{
    const QJsonValue value = request.value(QLatin1String(name));
    if (!value.isString())
        refuse("bad-request");
    return value.toString();
}

Origin originOf(const QJsonObject& request)
{
    const std::optional<Origin> origin = Origin::parse(textField(request, "origin"));
    if (!origin)
        refuse("bad-request");
    return *origin;
}

// The origin as a record keeps it for its address: the scheme, the host, a port only when it is
// not the scheme's own.
QString addressOf(const Origin& origin)
{
    const int own = origin.scheme == QLatin1String("http") ? 80 : 443;
    QString address = origin.scheme + QStringLiteral("://") + origin.host;
    if (origin.port != own)
        address += u':' + QString::number(origin.port);
    return address;
}

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    if (!session.isLoggedIn() || session.isLocked() || !core::UserConnection().isOpen())
        return false;
    const crypto::RecordKey* key = core::UserConnection().recordKey();
    return key && key->isValid();
}

// A record of a web category whose address matches the page, as the lists read it.
struct Found {
    const WebColumns* columns;
    db::RecordId id;
    QString site;
    QString user;
    bool exact = false;
};

// Every record of the five web categories whose address matches `page` (and, given, whose user
// name is `user`), exact matches first, then by site name and user name. A record no write of
// the program made has no id to be named by, and is left out until its next save gives it one.
std::vector<Found> recordsFor(const std::vector<WebColumns>& categories, const Origin& page,
                              const std::optional<QString>& user = std::nullopt)
{
    const db::Database& connection = core::UserConnection();
    std::vector<Found> found;
    for (const WebColumns& c : categories) {
        const QString table = QLatin1String(c.descriptor->table);
        std::vector<qint64> rowids;
        std::vector<Found> matched;
        db::scanRows(connection, table, {c.site, QLatin1String(kUserColumn), c.address},
                     [&](qint64 rowid, std::span<const QByteArrayView> values) {
                         const auto text = [&](int i) { return db::textFromUtf8(values[i].data(), values[i].size()); };
                         const Match match = matchAddress(text(2), page);
                         if (match == Match::None)
                             return;
                         Found f{&c, {}, text(0), text(1), match == Match::Exact};
                         if (user && !db::textEquals(f.user, *user))
                             return;
                         rowids.push_back(rowid);
                         matched.push_back(std::move(f));
                     });
        const std::vector<std::optional<db::RecordFacts>> facts = db::recordFacts(connection, table, rowids);
        for (std::size_t i = 0; i < matched.size(); ++i)
            if (facts[i]) {
                matched[i].id = facts[i]->id;
                found.push_back(std::move(matched[i]));
            }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.exact != b.exact)
            return a.exact;
        if (const int site = db::compareText(a.site, b.site); site != 0)
            return site < 0;
        return db::textLess(a.user, b.user);
    });
    return found;
}

// The record a request names by its "ref", read whole into `record`: it must be a live record of
// a web category ("gone") whose address matches the page ("origin").
WebColumns openRecord(const QJsonObject& request, const Origin& page, db::Recordset& record, db::RecordId& id)
{
    id = db::RecordId::fromText(textField(request, "ref"));
    if (id.isNull())
        refuse("bad-request");
    const std::optional<db::RecordPlace> place = db::recordPlace(core::UserConnection(), id);
    const CategoryDescriptor* d = place ? webCategoryOf(place->table) : nullptr;
    if (!d)
        refuse("gone");
    record.setConnection(core::UserConnection());
    record.open(core::recordQuery(d->category, place->rowid));
    if (!record.hasCurrent())
        refuse("gone");
    const WebColumns columns = columnsOf(*d);
    if (matchAddress(record.field(columns.address), page) == Match::None)
        refuse("origin");
    return columns;
}

// The current code of the record's two-factor secret; none when it keeps none. A secret that
// does not read as one fails the request with its refusal.
std::optional<std::pair<QString, int>> currentCode(const db::RecordId& id)
{
    std::optional<QString> uri = db::twoFactorSecret(core::UserConnection(), id);
    if (!uri)
        return std::nullopt;
    const twofactor::ParsedSecret parsed = twofactor::parseSecret(*uri);
    crypto::wipe(*uri);
    if (!parsed.ok)
        fail(core::say(parsed.refusal));
    const qint64 now = platform::Clock::now().toSecsSinceEpoch();
    return std::pair{twofactor::code(parsed.params, now), twofactor::secondsLeft(parsed.params, now)};
}

void appendHistory(const ui::Phrase& entry, const Origin& page)
{
    // The answer stands whether or not its line is written: the history is no reason to refuse.
    try {
        core::AppendActivityEntry(ui::KeptPhrase(entry, {ui::KeptPhrase(page.host)}));
    } catch (const db::Error& error) {
        qWarning("The browser's request is not in the history: %s", qPrintable(error.description()));
    }
}

// How many other records keep `password`, by the health report's own comparison.
int reuseOf(const db::RecordId& id, const char* column)
{
    health::HealthOptions options;
    options.checks = health::Reused;
    const std::optional<health::HealthReport> report = health::HealthReport::compute(core::UserConnection(), options);
    if (!report)
        return 0;
    for (const health::HealthLine& line : report->lines()) {
        if (line.id != id || QLatin1String(line.column) != QLatin1String(column))
            continue;
        std::set<std::pair<int, qint64>> others;
        for (std::size_t i : report->holders(line)) {
            const health::HealthLine& holder = report->lines()[i];
            if (holder.id != id)
                others.insert({int(holder.category), holder.rowid});
        }
        return int(others.size());
    }
    return 0;
}

// The texts of a record being written, overwritten once the write is done or failed.
struct WipedAtEnd {
    QStringList& texts;
    ~WipedAtEnd()
    {
        for (QString& text : texts)
            crypto::wipeIfLast(text);
    }
};

// The main window lists a saved record at once when it shows its category.
void showInMainList(core::DataCategory category, QWidget* owner)
{
    if (core::MainWindowPort* main = core::mainWindowOf(owner))
        if (main->currentCategory() == category)
            main->refreshList();
}

} // namespace

BridgeRequests::BridgeRequests(QWidget* owner) : owner_(owner) {}

void BridgeRequests::answer(const QString& /*pairId*/, const QJsonObject& request,
                            std::function<void(const QJsonObject&)> reply)
{
    QJsonObject answer;
    try {
        if (!sessionOpen())
            refuse("locked");
        answer = respond(request);
    } catch (const Refusal& refusal) {
        answer = refusal.answer;
    } catch (const db::Error& error) {
        answer = {{QStringLiteral("error"), QStringLiteral("failed")},
                  {QStringLiteral("message"), error.description(core::UiLanguage())}};
    }
    reply(answer);
}

QJsonObject BridgeRequests::respond(const QJsonObject& request)
{
    const QJsonValue op = request.value(QLatin1String("op"));
    if (op == QLatin1String("status"))
        return {{QStringLiteral("state"), QStringLiteral("unlocked")}};
    if (op == QLatin1String("list"))
        return list(request);
    if (op == QLatin1String("fill"))
        return fill(request);
    if (op == QLatin1String("totp"))
        return code(request, false);
    if (op == QLatin1String("copy-totp"))
        return code(request, true);
    if (op == QLatin1String("check"))
        return check(request);
    if (op == QLatin1String("save"))
        return request.contains(QLatin1String("ref")) ? update(request) : save(request);
    if (op == QLatin1String("generate"))
        return generate();
    refuse("bad-request");
}

QJsonObject BridgeRequests::list(const QJsonObject& request)
{
    const Origin page = originOf(request);
    const std::vector<WebColumns> categories = webCategories();
    const std::vector<db::RecordId> withCodes = db::recordIdsWithTwoFactor(core::UserConnection());
    QJsonArray entries;
    for (const Found& f : recordsFor(categories, page))
        entries.append(QJsonObject{
            {QStringLiteral("ref"), f.id.text()},
            {QStringLiteral("category"), QLatin1String(f.columns->descriptor->table)},
            {QStringLiteral("site"), f.site},
            {QStringLiteral("user"), f.user},
            {QStringLiteral("exact"), f.exact},
            {QStringLiteral("totp"), std::binary_search(withCodes.begin(), withCodes.end(), f.id)},
        });
    return {{QStringLiteral("entries"), entries}};
}

void BridgeRequests::requireAllowed(const QJsonObject& request, const Origin& page)
{
    db::Recordset record;
    db::RecordId id;
    openRecord(request, page, record, id);
    record.close();
    if (db::fillAllowed(core::UserConnection(), id, page.host))
        return;
    // The box lets the event loop run: the session may lock and the record change meanwhile, so
    // the caller reads both again afterwards.
    if (platform::MessageBox::question(owner_, core::say(kFillTitle), core::say(kFillQuestion).arg(page.host)) !=
        platform::MessageBox::Yes)
        refuse("declined");
    if (!sessionOpen())
        refuse("locked");
    db::allowFill(core::UserConnection(), id, page.host);
}

QJsonObject BridgeRequests::fill(const QJsonObject& request)
{
    const Origin page = originOf(request);
    requireAllowed(request, page);
    db::Recordset record;
    db::RecordId id;
    const WebColumns columns = openRecord(request, page, record, id);
    const int passwordField = record.fieldIndex(columns.password);
    if (record.isUnreadable(record.position(), passwordField))
        fail(core::say(kPasswordUnreadable));
    QString password = record.field(passwordField);
    QJsonObject answer{{QStringLiteral("user"), record.field(QLatin1String(kUserColumn))},
                       {QStringLiteral("password"), password}};
    crypto::wipe(password);
    if (std::optional<std::pair<QString, int>> code = currentCode(id)) {
        answer.insert(QStringLiteral("totp"), code->first);
        crypto::wipe(code->first);
    }
    appendHistory(kFilledEntry, page);
    return answer;
}

QJsonObject BridgeRequests::code(const QJsonObject& request, bool copy)
{
    const Origin page = originOf(request);
    requireAllowed(request, page);
    db::Recordset record;
    db::RecordId id;
    openRecord(request, page, record, id);
    std::optional<std::pair<QString, int>> code = currentCode(id);
    if (!code)
        fail(core::say(kNoCode));
    QJsonObject answer;
    if (copy) {
        core::SecretClipboard::copySecret(code->first);
        answer.insert(QStringLiteral("copied"), true);
    } else {
        answer.insert(QStringLiteral("code"), code->first);
        answer.insert(QStringLiteral("seconds"), code->second);
    }
    crypto::wipe(code->first);
    return answer;
}

QJsonObject BridgeRequests::check(const QJsonObject& request)
{
    const Origin page = originOf(request);
    const QString user = textField(request, "user");
    QString password = textField(request, "password");
    const std::vector<WebColumns> categories = webCategories();
    const std::vector<Found> found = recordsFor(categories, page, user);
    if (found.empty())
        return {{QStringLiteral("state"), QStringLiteral("new")}};
    // Of several records of this user on the site, the one keeping this password is the same.
    QString changed;
    for (const Found& f : found) {
        const std::optional<db::RecordPlace> place = db::recordPlace(core::UserConnection(), f.id);
        if (!place)
            continue;
        db::Recordset record(core::UserConnection());
        record.open(core::recordQuery(f.columns->descriptor->category, place->rowid));
        if (!record.hasCurrent())
            continue;
        QString stored = record.field(f.columns->password);
        const bool same = stored == password;
        crypto::wipe(stored);
        if (same) {
            crypto::wipe(password);
            return {{QStringLiteral("state"), QStringLiteral("same")}, {QStringLiteral("ref"), f.id.text()}};
        }
        if (changed.isEmpty())
            changed = f.id.text();
    }
    crypto::wipe(password);
    if (changed.isEmpty())
        return {{QStringLiteral("state"), QStringLiteral("new")}};
    return {{QStringLiteral("state"), QStringLiteral("changed")}, {QStringLiteral("ref"), changed}};
}

QJsonObject BridgeRequests::save(const QJsonObject& request)
{
    const Origin page = originOf(request);
    const CategoryDescriptor* d = webCategoryOf(textField(request, "category"));
    if (!d)
        refuse("bad-request");
    const QString user = textField(request, "user");
    QString password = textField(request, "password");
    if (password.isEmpty())
        refuse("bad-request");
    const WebColumns columns = columnsOf(*d);
    const QString siteName = registrableDomain(page.host);

    // Every box a form does not give is "-", as the editors' Verify fills it, so the record opens
    // and saves in its editor like one typed there.
    db::Recordset record(core::UserConnection());
    record.open(core::recordQuery(d->category, 0)); // no row: only the columns
    QStringList values(record.fieldCount(), QStringLiteral("-"));
    values[record.fieldIndex(columns.site)] = siteName.isEmpty() ? page.host : siteName;
    values[record.fieldIndex(columns.address)] = addressOf(page);
    values[record.fieldIndex(QLatin1String(kUserColumn))] = user.isEmpty() ? QStringLiteral("-") : user;
    values[record.fieldIndex(columns.password)] = password;
    crypto::wipeIfLast(password);
    const WipedAtEnd wiped{values};
    // A value beyond the store's length refuses the whole record: "failed", nothing written.
    db::RecordId id;
    record.addNew(values, 0, [&id](db::Database&, const db::RecordId& written) { id = written; });
    record.close();
    appendHistory(kSavedEntry, page);
    showInMainList(d->category, owner_);
    return {{QStringLiteral("ref"), id.text()}, {QStringLiteral("reused"), reuseOf(id, d->passwordColumn.field)}};
}

QJsonObject BridgeRequests::update(const QJsonObject& request)
{
    const Origin page = originOf(request);
    QString password = textField(request, "password");
    if (password.isEmpty())
        refuse("bad-request");
    db::Recordset record;
    db::RecordId id;
    const WebColumns columns = openRecord(request, page, record, id);
    // The whole row as read: a value left as it was keeps its stored bytes, and the password
    // replaced keeps its old value in the record's secret history.
    QStringList values = record.values();
    const WipedAtEnd wiped{values};
    QString& stored = values[record.fieldIndex(columns.password)];
    crypto::wipe(stored);
    stored = password;
    crypto::wipeIfLast(password);
    record.replaceCurrent(values);
    record.close();
    appendHistory(kSavedEntry, page);
    showInMainList(columns.descriptor->category, owner_);
    return {{QStringLiteral("ref"), id.text()},
            {QStringLiteral("reused"), reuseOf(id, columns.descriptor->passwordColumn.field)}};
}

QJsonObject BridgeRequests::generate()
{
    QString password = guard::generatePassword(guard::defaultGeneratorOptions());
    if (password.isEmpty())
        fail(core::say(kNoGenerator));
    QJsonObject answer{{QStringLiteral("password"), password}};
    crypto::wipe(password);
    return answer;
}

} // namespace browser
