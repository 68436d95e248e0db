#include "health/SessionHealth.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/RowScan.h"
#include "health/HealthSettings.h"

namespace health {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::current();
    return session.isLoggedIn() && !session.isLocked();
}

db::TableWrites writesOf(const db::WrittenTables& tables, const QString& table)
{
    const auto found = tables.find(table);
    return found == tables.end() ? db::TableWrites{} : found->second;
}

} // namespace

WritesSeen WritesSeen::now()
{
    const db::Database& session = core::UserConnection();
    return {db::writtenTables(), session.isOpen() ? db::dataVersion(session) : -1};
}

bool writtenSince(const WritesSeen& before, const WritesSeen& now)
{
    // A write under way when the compute began counts too: its end moves `over`. Setting or
    // removing a two-factor secret changes its record's changed time.
    QStringList watched{db::kWholeDatabase, QStringLiteral("tbrahasia2fa")};
    for (const core::CategoryDescriptor& category : core::kCategories)
        watched << QString::fromLatin1(category.table).toLower();
    for (const QString& table : watched)
        if (writesOf(before.tables, table) != writesOf(now.tables, table))
            return true;
    // Another connection committed, and the program said nothing of it (a write behind its
    // back): anything may have changed. One it announced elsewhere (the activity history's) did
    // not change a secret.
    return before.version != now.version && before.tables == now.tables;
}

SessionHealth::SessionHealth()
{
    core::addSessionService(*this, core::ServiceRank::HealthReport);
}

SessionHealth& SessionHealth::current()
{
    static SessionHealth health;
    return health;
}

void SessionHealth::keep(HealthReport report, WritesSeen asOf)
{
    // A compute under way is older than this report: it stops, and lands on nothing.
    job_.cancel();
    letGo();
    problems_.reserve(qsizetype(report.lines().size()));
    for (const HealthLine& line : report.lines())
        problems_[{int(line.category), line.rowid}] |= line.problems;
    // Only the problems are kept: the lines' names go with the report.
    report.drop();
    held_ = true;
    asOf_ = std::move(asOf);
    emit changed();
}

void SessionHealth::dropIfStale()
{
    if (!held_ || !writtenSince(asOf_, WritesSeen::now()))
        return;
    letGo();
    QMetaObject::invokeMethod(this, &SessionHealth::changed, Qt::QueuedConnection);
}

unsigned SessionHealth::problemsOf(core::DataCategory category, qint64 rowid)
{
    dropIfStale();
    return problems_.value({int(category), rowid}, 0);
}

bool SessionHealth::held()
{
    dropIfStale();
    return held_;
}

void SessionHealth::ensure()
{
    if (held() || isComputing() || !sessionOpen())
        return;
    // Opened here, where the session's key is; used and let go on the compute's thread.
    std::shared_ptr<db::Database> connection;
    try {
        connection = core::openJobConnection();
    } catch (const db::Error&) {
        return; // nothing to mark; the health window says why when it is opened
    }
    job_.start(
        this,
        [connection = std::move(connection), options = savedOptions(),
         asOf = WritesSeen::now()](const core::BackgroundJob::Cancelled& cancelled) {
            std::optional<HealthReport> report;
            try {
                report = HealthReport::compute(*connection, options,
                                               [&cancelled](qint64, qint64) { return !cancelled.load(); });
            } catch (...) {
                // A read that fails leaves nothing held: the marks are only a hint.
            }
            return std::make_pair(std::move(report), asOf);
        },
        [this](std::pair<std::optional<HealthReport>, WritesSeen> computed) {
            if (computed.first)
                keep(std::move(*computed.first), std::move(computed.second));
        },
        [](std::pair<std::optional<HealthReport>, WritesSeen>& computed) {
            if (computed.first)
                computed.first->drop(); // dropped or replaced meanwhile
        });
}

void SessionHealth::drop()
{
    // What lands from the event loop after the wait is dropped.
    const bool had = held_ || isComputing();
    job_.stop();
    letGo();
    if (had)
        emit changed();
}

void SessionHealth::letGo()
{
    held_ = false;
    problems_.clear();
    problems_.squeeze();
    asOf_ = {};
}

} // namespace health
