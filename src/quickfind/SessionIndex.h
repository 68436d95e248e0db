#pragma once

#include "common/BackgroundJob.h"
#include "core/CategoryDescriptor.h"
#include "core/SessionService.h"
#include "db/Database.h"
#include "quickfind/QuickFindIndex.h"

#include <QObject>
#include <bitset>
#include <exception>
#include <memory>
#include <optional>

namespace db {
struct Change;
}

namespace quickfind {

// The search of the logged-in session, a session service (core/SessionService): its index, read
// on a thread of its own once the main window has shown its first list (and again after an
// unlock), kept while the session lasts, and dropped at a lock and at a log-out (wiped, its
// connection closed); and the last text typed in the search window, for its next opening, wiped
// with the index (a search may name what the person keeps). It lives on the windows' thread.
//
// It follows the writes through db::ChangeFeed: a commit that names a category's table has that
// category read again on the index's thread (one that names the records' fields or files, every
// category: it does not say whose they are), apart from the index, while a query is answered
// from what the index holds; what was read is taken in at once when it lands, and ready() says
// so (the window asks again). A change nobody named (a database replaced whole by a restore, a
// commit of another connection, which the feed's watcher finds when a query asks it) has
// everything read again on the thread, the index lent to it, and a query is answered once that
// is done. Both readings are the one background job (common::BackgroundJob), one at a time: what
// is told while one runs is read once it has landed.
class SessionIndex : public QObject, public core::SessionService {
    Q_OBJECT
public:
    // Registered as the session's service when first reached.
    static SessionIndex& instance();
    static void install() { instance(); }

    // Starts reading the session's records, unless they are read or being read, or nobody is
    // logged in. Throws a db::Error when the user's database cannot be opened.
    void start();
    // The answer to `query` (as QuickFindIndex::find gives it) from what the index holds; none
    // while the records are being read whole, and ready() follows once they are. Throws a
    // db::Error (the reading's own included).
    std::optional<Results> find(const QString& query);
    bool isReady() const { return index_ != nullptr; }
    // Whether everything is being read (and nothing is answered meanwhile).
    bool isReading() const { return job_.isRunning() && lent_; }
    // Whether categories a write changed are being read again (what the index holds answers).
    bool isCatchingUp() const { return job_.isRunning() && !lent_; }
    // Waits for a reading under way, wipes what was read and closes its connection.
    void drop();

    // The last text typed in the search window; forgetting it wipes it.
    QString& lastText() { return lastText_; }

    // Its part in the session: read after the first list and after an unlock; the index and the
    // last text go before the lock wipes the key, at a log-out and when the session ends.
    void started() override { startSoon(); }
    void aboutToLock() override { forget(); }
    void unlocked() override { startSoon(); }
    void loggingOut(QWidget*) override { forget(); }
    void ended() override { forget(); }
    bool inUse() const override;
    void reset() override { forget(); }

signals:
    // What was being read has landed: the index answers from it now.
    void ready();

private:
    SessionIndex();
    // start() after the handler that asked has run to its end (the list shown first, say).
    void startSoon();
    void forget();
    void changed(const db::Change& change);
    // Hands `index` to the thread to be read whole.
    void readWhole(std::shared_ptr<QuickFindIndex> index);
    void landed(const std::shared_ptr<QuickFindIndex>& index, std::exception_ptr error);
    // Starts reading again on the thread what changed since the index was read, unless something
    // is being read already (what lands then starts it).
    void catchUp();
    void caughtUp(QuickFindIndex::Fresh fresh, std::exception_ptr error);

    common::BackgroundJob job_;               // the whole read, or the catch-up read
    std::shared_ptr<QuickFindIndex> index_; // here while nothing reads it whole
    std::shared_ptr<QuickFindIndex> lent_;  // the one being read whole, reached only to wipe it
    db::Database connection_;               // the index's own
    // What writes changed since the index, or what is being read of it, was read.
    std::bitset<core::kCategoryCount> stale_;
    bool wholeStale_ = false;
    std::exception_ptr failure_;
    QString lastText_;
};

} // namespace quickfind
