#pragma once
// The reminders: while ktn runs and an account is logged in, a desktop notification
// (DesktopNotifications) for a birthday on its day at the settings' hour, for a timed agenda
// entry the settings' minutes before its start, and for an all-day one at the birthdays' hour on
// its day (core/TodaySettings, read at every check, so a change holds from the next one; off sends
// nothing). What is due comes from today::dueItems, read at the start and unlock, after a commit
// the change feed tells into the birthdays or the agenda (or the database replaced, or written by
// another program), and when the day changes.
//
// One single-shot timer drives it: it fires at the next reminder's moment on the program's clock
// (platform::Clock), and at least every kLongestWait, and each firing (check()) sends what is due
// by the clock now and has not been sent. So a clock put forward sends what it passed, once, a
// clock put back sends nothing again, and a reminder due while ktn did not run goes out when the
// account logs in, if its day is today or ahead.
//
// Once: an item (its record and day) is reminded of once a day. The marks hold only the record's
// id and the day, never a name, kept by account for the program's run (a log-out and a login the
// same day send nothing again), pruned to yesterday and the days read ahead at each check, and
// written to the settings file after each send (today/SentReminders), so a restart the same day
// sends nothing again either. A timed agenda entry is reminded of from its moment until it starts: once it has
// begun (ktn started late, the clock put forward past it) it is not sent, except that what a
// locked session announced without a name is always sent at the unlock.
//
// Locked, nothing names a record: at the lock the items' names and lines go and only their
// moments stay; what falls due then is told by one notification saying only that a reminder is
// due, "Ada pengingat: buka kunci ktn" ("A reminder is due: unlock ktn"), several at once in one
// (a later one replaces it). At the unlock the items are read again and each reminder told only
// that way is sent with its line. After the log-out and at the session's end every timer stops and
// all but the marks go; nothing is sent after them.
//
// The text of a reminder is its item's line (DueItem::line: the day, time and name, a birthday's
// age when its year is known) in the interface language, under the summary "Pengingat ktn"
// ("ktn reminder"). More than three due at once (the day's first login, a long lock) go in one
// notification, "Pengingat ktn (7)", its lines soonest first and cut after five ("... dan 2
// lainnya"), rather than a flood. A desktop that shows nothing (no server) is said once a send in the main
// window's status bar; the reminder counts as sent.

#include "core/SessionService.h"
#include "today/DesktopNotifications.h"
#include "db/RecordId.h"
#include "today/DueItems.h"

#include <QDate>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

namespace core {
struct TodaySettings;
}
namespace db {
struct Change;
}

namespace today {

class Reminders : public QObject, public core::SessionService {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLongestWait{60'000};

    // Registered as the session's service (rank Reminders) when first reached.
    static Reminders& instance();

    // The client the reminders go through (made on the session's bus when first asked).
    DesktopNotifications& notifications();
    // What the timer does: sends what is due now and not yet sent, then sets the timer again.
    // Nothing while no session runs.
    void check();
    // The timer's longest wait, kLongestWait unless a test shortens it (until reset()).
    void setLongestWait(std::chrono::milliseconds wait) { longestWait_ = wait; }

    void started() override;
    void aboutToLock() override;
    void unlocked() override;
    void loggingOut(QWidget*) override { stop(); }
    void ended() override { stop(); }
    bool inUse() const override;
    void reset() override;

signals:
    // The person clicked a reminder (the windows raise the main window).
    void activated();

private:
    // An item on its day.
    // A record is known by its id, which a restart keeps; one without an id (it has no facts row)
    // by its category and rowid, for this run only.
    struct Key {
        db::RecordId id;
        int category = 0;
        qint64 rowid = 0;
        qint64 day = 0; // its Julian day number
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.id.bytes(), key.category, key.rowid, key.day);
        }
    };
    struct Due {
        Key key;
        QDate day;
        qint64 atMs = 0;             // when it is reminded of, by the clock
        qint64 untilMs = 0;          // a timed entry's start: once it has begun, a reminder is late
        std::optional<DueItem> item; // gone while locked
    };

    Reminders();
    void changed(const db::Change& change);
    void read(const QDate& day);
    void dueTimes(const core::TodaySettings& settings);
    void sendLines(const QList<const Due*>& due);
    void sendLockedNotice();
    void arm(qint64 nowMs);
    void stop();
    void keepMarks(const QDate& today);

    QTimer timer_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::chrono::milliseconds longestWait_ = kLongestWait;
    bool running_ = false;
    bool locked_ = false;
    bool stale_ = false; // what was read may be out of date: read again at the next check
    QString account_;
    QDate readOn_; // the day the items were read on
    QList<Due> due_;
    QHash<QString, QSet<Key>> sent_; // by account: reminded of with its line
    QSet<Key> toldLocked_;           // due while locked, told without a name, not yet sent
    uint lockedNotice_ = 0;          // the standing notification of a locked session, replaced by the next
    quint64 lockedToken_ = 0;        // its send, until the server names it
};

} // namespace today
