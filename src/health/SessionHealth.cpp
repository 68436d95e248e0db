#include "health/SessionHealth.h"

#include "common/SessionLock.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/LogOutParticipants.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "db/Database.h"
#include "db/ChangeFeed.h"
#include "db/TwoFactor.h"
#include "health/HealthSettings.h"

#include <QCoreApplication>
#include <algorithm>

namespace health {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

// Whether a report may say something else after `change`: a secret's table written (setting or
// removing a two-factor secret changes its record's changed time), or anything at all.
bool mayChangeAReport(const db::Change& change)
{
    if (change.touches(db::twoFactorTable()))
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
    pool_.setMaxThreadCount(1);
    core::registerSharedState(
        "SessionHealth",
        [] {
            const SessionHealth& self = instance();
            return self.held_ || self.computing_;
        },
        [] { instance().drop(); });
    connect(&core::SessionLock::instance(), &core::SessionLock::aboutToLock, this, &SessionHealth::drop);
    // Counted where it commits, at once, so a compute that began after it never takes it for new.
    connect(
        &db::ChangeFeed::instance(), &db::ChangeFeed::committed, this,
        [this](const db::Change& change) {
            if (mayChangeAReport(change))
                ++changes_;
        },
        Qt::DirectConnection);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionHealth::drop);
}

SessionHealth& SessionHealth::instance()
{
    static SessionHealth health;
    return health;
}

void SessionHealth::install()
{
    instance();
    core::addLogOutParticipant("healthReport", [](QWidget*) { instance().drop(); });
    core::addSessionEndParticipant("healthReport", [] { instance().drop(); });
}

void SessionHealth::keep(HealthReport report, WritesSeen asOf)
{
    // A compute under way is older than this report: it stops, and lands on nothing.
    ++generation_;
    if (cancel_)
        *cancel_ = true;
    cancel_.reset();
    computing_ = false;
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
    if (held() || computing_ || !sessionOpen())
        return;
    // Opened here, where the session's key is; used and closed on the compute's thread.
    auto connection = std::make_shared<db::Database>();
    try {
        core::ReopenUserConnection(*connection);
    } catch (const db::Error&) {
        return; // nothing to mark; the health window says why when it is opened
    }
    const HealthOptions options = savedOptions();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    computing_ = true;
    pool_.start([this, connection, options, cancel = cancel_, asOf = WritesSeen::now(), generation = generation_] {
        std::optional<HealthReport> report;
        try {
            report = HealthReport::compute(*connection, options, [cancel](qint64, qint64) { return !cancel->load(); });
        } catch (...) {
            // A read that fails leaves nothing held: the marks are only a hint.
        }
        connection->close(); // on the thread that used it
        QMetaObject::invokeMethod(
            this,
            [this, report = std::make_shared<std::optional<HealthReport>>(std::move(report)), asOf, generation] {
                landed(std::move(*report), asOf, generation);
            },
            Qt::QueuedConnection);
    });
}

void SessionHealth::landed(std::optional<HealthReport> report, const WritesSeen& asOf, quint64 generation)
{
    if (generation != generation_) {
        if (report)
            report->drop();
        return; // dropped or replaced meanwhile
    }
    computing_ = false;
    cancel_.reset();
    if (report)
        keep(std::move(*report), asOf);
}

void SessionHealth::drop()
{
    ++generation_;
    if (cancel_)
        *cancel_ = true;
    pool_.waitForDone();
    // What landed from the event loop after the wait finds the generation moved on.
    const bool had = held_ || computing_;
    computing_ = false;
    cancel_.reset();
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
