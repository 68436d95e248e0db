#include "quickfind/SessionIndex.h"

#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/LogOutParticipants.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "crypto/Wipe.h"
#include "db/ChangeFeed.h"

#include <QCoreApplication>
#include <QTimer>
#include <vector>

namespace quickfind {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

// After the handler that asked has run to its end: the list it shows first, say.
void startSoon()
{
    QTimer::singleShot(0, &SessionIndex::instance(), [] {
        try {
            SessionIndex::instance().start();
        } catch (const db::Error&) {
            // A database that does not open says so when the search is asked.
        }
    });
}

// Runs `work` on the pool's thread, leaving nothing of what it read on that thread's stack, and
// hands what it threw, if anything, to `landed` on the index's thread.
template <class Work, class Landed> void runThenLand(QThreadPool& pool, QObject* index, Work work, Landed landed)
{
    pool.start([index, work = std::move(work), landed = std::move(landed)]() mutable {
        std::exception_ptr error;
        crypto::runThenWipeStack([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        });
        QMetaObject::invokeMethod(
            index, [landed = std::move(landed), error]() mutable { landed(error); }, Qt::QueuedConnection);
    });
}

} // namespace

SessionIndex::SessionIndex()
{
    pool_.setMaxThreadCount(1);
    core::registerSharedState(
        "SessionIndex",
        [] {
            const SessionIndex& self = instance();
            return self.index_ || self.lent_ || self.connection_.isOpen() || self.failure_;
        },
        [] { instance().drop(); });
    connect(&core::SessionLock::instance(), &core::SessionLock::aboutToLock, this, &SessionIndex::drop);
    connect(&core::SessionLock::instance(), &core::SessionLock::unlocked, this, &startSoon);
    // A commit on this thread is told here at once; one on another thread, through the event loop.
    connect(&db::ChangeFeed::instance(), &db::ChangeFeed::committed, this, &SessionIndex::changed);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionIndex::drop);
}

SessionIndex& SessionIndex::instance()
{
    static SessionIndex index;
    return index;
}

void SessionIndex::install()
{
    instance();
    core::addSessionStartParticipant("quickfind", &startSoon);
    core::addLogOutParticipant("quickfindIndex", [](QWidget*) { instance().drop(); });
    core::addSessionEndParticipant("quickfindIndex", [] { instance().drop(); });
}

void SessionIndex::start()
{
    if (index_ || reading_ || !sessionOpen())
        return;
    failure_ = nullptr;
    db::Database connection;
    core::ReopenUserConnection(connection);
    connection_ = connection;
    readWhole(std::make_shared<QuickFindIndex>(connection, QuickFindIndex::Currency::Told));
}

void SessionIndex::readWhole(std::shared_ptr<QuickFindIndex> index)
{
    // What is read from here on is current as of now: a change told meanwhile is read again
    // once this lands.
    stale_.reset();
    wholeStale_ = false;
    reading_ = true;
    lent_ = std::move(index);
    index_.reset();
    runThenLand(
        pool_, this, [index = lent_] { index->build(); },
        [this, index = lent_, generation = generation_](std::exception_ptr error) { landed(index, error, generation); });
}

void SessionIndex::landed(const std::shared_ptr<QuickFindIndex>& index, std::exception_ptr error, quint64 generation)
{
    if (generation != generation_)
        return; // dropped meanwhile, and wiped then
    reading_ = false;
    lent_.reset();
    if (error) {
        index->clear();
        connection_.close();
        failure_ = error;
    } else {
        index_ = index;
        catchUp();
    }
    emit ready();
}

void SessionIndex::changed(const db::Change& change)
{
    if ((!index_ && !reading_) || change.path != connection_.path())
        return; // nothing read (what is read next is read as it stands), or another file
    if (change.kind != db::Change::Kind::Tables)
        wholeStale_ = true;
    for (const core::CategoryDescriptor& category : core::kCategories)
        if (change.touches(QLatin1String(category.table)))
            stale_.set(std::size_t(category.category));
    catchUp();
}

void SessionIndex::catchUp()
{
    if (!index_ || reading_ || catching_)
        return;
    if (wholeStale_) {
        readWhole(std::move(index_));
        return;
    }
    if (stale_.none())
        return;
    std::vector<core::DataCategory> categories;
    for (std::size_t c = 0; c < stale_.size(); ++c)
        if (stale_[c])
            categories.push_back(core::DataCategory(c));
    stale_.reset();
    catching_ = true;
    auto fresh = std::make_shared<QuickFindIndex::Fresh>();
    runThenLand(
        pool_, this,
        [fresh, categories, path = connection_.path(), key = connection_.sharedRecordKey()] {
            *fresh = QuickFindIndex::readApart(path, key, categories);
        },
        [this, fresh, generation = generation_](std::exception_ptr error) { caughtUp(fresh, error, generation); });
}

void SessionIndex::caughtUp(const std::shared_ptr<QuickFindIndex::Fresh>& fresh, std::exception_ptr error,
                            quint64 generation)
{
    if (generation != generation_) {
        fresh->wipe(); // dropped meanwhile
        return;
    }
    catching_ = false;
    if (error) {
        // As a reading that fails: said at the next query, and everything read at the one after.
        fresh->wipe();
        index_->clear();
        index_.reset();
        connection_.close();
        stale_.reset();
        wholeStale_ = false;
        failure_ = error;
    } else {
        index_->takeIn(std::move(*fresh));
        catchUp(); // what was told while this was read
    }
    emit ready();
}

std::optional<Results> SessionIndex::find(const QString& query)
{
    if (!sessionOpen()) {
        drop();
        throw db::Error(QStringLiteral("The search has let go of the records."), db::Error::kGenericFailure,
                        db::Error::Kind::Locked);
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr)); // the next query tries again
    // A commit nobody told of is found here, and has everything read again.
    db::ChangeFeed::instance().look();
    if (reading_)
        return std::nullopt;
    if (!index_) {
        start();
        return std::nullopt;
    }
    return index_->find(query);
}

void SessionIndex::drop()
{
    ++generation_;
    pool_.waitForDone();
    for (std::shared_ptr<QuickFindIndex>* held : {&index_, &lent_})
        if (*held) {
            (*held)->clear();
            held->reset();
        }
    connection_.close();
    reading_ = false;
    catching_ = false;
    stale_.reset();
    wholeStale_ = false;
    failure_ = nullptr;
}

} // namespace quickfind
