#include "today/Reminders.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "core/TodaySettings.h"
#include "core/WindowHooks.h"
#include "db/ChangeFeed.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "platform/SystemInfo.h"
#include "today/SentReminders.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace today {

namespace {
using core::DataCategory;
using platform::Phrase;

constexpr Phrase kSummary{"Pengingat ktn", "ktn reminder"};
constexpr Phrase kSummaryMany{"Pengingat ktn (%1)", "ktn reminders (%1)"};
constexpr Phrase kAndMore{"... dan %1 lainnya", "... and %1 more"};
// Up to this many due at once are sent one by one; more go in one notification, its lines cut
// after kMostLinesTogether.
constexpr qsizetype kMostApart = 3;
constexpr qsizetype kMostLinesTogether = 5;
constexpr Phrase kLockedBody{"Ada pengingat: buka kunci ktn", "A reminder is due: unlock ktn"};
constexpr Phrase kNotShown{"Pengingat tidak dapat ditampilkan desktop: %1",
                           "The desktop could not show a reminder: %1"};

// Read this many days ahead: an agenda entry early on the day after tomorrow in a zone east of the
// clock's, reminded of the longest time before, falls due today.
constexpr int kDaysRead = 2;
// The days before today whose marks are kept: a clock put back over midnight sends nothing again.
constexpr qint64 kDaysKeptBack = 1;
// The least wait, so that a timer firing a little early never turns into a busy loop.
constexpr qint64 kLeastWaitMs = 1000;

// When `item` is reminded of: a birthday and an all-day entry at `dayAt` on their day, a timed
// entry `minutesBefore` minutes before its start (in its zone, or by the wall clock).
// A timed entry's start, in its zone or by the wall clock.
QDateTime startOf(const DueItem& item)
{
    return item.zone ? QDateTime(item.date, *item.time, QTimeZone(item.zone->offsetSeconds))
                     : QDateTime(item.date, *item.time);
}

qint64 remindAt(const DueItem& item, const core::TodaySettings& settings)
{
    if (item.category == DataCategory::UlangTahun || !item.time)
        return QDateTime(item.date, settings.birthdayAt).toMSecsSinceEpoch();
    return startOf(item).addSecs(-60LL * settings.minutesBefore).toMSecsSinceEpoch();
}

constexpr qint64 kAllDay = std::numeric_limits<qint64>::max();

// Until when `item` is worth reminding of: a timed entry until it starts, the rest all their day.
qint64 remindUntil(const DueItem& item)
{
    if (item.category == DataCategory::UlangTahun || !item.time)
        return kAllDay;
    return startOf(item).toMSecsSinceEpoch();
}

// The records' ids of `items`, one statement a category; a record without facts has none.
QList<db::RecordId> idsOf(const QList<DueItem>& items)
{
    QList<db::RecordId> ids(items.size());
    for (const DataCategory category : {DataCategory::UlangTahun, DataCategory::Agenda}) {
        std::vector<qint64> rowids;
        std::vector<qsizetype> places;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].category == category) {
                rowids.push_back(items[i].rowid);
                places.push_back(i);
            }
        if (rowids.empty())
            continue;
        const auto facts =
            db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(category).table), rowids);
        for (std::size_t i = 0; i < facts.size(); ++i)
            if (facts[i])
                ids[places[i]] = facts[i]->id;
    }
    return ids;
}

void sayNotShown(const QString& why)
{
    const core::MainWindowHost* host = core::windowHooks().mainWindowHost;
    if (core::MainWindowPort* main = host ? host->shownMainWindow() : nullptr)
        main->showStatusNote(core::say(kNotShown).arg(why));
}
} // namespace

Reminders::Reminders()
{
    core::addSessionService(*this, core::ServiceRank::Reminders);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Reminders::check);
    connect(&db::ChangeFeed::instance(), &db::ChangeFeed::committed, this, &Reminders::changed);
}

Reminders& Reminders::instance()
{
    static Reminders reminders;
    return reminders;
}

DesktopNotifications& Reminders::notifications()
{
    if (!notifications_) {
        notifications_ = std::make_unique<DesktopNotifications>();
        connect(notifications_.get(), &DesktopNotifications::failed, this,
                [](quint64, const QString& why) { sayNotShown(why); });
        connect(notifications_.get(), &DesktopNotifications::activated, this, &Reminders::activated);
        connect(notifications_.get(), &DesktopNotifications::shown, this, [this](quint64 token, uint id) {
            if (running_ && token == lockedToken_)
                lockedNotice_ = id;
        });
    }
    return *notifications_;
}

void Reminders::started()
{
    const core::Session& session = core::Session::instance();
    if (!session.isLoggedIn())
        return;
    running_ = true;
    locked_ = session.isLocked();
    account_ = session.userName();
    stale_ = true;
    // What an earlier run sent; ids tell the records apart whatever account they are of.
    QSet<Key>& sent = sent_[account_];
    for (const SentMark& mark : loadSentMarks())
        sent.insert(Key{mark.record, 0, 0, mark.day.toJulianDay()});
    check();
}

void Reminders::aboutToLock()
{
    locked_ = true;
    for (Due& due : due_)
        due.item.reset();
}

void Reminders::unlocked()
{
    if (!running_)
        return;
    locked_ = false;
    stale_ = true;
    // The main window opens the user's database again after the services hear of the unlock.
    QMetaObject::invokeMethod(this, &Reminders::check, Qt::QueuedConnection);
}

