#include "quickfind/SessionIndex.h"

#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/ChangeFeed.h"
#include "db/RecordExtras.h"

#include <QTimer>
#include <vector>

namespace quickfind {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

// The index's background job for `read`: what it threw, if anything, comes back beside what it
// read, as a job gives its failure back in its result.
template <class Read> auto readOrFailure(Read read)
{
    return [read = std::move(read)](const common::BackgroundJob::Cancelled&) mutable {
        std::pair<decltype(read()), std::exception_ptr> done;
        try {
            done.first = read();
        } catch (...) {
            done.second = std::current_exception();
        }
        return done;
    };
}

} // namespace

SessionIndex::SessionIndex()
{
    core::addSessionService(*this, core::ServiceRank::QuickFind);
    // A commit on this thread is told here at once; one on another thread, through the event loop.
    connect(&db::ChangeFeed::instance(), &db::ChangeFeed::committed, this, &SessionIndex::changed);
}

SessionIndex& SessionIndex::instance()
{
    static SessionIndex index;
    return index;
}

void SessionIndex::startSoon()
{
    QTimer::singleShot(0, this, [this] {
        try {
            start();
        } catch (const db::Error&) {
            // A database that does not open says so when the search is asked.
        }
    });
}

bool SessionIndex::inUse() const
{
    return index_ || lent_ || connection_.isOpen() || failure_ || !lastText_.isEmpty();
}

void SessionIndex::forget()
{
    drop();
    crypto::wipe(lastText_);
}

void SessionIndex::start()
{
    if (index_ || isReading() || !sessionOpen())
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
    lent_ = std::move(index);
    index_.reset();
    // A drop makes a reading under way land on nothing; it wipes the index itself.
    job_.start(this, readOrFailure([index = lent_] {
                   index->build();
                   return index;
               }),
               [this](std::pair<std::shared_ptr<QuickFindIndex>, std::exception_ptr> built) {
                   landed(built.first, built.second);
               });
}

void SessionIndex::landed(const std::shared_ptr<QuickFindIndex>& index, std::exception_ptr error)
{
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
    if ((!index_ && !isReading()) || change.path != connection_.path())
        return; // nothing read (what is read next is read as it stands), or another file
    if (change.kind != db::Change::Kind::Tables)
        wholeStale_ = true;
    // A record's fields and files are searched with it; the change does not say whose they are.
    if (change.touches(db::customFieldTable()) || change.touches(db::attachmentTable()))
        stale_.set();
    for (const core::CategoryDescriptor& category : core::kCategories)
        if (change.touches(QLatin1String(category.table)))
            stale_.set(std::size_t(category.category));
    catchUp();
}

void SessionIndex::catchUp()
{
    if (!index_ || job_.isRunning())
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
    using Read = std::pair<QuickFindIndex::Fresh, std::exception_ptr>;
    job_.start(
        this, readOrFailure([categories, path = connection_.path(), key = connection_.sharedRecordKey()] {
            return QuickFindIndex::readApart(path, key, categories);
        }),
        [this](Read read) { caughtUp(std::move(read.first), read.second); },
        [](Read& read) { read.first.wipe(); }); // dropped meanwhile
}

void SessionIndex::caughtUp(QuickFindIndex::Fresh fresh, std::exception_ptr error)
{
    if (error) {
        // As a reading that fails: said at the next query, and everything read at the one after.
        fresh.wipe();
        index_->clear();
        index_.reset();
        connection_.close();
        stale_.reset();
        wholeStale_ = false;
        failure_ = error;
    } else {
        index_->takeIn(std::move(fresh));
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
    if (isReading())
        return std::nullopt;
    if (!index_) {
        start();
        return std::nullopt;
    }
    return index_->find(query);
}

void SessionIndex::drop()
{
    job_.stop();
    for (std::shared_ptr<QuickFindIndex>* held : {&index_, &lent_})
        if (*held) {
            (*held)->clear();
            held->reset();
        }
    connection_.close();
    stale_.reset();
    wholeStale_ = false;
    failure_ = nullptr;
}

} // namespace quickfind
