#pragma once
// The desktop's notifications (the freedesktop interface org.freedesktop.Notifications on the
// session bus) as the reminders use them: a summary and a body shown under ktn's name and icon,
// nothing more. A send never waits: the call goes out at once and its answer lands later from
// the event loop (at most kAnswerWithinMs later, when a server takes the call and never answers),
// so the windows never stand still for the desktop. A desktop without a server, or a bus that is
// not there, gives failed() once for that send; nothing is sent again, and nothing stops.
//
// A body is text as typed in the records, never markup: a server that reads simple markup in
// bodies (its capability "body-markup") gets it escaped, so a name such as "<a href=...>" or
// "Siti & Rudi" shows as typed and links or pictures nothing. The capabilities are asked once,
// without waiting, before the first send (sends meanwhile wait in order), and again after a send
// fails, as another server may have come.
//
// A notification carries the "default" action, which a server runs when the person clicks it:
// activated() follows for a notification of this client (the windows above raise the main
// window on it).

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

namespace today {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr int kAnswerWithinMs = 5000;

    // On `bus` (the session's bus, or another for a test).
    explicit DesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // Shows `summary` and `body` (plain text), in place of this client's notification `replaces`
    // when it still stands (0: a new one). Returns a number that shown() or failed() names once
    // the answer lands.
    quint64 send(const QString& summary, const QString& body, uint replaces = 0);
    // Whether every send has had its answer (or its failure).
    bool idle() const { return waiting_ == 0; }

signals:
    // The server shows send `token` as its notification `id`.
    void shown(quint64 token, uint id);
    // Send `token` was not shown: `why` as the bus says it.
    void failed(quint64 token, const QString& why);
    // The person clicked one of this client's notifications.
    void activated();

private slots:
    void actionInvoked(uint id, const QString& action);
    void closed(uint id, uint reason);

private:
    struct Send {
        quint64 token = 0;
        QString summary;
        QString body;
        uint replaces = 0;
    };
    enum class Markup { Unknown, Asking, Plain, Read };

    void askCapabilities();
    void notify(const Send& send);

    QDBusConnection bus_;
    quint64 sent_ = 0;
    int waiting_ = 0;
    Markup markup_ = Markup::Unknown;
    QList<Send> held_; // sent while the capabilities are asked, in order
    QList<uint> ours_; // the ids of this client's notifications that may still stand, newest last
};

} // namespace today
