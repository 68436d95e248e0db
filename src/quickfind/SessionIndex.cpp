#include "quickfind/SessionIndex.h"

#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/RowScan.h"

#include <QTimer>
#include <vector>

namespace quickfind {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::current();
    return session.isLoggedIn() && !session.isLocked();
}

} // namespace

SessionIndex::SessionIndex()
{
    core::addSessionService(*this, core::ServiceRank::QuickFind);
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
    readWhole(std::make_shared<QuickFindIndex>(connection));
}

void SessionIndex::readWhole(std::shared_ptr<QuickFindIndex> index)
{
    // What is read from here on is current as of this version and these writes.
    version_ = db::dataVersion(connection_);
    announcedSinceLastLook();
    lent_ = std::move(index);
    index_.reset();
    // A drop makes a reading under way land on nothing; it wipes the index itself.
    job_.start(
        this,
        [index = lent_](const core::BackgroundJob::Cancelled&) {
            std::exception_ptr error;
            try {
                index->build();
            } catch (...) {
                error = std::current_exception();
            }
            return std::make_pair(index, error);
        },
        [this](const std::pair<std::shared_ptr<QuickFindIndex>, std::exception_ptr>& built) {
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
    if (isReading())
        return std::nullopt;
    if (!index_) {
        start();
        return std::nullopt;
    }
    if (!catchUp())
        return std::nullopt;
    return index_->find(query);
}

std::set<QString> SessionIndex::announcedSinceLastLook()
{
    const db::WrittenTables now = db::writtenTables();
    std::set<QString> changed = std::exchange(inFlight_, {});
    for (const auto& [table, writes] : now) {
        const auto before = seen_.find(table);
        if (before == seen_.end() || before->second.begun != writes.begun)
            changed.insert(table);
        if (writes.begun != writes.over)
            inFlight_.insert(table);
    }
    seen_ = now;
    return changed;
}

bool SessionIndex::catchUp()
{
    // The version first: a write the count below does not know of yet changes it again, and
    // the next query reads once more.
    const qint64 version = db::dataVersion(connection_);
    if (version == version_)
        return true;
    const std::set<QString> changed = announcedSinceLastLook();
    if (changed.empty() || changed.contains(db::kWholeDatabase)) {
        readWhole(std::move(index_));
        return false;
    }
    std::vector<core::DataCategory> categories;
    for (const core::CategoryDescriptor& category : core::kCategories)
        if (changed.contains(QString::fromLatin1(category.table).toLower()))
            categories.push_back(category.category);
    index_->readAgain(categories);
    version_ = version;
    return true;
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
    version_ = -1;
    seen_.clear();
    inFlight_.clear();
    failure_ = nullptr;
}

} // namespace quickfind
