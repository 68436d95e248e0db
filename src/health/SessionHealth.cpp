#include "health/SessionHealth.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/ChangeFeed.h"
#include "db/Database.h"
#include "db/SideTables.h"
#include "health/HealthSettings.h"

#include <algorithm>

namespace health {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

// Whether a report may say something else after `change`: a category's table written, or a
// table that rides with a record (setting or removing a two-factor secret changes its record's
// changed time), or anything at all.
bool mayChangeAReport(const db::Change& change)
{
    const QStringList sides = db::sideTableNames();
    if (std::any_of(sides.begin(), sides.end(), [&](const QString& table) { return change.touches(table); }))
        return true;
    return std::any_of(std::begin(core::kCategories), std::end(core::kCategories),
                       [&](const core::CategoryDescriptor& category) {
                           return change.touches(QLatin1String(category.table));
                       });
}

} // namespace

WritesSeen WritesSeen::now()
{
    SessionHealth& health = SessionHealth::instance();
    // A commit nobody told of counts from here on.
    db::ChangeFeed::instance().look();
    return {health.changes_.load()};
}

bool writtenSince(const WritesSeen& before, const WritesSeen& now)
{
    return before.changes != now.changes;
}

SessionHealth::SessionHealth()
{
    core::addSessionService(*this, core::ServiceRank::HealthReport);
    // Counted where it commits, at once, so a compute that began after it never takes it for new.
    connect(
        &db::ChangeFeed::instance(), &db::ChangeFeed::committed, this,
        [this](const db::Change& change) {
            if (mayChangeAReport(change))
                ++changes_;
        },
        Qt::DirectConnection);
}

SessionHealth& SessionHealth::instance()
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
        connection = common::openJobConnection();
    } catch (const db::Error&) {
        return; // nothing to mark; the health window says why when it is opened
    }
    job_.start(
        this,
        [connection = std::move(connection), options = savedOptions(),
         asOf = WritesSeen::now()](const common::BackgroundJob::Cancelled& cancelled) {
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
