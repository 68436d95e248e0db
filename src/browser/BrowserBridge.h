#pragma once
// The bridge inside ktn that the browser's host talks to, while the session is unlocked. At the
// session's start and at each unlock it prepares wire's private folder and listens with a
// QLocalServer on wire::bridgeSocketPath(): a socket file left there by a ktn that ended is
// replaced once it is seen to be a socket nobody answers on; anything else at that path (a file,
// a link, a ktn of this user that still listens) is left alone and the bridge stays off, saying
// why in the "Browser..." window (never a box: the start of a session is no time for one). Each
// connection's peer is checked (wire::peerIsSameUser) before a byte is read, and one of another
// user is closed at once; then the socket's bytes go through a wire::FrameReader (a length beyond
// the bound ends the connection) into a BridgeConnection, which says the hello at once, pairs and
// opens the sealed requests; its answers go back framed (wire::frame). The lock, the log-out, the
// session's end and the reset close every connection first (a pairing being asked is declined),
// stop listening and remove the socket file, so the host then finds nobody and says "unavailable".
//
// The backend each connection is given: unlocked while the session is; the pair store
// (db/BrowserPairs.h) on a connection of the service's own, opened anew when the session has its
// key and closed before the key goes; a pair's last use kept at most once a minute; the pairing's
// question in FormPasangkanBrowser (over the window in front, not modal to the connections, which
// go on meanwhile; closed and declined by the lock); the requests answered by BridgeRequests over
// the main window. The history gets "Browser dipasangkan: <name>" and, at an unpair (which also
// closes the connections that used the pair), "Browser diputuskan: <name>". Off where the
// processor cannot seal the messages (crypto::aeadAvailable()).

#include "browser/BridgeProtocol.h"
#include "core/SessionService.h"
#include "db/BrowserPairs.h"
#include "ui/Captions.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace db {
class Database;
}

namespace browser {

class BridgeRequests;
class FormPasangkanBrowser;

class BrowserBridge : public QObject, public core::SessionService {
    Q_OBJECT
public:
    // Registered as the session's service when first reached.
    static BrowserBridge& instance();

    void started() override { listen(); }
    void aboutToLock() override { stop(); }
    void unlocked() override { listen(); }
    void loggingOut(QWidget* owner) override;
    void ended() override { stop(); }
    bool inUse() const override;
    void reset() override;

    // Listens when the session is open and nothing stands in the way; what stands in the way is
    // kept as the state's words. Listening already, it does nothing.
    void listen();
    // Closes every connection, stops listening and removes the socket file.
    void stop();

    bool isListening() const;
    // Whether it listens, where, or why not, in both languages.
    ui::KeptPhrase state() const;
    int connectionCount() const { return int(links_.size()); }

    // The paired browsers, oldest first. Throws db::Error when the store cannot be read.
    std::vector<db::BrowserPairListing> pairs();

    // Removes the pair from the session's store, writes the history's entry and closes every
    // connection that used it. Throws db::Error when the store cannot be written.
    void unpair(const QString& pairId, const QString& name);

signals:
    // It started or stopped listening, or a connection came or went.
    void changed();

private:
    struct Link;
    class LinkBackend;
    friend class LinkBackend;

    BrowserBridge();
    ~BrowserBridge() override;
    void takeConnection();
    void readFrom(Link* link);
    void drop(Link* link);
    void closeLink(Link* link);
    // The pair store's connection, opened when first needed while the session has its key.
    db::Database& store();
    void ask(Link* link, const QString& name, const QString& code, std::function<void(bool)> answer);
    void cancelAsk(Link* link);
    BridgeRequests& requests();

    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<db::Database> store_;
    std::unique_ptr<BridgeRequests> requests_;
    QPointer<QWidget> requestsOwner_;
    BridgeGuard guard_;
    std::vector<std::shared_ptr<Link>> links_;
    std::map<QString, QDateTime> lastMarked_; // when each pair's use was last kept
    QPointer<FormPasangkanBrowser> asking_;
    Link* askingFor_ = nullptr;
    ui::KeptPhrase state_;
};

// What the tests and the end-to-end test server set in place of a person: never set by the
// program itself.
namespace testing {
// Answers the pairing's question in place of the window (the browser's name and the code it
// shows); the answer reaches the connection from the event loop, as a person's would. Empty: the
// window asks. The reset empties it.
void setPairingAnswer(std::function<bool(const QString& name, const QString& code)> answer);
} // namespace testing

} // namespace browser
