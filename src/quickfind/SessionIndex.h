#pragma once

#include "db/Database.h"
#include "db/WrittenTables.h"
#include "quickfind/QuickFindIndex.h"

#include <QObject>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <set>

namespace quickfind {

// The search's index of the logged-in session: read on a thread of its own once the main
// window has shown its first list (and again after an unlock), kept while the session lasts,
// and dropped at a lock and at a log-out (wiped, its connection closed). It lives on the
// windows' thread and the index is in one thread's hands at a time: nothing asks it while it is
// being read, and it comes back whole.
//
// Always current: before each query it asks whether anything wrote since it read
// (db::dataVersion). Where the program's writes said which tables they went into
// (db::WrittenTables) only those categories are read again, there and then; a change nobody
// announced (another connection, a database replaced whole by a restore) has everything read
// again on its thread, and the query is answered once that is done.
class SessionIndex : public QObject {
    Q_OBJECT
public:
    static SessionIndex& instance();
    // Its part in a session: read after the first list and after an unlock, dropped before the
    // lock wipes the key and at a log-out.
    static void install();

    // Starts reading the session's records, unless they are read or being read, or nobody is
    // logged in. Throws a db::Error when the user's database cannot be opened.
    void start();
    // The answer to `query` (as QuickFindIndex::find gives it); none while the records are being
    // read, and ready() follows once they are. Throws a db::Error (the reading's own included).
    std::optional<Results> find(const QString& query);
    bool isReady() const { return index_ != nullptr; }
    bool isReading() const { return reading_; }
    // Waits for a reading under way, wipes what was read and closes its connection.
    void drop();

signals:
    void ready();

private:
    SessionIndex();
    // Hands `index` to the thread to be read whole.
    void readWhole(std::shared_ptr<QuickFindIndex> index);
    void landed(const std::shared_ptr<QuickFindIndex>& index, std::exception_ptr error, quint64 generation);
    // Reads again what changed since the index was read; false when that is everything and the
    // thread has it.
    bool catchUp();
    // What the program's writes announced since the last look: the tables begun since, and those
    // a write was still going into then.
    std::set<QString> announcedSinceLastLook();

    QThreadPool pool_;
    std::shared_ptr<QuickFindIndex> index_; // here while nothing reads it
    std::shared_ptr<QuickFindIndex> lent_;  // the one being read, reached only to wipe it
    db::Database connection_;               // the index's own, for its data version on this thread
    bool reading_ = false;
    quint64 generation_ = 0; // a drop makes a reading under way land on nothing
    qint64 version_ = -1;
    db::WrittenTables seen_;
    std::set<QString> inFlight_;
    std::exception_ptr failure_;
};

} // namespace quickfind
