#include "today/DesktopNotifications.h"

#include "core/Language.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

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
    const quint64 token = ++sent_;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QLatin1String(kIcon)}};
    call << QStringLiteral("ktn") << (ours_.contains(replaces) ? replaces : 0u) << QLatin1String(kIcon) << summary
         << body << QStringList{QStringLiteral("default"), core::say(kOpen)} << hints << -1;
    // A bus that is not there fails the call at once; its watcher still answers from the event loop.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kAnswerWithinMs), this);
    ++waiting_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, token](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        --waiting_;
        const QDBusPendingReply<uint> reply = *answered;
        if (reply.isError()) {
            emit failed(token, reply.error().message());
            return;
        }
        const uint id = reply.value();
        ours_.removeAll(id);
        ours_.append(id);
        if (ours_.size() > kIdsKept)
            ours_.removeFirst();
        emit shown(token, id);
    });
    return token;
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    if (action == QLatin1String("default") && ours_.contains(id))
        emit activated();
}

void DesktopNotifications::closed(uint id, uint)
{
    ours_.removeAll(id);
}

} // namespace today
