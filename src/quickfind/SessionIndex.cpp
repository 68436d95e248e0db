#include "quickfind/SessionIndex.h"

#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/LogOutParticipants.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "crypto/Wipe.h"
#include "db/RowScan.h"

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
    connect(&common::SessionLock::instance(), &common::SessionLock::aboutToLock, this, &SessionIndex::drop);
    connect(&common::SessionLock::instance(), &common::SessionLock::unlocked, this, &startSoon);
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
    readWhole(std::make_shared<QuickFindIndex>(connection));
}

void SessionIndex::readWhole(std::shared_ptr<QuickFindIndex> index)
{
    // What is read from here on is current as of this version and these writes.
    version_ = db::dataVersion(connection_);
    announcedSinceLastLook();
    reading_ = true;
    lent_ = std::move(index);
    index_.reset();
    pool_.start([this, index = lent_, generation = generation_] {
        std::exception_ptr error;
        // The build reads on this thread too: what it leaves on the stack goes before it waits.
        crypto::runThenWipeStack([&] {
            try {
                index->build();
            } catch (...) {
                error = std::current_exception();
            }
        });
        QMetaObject::invokeMethod(
            this, [this, index, error, generation] { landed(index, error, generation); }, Qt::QueuedConnection);
    });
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
    if (reading_)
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
    ++generation_;
    pool_.waitForDone();
    for (std::shared_ptr<QuickFindIndex>* held : {&index_, &lent_})
        if (*held) {
            (*held)->clear();
            held->reset();
        }
    connection_.close();
    reading_ = false;
    version_ = -1;
    seen_.clear();
    inFlight_.clear();
    failure_ = nullptr;
}

} // namespace quickfind
