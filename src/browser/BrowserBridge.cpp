#include "browser/BrowserBridge.h"

#include "browser/BridgeRequests.h"
#include "browser/FormPasangkanBrowser.h"
#include "common/Guarded.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "crypto/PairChannel.h"
#include "db/BrowserPairs.h"
#include "db/Database.h"
#include "platform/SystemInfo.h"
#include "wire/BridgeSocket.h"
#include "wire/FolderListener.h"
#include "wire/MessageFrames.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <map>
#include <set>

namespace browser {
namespace {

constexpr ui::Phrase kListening{"Jembatan browser mendengarkan di %1.", "The browser bridge listens at %1."};
constexpr ui::Phrase kStopped{"Jembatan browser tidak berjalan: ktn terkunci atau tidak ada yang login.",
                              "The browser bridge is not running: ktn is locked or nobody is logged in."};
constexpr ui::Phrase kNoSeal{"Jembatan browser mati: prosesor ini tidak dapat mengenkripsi pesan browser "
                             "(AES-GCM tidak tersedia).",
                             "The browser bridge is off: this processor cannot seal the browser's messages "
                             "(AES-GCM is not available)."};
constexpr ui::Phrase kNoRuntimeFolder{
    "Jembatan browser mati: XDG_RUNTIME_DIR tidak diatur, jadi tidak ada folder pribadi untuk soketnya.",
    "The browser bridge is off: XDG_RUNTIME_DIR is not set, so there is no private folder for its socket."};
constexpr ui::Phrase kFolderRefused{"Jembatan browser mati: folder %1 tidak dapat dipakai (%2).",
                                    "The browser bridge is off: the folder %1 cannot be used (%2)."};
constexpr ui::Phrase kNotASocket{"Jembatan browser mati: %1 bukan soket, jadi dibiarkan apa adanya.",
                                 "The browser bridge is off: %1 is not a socket, so it is left as it is."};
constexpr ui::Phrase kAnotherListens{"Jembatan browser mati: ktn lain milik pengguna ini sudah mendengarkan di %1.",
                                     "The browser bridge is off: another ktn of this user already listens at %1."};
constexpr ui::Phrase kCannotListen{"Jembatan browser mati: tidak dapat mendengarkan di %1 (%2).",
                                   "The browser bridge is off: it cannot listen at %1 (%2)."};
// The activity history's entries, in the logging language.
constexpr ui::Phrase kPairedEntry{"Browser dipasangkan: %1", "Browser paired: %1"};
constexpr ui::Phrase kUnpairedEntry{"Browser diputuskan: %1", "Browser unpaired: %1"};

// A pair's last use is kept no more often than this.
constexpr qint64 kMarkEveryMs = 60 * 1000;

std::function<bool(const QString&, const QString&)>& pairingAnswer()
{
    static std::function<bool(const QString&, const QString&)> answer;
    return answer;
}

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

void writeHistory(const ui::Phrase& entry, const QString& name)
{
    // A history that cannot be written does not undo what was done.
    common::succeeds([&] { core::AppendActivityEntry({entry, {name}}); });
}

} // namespace

// One connection: its socket, what was read of a frame not yet whole, the protocol's state
// machine and the pairs it used (closed when one of them is unpaired). Gone once closed; a late
// call of its state machine then does nothing.
struct BrowserBridge::Link : std::enable_shared_from_this<Link> {
    QPointer<QLocalSocket> socket;
    wire::FrameReader reader;
    std::unique_ptr<LinkBackend> backend;
    std::unique_ptr<BridgeConnection> connection;
    std::set<QString> pairs;
    bool gone = false;

    ~Link()
    {
        // The state machine first: it cancels a pairing it asked through the backend.
        connection.reset();
        backend.reset();
    }
};

// What one connection asks of the session, through the bridge, which knows which connection asks.
class BrowserBridge::LinkBackend : public BridgeBackend {
public:
    LinkBackend(BrowserBridge& bridge, Link& link) : bridge_(bridge), link_(link) {}

    bool unlocked() const override { return !link_.gone && sessionOpen(); }

    std::optional<db::BrowserPair> pair(const QString& pairId) override
    {
        if (!unlocked())
            return std::nullopt;
        std::optional<db::BrowserPair> found;
        // A store that cannot be read, or a pair that does not open, is no pair.
        if (!common::succeeds([&] { found = db::browserPair(bridge_.store(), pairId); }))
            return std::nullopt;
        if (found)
            link_.pairs.insert(pairId);
        return found;
    }

    QString keepPair(const QString& browserName, const QByteArray& browserPublic,
                     const crypto::GuardedBytes& ownSecret) override
    {
        if (!unlocked())
            return {};
        QString id;
        const QString name = browserName.left(db::kMaxBrowserNameLength);
        if (!common::succeeds([&] {
                id =
                    db::addBrowserPair(bridge_.store(), name, browserPublic, ownSecret, platform::Clock::now().toUTC());
            }))
            return {};
        link_.pairs.insert(id);
        writeHistory(kPairedEntry, name);
        emit bridge_.changed();
        return id;
    }

