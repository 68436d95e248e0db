#pragma once

#include "common/BackgroundJob.h"
#include "core/DataCategory.h"
#include "core/SessionService.h"
#include "health/HealthReport.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <optional>
#include <utility>

namespace health {

// What had been written when a compute began: the count of commits db::ChangeFeed had told
// that may change what a report says (into a category's table or a two-factor secret, the
// database replaced whole, a commit nobody told of).
struct WritesSeen {
    quint64 changes = 0;
    static WritesSeen now();
};

// The problems the health report of the logged-in session last found, record by record, whoever
// computed it (the health window, or a compute in the background asked for by what marks records
// with their problems); the report's lines themselves are not kept. It lives on the windows'
// thread.
//
// It never outlives what it was computed from: a commit the change feed tells into a category's
// table or a two-factor secret (which moves its record's changed time), the database replaced
// whole, or a commit nobody told of (which the feed's watcher finds when a question asks it),
// after the compute began makes it stale, and it is dropped at the next question. A session
// service (core/SessionService): it is dropped at a lock, before the key goes, at a log-out and
// when the session ends; a compute running then is cancelled and waited for.
class SessionHealth : public QObject, public core::SessionService {
    Q_OBJECT
public:
    // Registered as the session's service when first reached.
    static SessionHealth& instance();
    static void install() { instance(); }

    // Keeps `report`, computed from the database as the program's writes stood at `asOf` (the
    // announcements taken when the compute began); a compute in the background under way lands
    // on nothing. Emits changed().
    void keep(HealthReport report, WritesSeen asOf = WritesSeen::now());
    // The problems of the record's secrets together (health::Problem bits); 0 when no report is
    // held, or the record has none.
    unsigned problemsOf(core::DataCategory category, qint64 rowid);
    // Whether a report is held (and still current).
    bool held();
    bool isComputing() const { return job_.isRunning(); }
    // Computes the report in the background (a thread and a connection of its own, the settings'
    // options, nothing shown) when none is held, none is being computed and the session is open.
    // changed() follows once it lands. A database that cannot be opened leaves nothing held.
    void ensure();
    // Cancels and waits for a compute under way and lets go of the report. Emits changed().
    void drop();

    void aboutToLock() override { drop(); }
    void loggingOut(QWidget*) override { drop(); }
    void ended() override { drop(); }
    bool inUse() const override { return held_ || isComputing(); }
    void reset() override { drop(); }

signals:
    void changed();

private:
    friend struct WritesSeen;
    SessionHealth();
    // Drops a report made stale by a write since its compute began; changed() then follows from
    // the event loop (the question may come from inside a view's painting).
    void dropIfStale();
    void letGo();

    common::BackgroundJob job_;
    bool held_ = false; // a report was kept and has not gone stale
    QHash<std::pair<int, qint64>, unsigned> problems_;
    WritesSeen asOf_;
    // The changes told that may change a report; counted on the thread that committed.
    std::atomic<quint64> changes_ = 0;
};

// Whether something written since `before` may have changed what a report computed then says.
bool writtenSince(const WritesSeen& before, const WritesSeen& now);

} // namespace health
