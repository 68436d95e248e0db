#pragma once

#include "common/BackgroundJob.h"
#include "core/SessionService.h"
#include "db/Database.h"
#include "db/WrittenTables.h"
#include "quickfind/QuickFindIndex.h"

#include <QObject>
#include <exception>
#include <memory>
#include <optional>
#include <set>

namespace quickfind {

// The search of the logged-in session, a session service (core/SessionService): its index, read
// on a thread of its own once the main window has shown its first list (and again after an
// unlock), kept while the session lasts, and dropped at a lock and at a log-out (wiped, its
// connection closed); and the last text typed in the search window, for its next opening, wiped
// with the index (a search may name what the person keeps). It lives on the windows' thread and
// the index is in one thread's hands at a time: nothing asks it while it is being read, and it
// comes back whole.
//
// Always current: before each query it asks whether anything wrote since it read
// (db::dataVersion). Where the program's writes said which tables they went into
// (db::WrittenTables) only those categories are read again, there and then; a change nobody
// announced (another connection, a database replaced whole by a restore) has everything read
// again on its thread, and the query is answered once that is done.
class SessionIndex : public QObject, public core::SessionService {
    Q_OBJECT
public:
    // Registered as the session's service when first reached.
    static SessionIndex& instance();
    static void install() { instance(); }

    // Starts reading the session's records, unless they are read or being read, or nobody is
    // logged in. Throws a db::Error when the user's database cannot be opened.
    void start();
    // The answer to `query` (as QuickFindIndex::find gives it); none while the records are being
    // read, and ready() follows once they are. Throws a db::Error (the reading's own included).
    std::optional<Results> find(const QString& query);
    bool isReady() const { return index_ != nullptr; }
    bool isReading() const { return job_.isRunning(); }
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
    void ready();

private:
    SessionIndex();
    // start() after the handler that asked has run to its end (the list shown first, say).
    void startSoon();
    void forget();
    // Hands `index` to the thread to be read whole.
    void readWhole(std::shared_ptr<QuickFindIndex> index);
    void landed(const std::shared_ptr<QuickFindIndex>& index, std::exception_ptr error);
    // Reads again what changed since the index was read; false when that is everything and the
    // thread has it.
    bool catchUp();
    // What the program's writes announced since the last look: the tables begun since, and those
    // a write was still going into then.
    std::set<QString> announcedSinceLastLook();

    core::BackgroundJob job_;
    std::shared_ptr<QuickFindIndex> index_; // here while nothing reads it
    std::shared_ptr<QuickFindIndex> lent_;  // the one being read, reached only to wipe it
    db::Database connection_;               // the index's own, for its data version on this thread
    qint64 version_ = -1;
    db::WrittenTables seen_;
    std::set<QString> inFlight_;
    std::exception_ptr failure_;
    QString lastText_;
};

} // namespace quickfind
