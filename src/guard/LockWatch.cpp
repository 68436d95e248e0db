#include "guard/LockWatch.h"

#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "core/SecuritySettings.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <unistd.h>

namespace guard {
namespace {
// Often enough for a lock set in minutes; the check itself reads the clock.
constexpr int kCheckIntervalMs = 15'000;

// The desktop's screen savers whose ActiveChanged is followed.
constexpr const char* kScreenSavers[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"};
const QString kLogin1 = QStringLiteral("org.freedesktop.login1");

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin: return true;
    default: return false;
    }
}

QKeySequence keyOf(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    return QKeySequence(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
}

bool followsScreenLock()
{
    return core::securityValue(core::Security::cekKunciSaatLayarTerkunci) != 0;
}
} // namespace

LockWatch::LockWatch()
{
    timer_.setInterval(kCheckIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &LockWatch::expire);
}

LockWatch& LockWatch::instance()
{
    static LockWatch watch;
    return watch;
}

void LockWatch::start()
{
    if (started_)
        return;
    core::registerSharedState(
        "LockWatch", [] { return instance().isStarted(); }, [] { instance().stop(); });
    started_ = true;
    ++round_;
    lastInput_ = platform::Clock::now();
    QCoreApplication::instance()->installEventFilter(this);
    timer_.start();
    listenToBuses();
}

void LockWatch::stop()
{
    if (!started_)
        return;
    started_ = false;
    ++round_;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    timer_.stop();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (sessionBus_ && session.isConnected())
        for (const char* screenSaver : kScreenSavers)
            session.disconnect(QString(), QString(), QLatin1String(screenSaver), QStringLiteral("ActiveChanged"), this,
                               SLOT(screenSaverActiveChanged(bool)));
    sessionBus_ = false;
    if (!login1Session_.isEmpty())
        QDBusConnection::systemBus().disconnect(kLogin1, login1Session_,
                                                QStringLiteral("org.freedesktop.login1.Session"),
                                                QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    login1Session_.clear();
}

void LockWatch::listenToBuses()
{
    // Qt's D-Bus module names a slot by its signature: there is no connect to a member pointer.
    // An empty service and path take the signal from whoever sends it, wherever the desktop's
    // screen saver puts its object. GNOME's shell tells it under a name of its own.
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const char* screenSaver : kScreenSavers)
            sessionBus_ =
                session.connect(QString(), QString(), QLatin1String(screenSaver), QStringLiteral("ActiveChanged"), this,
                                SLOT(screenSaverActiveChanged(bool))) ||
                sessionBus_;
    }

    // login1 tells each session's lock on the object of that session; ours is asked for first.
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected())
        return;
    QDBusMessage ask = QDBusMessage::createMethodCall(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                                      QStringLiteral("GetSessionByPID"));
    ask << quint32(::getpid());
    auto* watcher = new QDBusPendingCallWatcher(system.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, round = round_](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (round != round_ || reply.isError())
            return; // stopped meanwhile, or not in a login1 session: nothing to follow there
        if (QDBusConnection::systemBus().connect(kLogin1, reply.value().path(),
                                                 QStringLiteral("org.freedesktop.login1.Session"),
                                                 QStringLiteral("Lock"), this, SLOT(sessionLocked())))
            login1Session_ = reply.value().path();
    });
}

void LockWatch::expire()
{
    const int minutes = core::securityValue(core::Security::spinMenitKunci);
    if (minutes <= 0 || lastInput_.secsTo(platform::Clock::now()) < qint64(minutes) * 60)
        return;
    common::SessionLock::request();
}

void LockWatch::screenSaverActiveChanged(bool active)
{
    if (active && followsScreenLock())
        common::SessionLock::request();
}

void LockWatch::sessionLocked()
{
    if (followsScreenLock())
        common::SessionLock::request();
}

bool LockWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type()))
        lastInput_ = platform::Clock::now();
    // The lock's key works in every window of the program (an editor, the manage window, any
    // dialog) while a session can be locked: its shortcut is claimed here, before any window's
    // own, and the key locks (or, with typed work held, waits). The menu entries' every-window
    // keys (Quick Find's) are taken the same way and run their entry over the main window shown.
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const QKeySequence key = keyOf(event);
    const bool lockKey = key == common::SessionLock::lockKey();
    std::function<void(core::MainWindowPort&)> action = lockKey ? nullptr : core::everyWindowAction(key);
    if ((!lockKey && !action) || !common::SessionLock::canLock())
        return QObject::eventFilter(watched, event);
    event->accept();
    if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        if (lockKey)
            common::SessionLock::request();
        else if (core::MainWindowPort* main = core::windowHooks().mainWindowHost->shownMainWindow())
            common::guarded(main->portWindow(), [&] { action(*main); });
    }
    return true;
}

} // namespace guard