    void pairUsed(const QString& pairId) override
    {
        if (!unlocked())
            return;
        const QDateTime now = platform::Clock::now().toUTC();
        const auto last = bridge_.lastMarked_.find(pairId);
        if (last != bridge_.lastMarked_.end()) {
            const qint64 since = last->second.msecsTo(now);
            if (since >= 0 && since < kMarkEveryMs)
                return;
        }
        if (common::succeeds([&] { db::markBrowserPairUsed(bridge_.store(), pairId, now); }))
            bridge_.lastMarked_[pairId] = now;
    }

    void askPairing(const QString& browserName, const QString& code, std::function<void(bool)> answer) override
    {
        bridge_.ask(&link_, browserName, code, std::move(answer));
    }

    void cancelPairing() override { bridge_.cancelAsk(&link_); }

    void answer(const QString& pairId, const QJsonObject& request,
                std::function<void(const QJsonObject&)> reply) override
    {
        if (!unlocked())
            return reply(QJsonObject{{QStringLiteral("error"), QStringLiteral("locked")}});
        link_.pairs.insert(pairId);
        // Once, whatever the requests do: a failure they throw is the request's answer.
        auto once = std::make_shared<std::function<void(const QJsonObject&)>>(std::move(reply));
        const auto give = [once](const QJsonObject& answer) {
            if (std::function<void(const QJsonObject&)> r = std::exchange(*once, nullptr))
                r(answer);
        };
        try {
            bridge_.requests().answer(pairId, request, give);
        } catch (const db::Error& error) {
            give({{QStringLiteral("error"), QStringLiteral("failed")},
                  {QStringLiteral("message"), error.description()}});
        } catch (const std::exception& error) {
            give({{QStringLiteral("error"), QStringLiteral("failed")},
                  {QStringLiteral("message"), QString::fromUtf8(error.what())}});
        }
    }

private:
    BrowserBridge& bridge_;
    Link& link_;
};

BrowserBridge::BrowserBridge() : store_(std::make_unique<db::Database>())
{
    core::addSessionService(*this, core::ServiceRank::BrowserBridge);
}

BrowserBridge::~BrowserBridge()
{
    stop();
}

BrowserBridge& BrowserBridge::instance()
{
    static BrowserBridge bridge;
    return bridge;
}

void BrowserBridge::loggingOut(QWidget* owner)
{
    static_cast<void>(owner);
    stop();
}

bool BrowserBridge::inUse() const
{
    return server_ || !links_.empty() || store_->isOpen() || asking_ || requests_ || !lastMarked_.empty() ||
           !state_.isEmpty() || pairingAnswer();
}

void BrowserBridge::reset()
{
    stop();
    requests_.reset();
    lastMarked_.clear();
    state_ = {};
    pairingAnswer() = nullptr;
}

bool BrowserBridge::isListening() const
{
    return server_ && server_->isListening();
}

void BrowserBridge::listen()
{
    if (isListening() || !sessionOpen())
        return;
    const auto off = [this](ui::KeptPhrase why) {
        state_ = std::move(why);
        emit changed();
    };
    if (!crypto::aeadAvailable())
        return off(kNoSeal);
    const QString path = wire::bridgeSocketPath();
    wire::Listening listening = wire::listenAt(path);
    switch (listening.problem) {
    case wire::ListenProblem::None: break;
    case wire::ListenProblem::NoRuntimeFolder: return off(kNoRuntimeFolder);
    case wire::ListenProblem::FolderRefused: return off({kFolderRefused, {wire::bridgeFolder(), listening.why}});
    case wire::ListenProblem::NotASocket: return off({kNotASocket, {path}});
    case wire::ListenProblem::AnotherListens: return off({kAnotherListens, {path}});
    case wire::ListenProblem::CannotListen: return off({kCannotListen, {path, listening.why}});
    }
    server_ = std::move(listening.server);
    connect(server_.get(), &QLocalServer::newConnection, this, &BrowserBridge::takeConnection);
    off({kListening, {path}});
}

void BrowserBridge::stop()
{
    // A question standing is declined before its connection goes.
    if (asking_)
        asking_->reject();
    asking_ = nullptr;
    askingFor_ = nullptr;
    for (const std::shared_ptr<Link>& link : std::vector(links_))
        closeLink(link.get());
    links_.clear();
    if (server_) {
        wire::stopListening(server_);
        state_ = kStopped;
    }
    emit changed();
    // Last: a window that reads the list again when told reads it before the key goes.
    store_->close();
}

ui::KeptPhrase BrowserBridge::state() const
{
    return state_.isEmpty() ? ui::KeptPhrase(kStopped) : state_;
}

void BrowserBridge::takeConnection()
{
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        // Another user's process is closed before a byte of it is read.
        if (!wire::peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto link = std::make_shared<Link>();
        Link* raw = link.get();
        link->socket = socket;
        link->backend = std::make_unique<LinkBackend>(*this, *link);
        link->connection =
            std::make_unique<BridgeConnection>(*link->backend, guard_, [raw](const QJsonObject& message) {
                if (raw->gone || !raw->socket)
                    return;
                // An answer beyond the bound is never sent; the extension's request times out.
                if (const std::optional<QByteArray> bytes = wire::frame(message))
                    raw->socket->write(*bytes);
            });
        connect(socket, &QLocalSocket::readyRead, this, [this, raw] { readFrom(raw); });
        connect(socket, &QLocalSocket::disconnected, this, [this, raw] { drop(raw); });
        links_.push_back(std::move(link));
        raw->connection->open();
        emit changed();
        // What came with the connection is read at once.
        if (socket->bytesAvailable() > 0)
            readFrom(raw);
    }
}

void BrowserBridge::readFrom(Link* link)
{
    if (link->gone || !link->socket)
        return;
    // Held while its messages are taken: a message may end the connection (a question in ktn
    // runs an event loop, in which the lock may come).
    const std::shared_ptr<Link> held = link->shared_from_this();
    const QList<wire::FrameReader::Read> reads = link->reader.take(link->socket->readAll());
    for (const wire::FrameReader::Read& read : reads) {
        if (link->gone)
            return;
        if (read.message)
            link->connection->take(*read.message);
        else if (read.problem == wire::FrameReader::Problem::Malformed)
            guard_.countFailure();
    }
    // A length beyond the bound: what follows can no longer be framed.
    if (link->reader.ended())
        drop(link);
}

void BrowserBridge::closeLink(Link* link)
{
    if (link->gone)
        return;
    link->gone = true;
    if (askingFor_ == link) {
        if (asking_)
            asking_->withdraw();
        asking_ = nullptr;
        askingFor_ = nullptr;
    }
    if (QLocalSocket* socket = link->socket) {
        socket->disconnect(this);
        socket->flush(); // a last answer (a declined pairing) still goes
        socket->abort();
        socket->deleteLater();
    }
}

void BrowserBridge::drop(Link* link)
{
    closeLink(link);
    const auto at =
        std::find_if(links_.begin(), links_.end(), [link](const std::shared_ptr<Link>& l) { return l.get() == link; });
    if (at == links_.end())
        return;
    links_.erase(at); // deleted here, or once the message under way was taken
    emit changed();
}

std::vector<db::BrowserPairListing> BrowserBridge::pairs()
{
    return db::browserPairs(store());
}

void BrowserBridge::unpair(const QString& pairId, const QString& name)
{
    db::removeBrowserPair(store(), pairId);
    lastMarked_.erase(pairId);
    writeHistory(kUnpairedEntry, name);
    for (const std::shared_ptr<Link>& link : std::vector(links_))
        if (link->pairs.count(pairId))
            drop(link.get());
    emit changed();
}

db::Database& BrowserBridge::store()
{
    if (!store_->isOpen())
        core::ReopenUserConnection(*store_);
    return *store_;
}

BridgeRequests& BrowserBridge::requests()
{
    core::MainWindowPort* main = core::mainWindowOf(nullptr);
    QWidget* owner = main ? main->portWindow() : nullptr;
    if (!requests_ || requestsOwner_ != owner) {
        requests_ = std::make_unique<BridgeRequests>(owner);
        requestsOwner_ = owner;
    }
    return *requests_;
}

void BrowserBridge::ask(Link* link, const QString& name, const QString& code, std::function<void(bool)> answer)
{
    const std::weak_ptr<Link> weak = link->shared_from_this();
    // What is answered at once reaches the connection from the event loop, never inside the
    // message that asked.
    const auto later = [this, weak, answer](bool pair) {
        QTimer::singleShot(0, this, [weak, answer, pair] {
            if (const std::shared_ptr<Link> alive = weak.lock(); alive && !alive->gone)
                answer(pair);
        });
    };
    if (const auto& scripted = pairingAnswer())
        return later(scripted(name, code));
    // One question at a time; the protocol refuses a second pairing while one is asked.
    if (asking_ || link->gone)
        return later(false);
    // Over the window in front, so that a modal one (the settings) does not keep it from the person.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        if (core::MainWindowPort* main = core::mainWindowOf(nullptr))
            owner = main->portWindow();
    askingFor_ = link;
    asking_ = FormPasangkanBrowser::showOver(owner, name, code, [this, weak, answer](bool pair) {
        const std::shared_ptr<Link> alive = weak.lock();
        if (askingFor_ == alive.get()) {
            askingFor_ = nullptr;
            asking_ = nullptr;
        }
        // At once: a lock that closes the window still sends the refusal before the connection goes.
        if (alive && !alive->gone)
            answer(pair);
    });
}

void BrowserBridge::cancelAsk(Link* link)
{
    if (askingFor_ != link)
        return;
    askingFor_ = nullptr;
    if (FormPasangkanBrowser* window = std::exchange(asking_, nullptr))
        window->withdraw();
}

namespace testing {

void setPairingAnswer(std::function<bool(const QString& name, const QString& code)> answer)
{
    pairingAnswer() = std::move(answer);
}

} // namespace testing

} // namespace browser
