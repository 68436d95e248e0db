/*
 * Sends notifications over D-Bus without blocking and matches each later answer to its send by
 * token. The first send is held while the server is asked whether it reads markup; the answer
 * settles how bodies are written and releases the held sends in order. The ids the server returns
 * are remembered, and that list decides which notification may be replaced and which clicks count.
 * A failed send puts the markup question back to unknown, so the next send asks again.
 */
#include "today/DesktopNotifications.h"

#include "core/Language.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <utility>

namespace today {

namespace {
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The icon and desktop entry the program installs.
constexpr const char* kIcon = "id.kestrana.ktn";
// The ids kept to tell a click on ours apart: a server closes what stands long before this many.
constexpr qsizetype kIdsKept = 64;
constexpr platform::Phrase kOpen{"Buka ktn", "Open ktn"};
} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    if (!bus_.isConnected())
        return;
    const QString service = QLatin1String(kService), path = QLatin1String(kPath), interface = QLatin1String(kInterface);
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
}

quint64 DesktopNotifications::send(const QString& summary, const QString& body, uint replaces)
{
    const Send send{++sent_, summary, body, replaces};
    // Counted before the send is held or dispatched, so idle() is already false while the
    // capabilities are being asked.
    ++waiting_;
    if (markup_ == Markup::Plain || markup_ == Markup::Read) {
        notify(send);
    } else {
        held_.append(send);
        // Only the send that finds the state Unknown asks; those arriving during Asking just join
        // the queue.
        if (markup_ == Markup::Unknown)
            askCapabilities();
    }
    return send.token;
}

void DesktopNotifications::askCapabilities()
{
    markup_ = Markup::Asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                             QLatin1String(kInterface), QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kAnswerWithinMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        const QDBusPendingReply<QStringList> reply = *answered;
        // No answer: plain text, and the send itself says what went wrong.
        markup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup")) ? Markup::Read
                                                                                            : Markup::Plain;
        // Emptied before sending; markup_ is settled by now, so notify() knows whether to escape.
        const QList<Send> held = std::exchange(held_, {});
        for (const Send& send : held)
            notify(send);
    });
}

void DesktopNotifications::notify(const Send& send)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QLatin1String(kIcon)}};
    const QString body = markup_ == Markup::Read ? send.body.toHtmlEscaped() : send.body;
    // An id no longer in ours_ goes out as 0, which makes a new notification.
    call << QStringLiteral("ktn") << (ours_.contains(send.replaces) ? send.replaces : 0u) << QLatin1String(kIcon)
         << send.summary << body << QStringList{QStringLiteral("default"), core::say(kOpen)} << hints << -1;
    // A bus that is not there fails the call at once; its watcher still answers from the event loop.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kAnswerWithinMs), this);
    // Copied because `send` may refer to an element of the local held list, gone before the answer
    // lands.
    const quint64 token = send.token;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        // Lowered before either signal, so a slot on the last answer sees idle() true.
        --waiting_;
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError()) {
            // With two sends out, the first failure may already have led a third to ask; the
            // second failure must not reset that question, or it would be asked twice.
            if (markup_ != Markup::Asking)
                markup_ = Markup::Unknown; // another server may answer the next send
            emit failed(token, reply.error().message());
            return;
        }
        const uint id = reply.value();
        // A replacement can return the same id: with 5, 7 kept, replacing 5 leaves 7, 5, without a
        // duplicate and newest last.
        ours_.removeAll(id);
        ours_.append(id);
        if (ours_.size() > kIdsKept)
            ours_.removeFirst();
        emit shown(token, id);
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    // The server's signal can concern another program's notification, hence the check against
    // ours_.
    if (action == QLatin1String("default") && ours_.contains(id))
        emit activated();
}

void DesktopNotifications::closed(uint id, uint)
{
    // From here the id can neither be replaced nor activate; an id not in the list changes
    // nothing.
    ours_.removeAll(id);
}

} // namespace today
