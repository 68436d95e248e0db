#include "health/SessionHealth.h"

#include "common/SessionLock.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/LogOutParticipants.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "db/Database.h"
#include "db/RowScan.h"
#include "health/HealthSettings.h"

#include <QCoreApplication>

namespace health {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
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
    pool_.setMaxThreadCount(1);
    core::registerSharedState(
        "SessionHealth",
        [] {
            const SessionHealth& self = instance();
            return self.held_ || self.computing_;
        },
        [] { instance().drop(); });
    connect(&common::SessionLock::instance(), &common::SessionLock::aboutToLock, this, &SessionHealth::drop);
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