void Reminders::changed(const db::Change& change)
{
    if (!running_ || locked_ || !mayChangeWhatIsDue(change))
        return;
    // Read outside the commit's call, from the event loop.
    stale_ = true;
    QMetaObject::invokeMethod(this, &Reminders::check, Qt::QueuedConnection);
}

void Reminders::read(const QDate& day)
{
    readOn_ = day;
    due_.clear();
    QList<DueItem> items;
    QList<db::RecordId> ids;
    try {
        items = dueItems(core::UserConnection(), day, kDaysRead);
        ids = idsOf(items);
    } catch (const db::Error&) {
        return; // nothing to remind of; read again at the next check
    }
    stale_ = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        DueItem& item = items[i];
        Due due;
        due.key = ids[i] ? Key{ids[i], 0, 0, item.date.toJulianDay()}
                         : Key{{}, int(item.category), item.rowid, item.date.toJulianDay()};
        due.day = item.date;
        due.untilMs = remindUntil(item);
        due.item = std::move(item);
        due_.append(std::move(due));
    }
}

void Reminders::dueTimes(const core::TodaySettings& settings)
{
    for (Due& due : due_)
        if (due.item)
            due.atMs = remindAt(*due.item, settings);
}

void Reminders::check()
{
    if (!running_)
        return;
    const QDateTime now = platform::Clock::now();
    const QDate today = now.date();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    if (!locked_ && (stale_ || readOn_ != today))
        read(today);
    const core::TodaySettings settings = core::loadTodaySettings();
    if (!locked_)
        dueTimes(settings);
    QSet<Key>& sent = sent_[account_];
    // What is past goes from the marks: they never grow beyond the days still ahead, and
    // yesterday's, which a clock put back over midnight would send again. A mark beyond the days
    // read came from a clock that was ahead (or a hand in the file): it would keep that day's
    // reminder from going out when the day comes.
    sent.removeIf([&](const Key& key) {
        return key.day < today.toJulianDay() - kDaysKeptBack || key.day > today.toJulianDay() + kDaysRead;
    });
    toldLocked_.removeIf([&](const Key& key) { return key.day < today.toJulianDay() - kDaysKeptBack; });

    if (settings.reminders) {
        QList<const Due*> dueNow;
        for (const Due& due : due_)
            // A timed entry dated the day before in a zone west of the clock's is due by its start.
            if ((due.day >= today || due.untilMs != kAllDay) && due.atMs <= nowMs && !sent.contains(due.key) &&
                (nowMs < due.untilMs || toldLocked_.contains(due.key)))
                dueNow << &due;
        if (locked_) {
            bool fresh = false;
            for (const Due* due : dueNow)
                if (!toldLocked_.contains(due->key)) {
                    toldLocked_.insert(due->key);
                    fresh = true;
                }
            if (fresh)
                sendLockedNotice();
        } else {
            sendLines(dueNow);
        }
    }
    arm(nowMs);
}

void Reminders::sendLines(const QList<const Due*>& due)
{
    const int language = core::UiLanguage();
    const QDate today = platform::Clock::now().date();
    QSet<Key>& sent = sent_[account_];
    QStringList lines;
    for (const Due* d : due) {
        if (!d->item)
            continue; // its name went at the lock and has not been read again: a later check sends it
        lines << d->item->line(today, language);
        sent.insert(d->key);
        toldLocked_.remove(d->key);
    }
    if (lines.isEmpty())
        return;
    if (lines.size() <= kMostApart) {
        for (const QString& line : std::as_const(lines))
            notifications().send(kSummary.in(language), line);
    } else {
        // Many at once (the first login of a day, a long lock): one notification, not a flood.
        const qsizetype more = lines.size() - kMostLinesTogether;
        QStringList shown = lines.mid(0, kMostLinesTogether);
        if (more > 0)
            shown << kAndMore.in(language).arg(more);
        notifications().send(kSummaryMany.in(language).arg(lines.size()), shown.join(QLatin1Char('\n')));
    }
    keepMarks(today);
}

void Reminders::keepMarks(const QDate& today)
{
    // Every account's marks: an id belongs to one record of one account, so they never mix.
    QList<SentMark> marks;
    for (const QSet<Key>& keys : std::as_const(sent_))
        for (const Key& key : keys)
            if (key.id && key.day >= today.toJulianDay() - kDaysKeptBack && key.day <= today.toJulianDay() + kDaysRead)
                marks << SentMark{key.id, QDate::fromJulianDay(key.day)};
    // A file that cannot be written loses only the marks across a restart; this run keeps its own.
    saveSentMarks(marks);
}

void Reminders::sendLockedNotice()
{
    lockedToken_ = notifications().send(core::say(kSummary), core::say(kLockedBody), lockedNotice_);
}

void Reminders::arm(qint64 nowMs)
{
    qint64 wait = longestWait_.count();
    for (const Due& due : due_)
        if (due.atMs > nowMs)
            wait = std::min(wait, due.atMs - nowMs);
    timer_.start(std::chrono::milliseconds(std::max(wait, std::min(kLeastWaitMs, qint64(longestWait_.count())))));
}

void Reminders::stop()
{
    running_ = false;
    locked_ = false;
    stale_ = false;
    timer_.stop();
    account_.clear();
    readOn_ = {};
    due_.clear();
    due_.squeeze();
    toldLocked_.clear();
    lockedNotice_ = 0;
    lockedToken_ = 0;
}

bool Reminders::inUse() const
{
    return running_ || std::any_of(sent_.begin(), sent_.end(), [](const QSet<Key>& keys) { return !keys.isEmpty(); });
}

void Reminders::reset()
{
    stop();
    sent_.clear();
    longestWait_ = kLongestWait;
}

} // namespace today
