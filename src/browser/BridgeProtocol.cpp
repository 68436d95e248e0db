/*
 * Runs one browser connection as a state machine over JSON messages: each one taken is dispatched
 * by its type to the hello, the two pairing steps or the sealed requests, and answers leave
 * through the send callback. A pairing goes from none to committed to asked and back to none,
 * holding a slot in the guard that all connections share. A sealed request is checked for session,
 * pair and number, opened, then passed to the backend, whose reply is sealed under the same pair.
 * Callbacks that may come late hold only a weak reference to the state, so a closed connection
 * ignores them.
 */
#include "browser/BridgeProtocol.h"

#include "crypto/PairChannel.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <exception>
#include <map>

namespace browser {

namespace {

constexpr qint64 kWindowMs = 60 * 1000;
constexpr std::size_t kFailuresThatRefuse = 5;
// The largest number a JSON number carries exactly in the browser.
constexpr double kMaxNumber = 9007199254740992.0; // 2^53

// Counts from the first call, not from a calendar date, so changing the system clock neither
// shortens nor prolongs a refusal.
qint64 monotonicNow()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
QString b64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The bytes of a base64 text of exactly `size` bytes (any size for -1); none for anything else.
std::optional<QByteArray> fromB64(const QJsonValue& value, qsizetype size = -1)
{
    if (!value.isString())
        return std::nullopt;
    // Decoding stops at the first invalid character instead of skipping it, so a damaged text
    // gives no value rather than shorter bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (size >= 0 && decoded.decoded.size() != size))
        return std::nullopt;
    return decoded.decoded;
}

// A message's number: a whole number from 1 on that JSON carries exactly.
std::optional<quint64> numberOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double n = value.toDouble();
    // The range is tested before the cast, because converting a double outside quint64's range is
    // undefined. Written as a negation, the test also turns away NaN. A fraction fails the round
    // trip: 1.5 becomes 1, which is not 1.5.
    if (!(n >= 1 && n <= kMaxNumber) || n != static_cast<double>(static_cast<quint64>(n)))
        return std::nullopt;
    return static_cast<quint64>(n);
}

} // namespace

// ---- BridgeGuard ----

BridgeGuard::BridgeGuard(std::function<qint64()> monotonicMs)
    : clock_(monotonicMs ? std::move(monotonicMs) : std::function<qint64()>(monotonicNow))
{
}

// Keeps the times of failures less than a minute old. Failures at 0, 10, 20, 30 and 40 s make
// five, so pairing is refused until 100 s; had the fifth come at 60 s, the one at 0 s would
// already have dropped out and only four would count.
void BridgeGuard::countFailure()
{
    ++failures_;
    const qint64 now = clock_();
    recent_.erase(std::remove_if(recent_.begin(), recent_.end(), [now](qint64 at) { return now - at >= kWindowMs; }),
                  recent_.end());
    recent_.push_back(now);
    if (recent_.size() >= kFailuresThatRefuse) {
        refusedUntil_ = now + kWindowMs;
        // Starting over with an empty list means that prolonging the refusal takes five further
        // failures, not just one.
        recent_.clear();
    }
}

bool BridgeGuard::pairingRefused() const
{
    return clock_() < refusedUntil_;
}

int BridgeGuard::failures() const
{
    return failures_;
}

// Test and claim in one step: a caller that gets true holds the slot for all connections and must
// give it back with releasePairing.
bool BridgeGuard::takePairing()
{
    if (pairingTaken_)
        return false;
    pairingTaken_ = true;
    return true;
}

void BridgeGuard::releasePairing()
{
    pairingTaken_ = false;
}

// ---- BridgeConnection ----

struct BridgeConnection::State {
    State(BridgeBackend& b, BridgeGuard& g, std::function<void(const QJsonObject&)> s)
        : backend(b), guard(g), send(std::move(s))
    {
    }

    BridgeBackend& backend;
    BridgeGuard& guard;
    std::function<void(const QJsonObject&)> send;
    // Set when the connection object goes; callbacks that still reach this state check it before
    // they send.
    bool closed = false;
    // Empty until the connection opens, then the same for its whole life; session keys are derived
    // from it.
    QByteArray session;

    // The pairing this connection asks for, from "pair-begin" until it is answered.
    enum class Pairing { None, Committed, Asked } pairing = Pairing::None;
    QString pairingId;
    QString browserName;
    crypto::PairKeys ownKeys;
    QByteArray nonce;
    QByteArray browserPublic;

    // What this session knows of each pair that spoke in it.
    struct Pair {
        crypto::GuardedBytes sessionKey;
        quint64 taken = 0; // the last number taken from the browser
        quint64 sent = 0;  // the last number ktn sealed with
    };
    // Entries stay while ktn is locked, so a known pair's message can still be opened and answered
    // with "locked".
    std::map<QString, Pair> pairs;

    void dropped() { guard.countFailure(); }

    void hello() { send(QJsonObject{{"type", "hello"}, {"v", 1}, {"session", b64(session)}}); }

    // Returns to no pairing from whichever stage was reached. The slot is released only if this
    // connection holds it; otherwise another connection's claim would be freed. The keys and the
    // nonce go too, so whatever still needs them must run first.
    void endPairing()
    {
        if (pairing != Pairing::None)
            guard.releasePairing();
        pairing = Pairing::None;
        pairingId.clear();
        browserName.clear();
        ownKeys = {};
        nonce.clear();
        browserPublic.clear();
    }

    void sealAndSend(const QString& pairId, const QJsonObject& answer)
    {
        const auto found = pairs.find(pairId);
        if (found == pairs.end())
            return;
        Pair& pair = found->second;
        // Counted up before sealing, so a sealing that fails leaves a gap instead of giving its
        // number to the next answer.
        const quint64 number = ++pair.sent;
        const QByteArray sealed = crypto::sealMessage(pair.sessionKey, crypto::Direction::FromKtn, number, pairId,
                                                      QJsonDocument(answer).toJson(QJsonDocument::Compact));
        if (sealed.isEmpty())
            return;
        send(QJsonObject{{"type", "msg"},
                         {"pair", pairId},
                         {"session", b64(session)},
                         {"n", static_cast<double>(number)},
                         {"data", b64(sealed)}});
    }

    static void pairBegin(const std::shared_ptr<State>& self, const QJsonObject& message);
    static void pairKey(const std::shared_ptr<State>& self, const QJsonObject& message);
    static void sealed(const std::shared_ptr<State>& self, const QJsonObject& message);
};

// The refusals come before anything is stored, and the guard's slot is claimed last, so a refused
// request leaves nothing to release. A second "pair-begin" on a connection that is already pairing
// is refused as "busy" and does not disturb the first.
void BridgeConnection::State::pairBegin(const std::shared_ptr<State>& self, const QJsonObject& message)
{
    const QJsonValue name = message.value("name");
    if (!name.isString())
        return self->dropped();
    const auto refuse = [&self](const char* reason) {
        self->send(QJsonObject{{"type", "pair-refused"}, {"reason", reason}});
    };
    if (!self->backend.unlocked())
        return refuse("locked");
    if (self->guard.pairingRefused())
        return refuse("wait");
    if (self->pairing != Pairing::None || !self->guard.takePairing())
        return refuse("busy");
    self->pairing = Pairing::Committed;
    self->pairingId = QString::fromLatin1(crypto::randomBytes(16).toHex());
    self->browserName = db::keptBrowserName(name.toString());
    self->ownKeys = crypto::newPairKeys();
    self->nonce = crypto::randomBytes(crypto::kPairNonceBytes);
    // Only the commitment goes out now. It binds ktn to its key and nonce before the browser's key
    // is known, while the browser must choose its key without seeing the nonce that goes into the
    // code.
    self->send(QJsonObject{{"type", "pair-commit"},
                           {"pairing", self->pairingId},
                           {"commitment", b64(crypto::pairCommitment(self->ownKeys.publicKey, self->nonce))}});
}

void BridgeConnection::State::pairKey(const std::shared_ptr<State>& self, const QJsonObject& message)
{
    const std::optional<QByteArray> browserPublic = fromB64(message.value("publicKey"), crypto::kPairKeyBytes);
    // A message that fails here leaves the pairing as it stands, so a stray one does not cancel
    // it. Once the pairing is in the asked stage, a repeated "pair-key" fails too.
    if (self->pairing != Pairing::Committed || message.value("pairing") != QJsonValue(self->pairingId) ||
        !browserPublic)
        return self->dropped();
    // Copied because endPairing clears the member, while the answers sent after it must still name
    // the pairing.
    const QString pairingId = self->pairingId;
    // A key of small order gives no pair key: such a pairing can never seal anything.
    if (!crypto::pairKey(self->ownKeys.secret, *browserPublic, self->ownKeys.publicKey)) {
        self->endPairing();
        self->dropped();
        self->send(QJsonObject{{"type", "pair-declined"}, {"pairing", pairingId}});
        return;
    }
    self->browserPublic = *browserPublic;
    self->pairing = Pairing::Asked;
    self->send(QJsonObject{{"type", "pair-reveal"},
                           {"pairing", pairingId},
                           {"publicKey", b64(self->ownKeys.publicKey)},
                           {"nonce", b64(self->nonce)}});
    // Computed from both public keys and the nonce, all of which the browser has after the reveal,
    // so both sides can show the same code.
    const QString code = crypto::pairCode(self->ownKeys.publicKey, self->browserPublic, self->nonce);
    const std::weak_ptr<State> weak = self;
    self->backend.askPairing(self->browserName, code, [weak, pairingId](bool approved) {
        const std::shared_ptr<State> state = weak.lock();
        // The person may answer after this pairing has ended. Comparing the id as well keeps an
        // old answer from settling a newer pairing on the same connection.
        if (!state || state->closed || state->pairing != Pairing::Asked || state->pairingId != pairingId)
            return;
        QString pairId;
        // Checked again because ktn may have been locked while the question stood open. A store
        // that throws leaves the id empty, which is answered as declined.
        if (approved && state->backend.unlocked()) {
            try {
                pairId = state->backend.keepPair(state->browserName, state->browserPublic, state->ownKeys.secret);
            } catch (const std::exception&) {
                pairId.clear();
            }
        }
        // Comes after keepPair, which needs the browser's key and ktn's secret that this clears.
        state->endPairing();
        if (pairId.isEmpty())
            state->send(QJsonObject{{"type", "pair-declined"}, {"pairing", pairingId}});
        else
            state->send(QJsonObject{{"type", "paired"}, {"pairing", pairingId}, {"pair", pairId}});
    });
}

void BridgeConnection::State::sealed(const std::shared_ptr<State>& self, const QJsonObject& message)
{
    const QJsonValue pairValue = message.value("pair");
    const std::optional<QByteArray> session = fromB64(message.value("session"), crypto::kSessionIdBytes);
    const std::optional<quint64> number = numberOf(message.value("n"));
    const std::optional<QByteArray> data = fromB64(message.value("data"));
    if (!pairValue.isString() || pairValue.toString().isEmpty() || !session || !number || !data)
        return self->dropped();
    // A message of another session is not counted as a failure: after a reconnect the browser may
    // simply still hold the old session, and the hello gives it the new one.
    if (*session != self->session)
        return self->hello();
    const QString pairId = pairValue.toString();
    const bool unlocked = self->backend.unlocked();
    if (unlocked) {
        // The pair is looked up at each message, so one unpaired in ktn stops at once.
        std::optional<db::BrowserPair> pair;
        try {
            pair = self->backend.pair(pairId);
        } catch (const std::exception&) {
            pair.reset();
        }
        std::optional<crypto::GuardedBytes> pairKey;
        if (pair)
            pairKey = crypto::pairKey(pair->ownSecret, pair->browserPublic, crypto::publicKeyOf(pair->ownSecret));
        if (!pairKey) {
            self->pairs.erase(pairId);
            self->send(QJsonObject{{"type", "unpaired"}, {"pair", pairId}});
            return;
        }
        State::Pair& known = self->pairs[pairId];
        if (known.sessionKey.isEmpty())
            known.sessionKey = crypto::sessionKey(*pairKey, self->session);
    } else if (!self->pairs.count(pairId)) {
        // Locked, the pair store is closed: a pair this session has not met cannot be told apart
        // from one that is gone.
        self->send(QJsonObject{{"type", "unavailable"}});
        return;
    }
    // The entry exists by now: the unlocked branch has created it, and the locked one returned if
    // it was absent.
    State::Pair& pair = self->pairs[pairId];
    // Numbers must rise but may skip: after 5, a 9 is taken, and then 6 to 9 are dropped. This
    // stops a recorded message from being acted on twice.
    if (*number <= pair.taken)
        return self->dropped();
    const std::optional<QByteArray> clear =
        crypto::openMessage(pair.sessionKey, crypto::Direction::FromBrowser, *number, pairId, *data);
    if (!clear)
        return self->dropped();
    // Raised only once the message has opened; otherwise a forged one numbered 900 would shut out
    // the browser's genuine 6.
    pair.taken = *number;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*clear, &error);
    const QJsonObject request = document.object();
    const QJsonValue id = request.value("id");
    if (error.error != QJsonParseError::NoError || !document.isObject() || !id.isDouble() ||
        !request.value("op").isString()) {
        QJsonObject answer{{"error", "bad-request"}};
        if (id.isDouble())
            answer.insert("id", id);
        return self->sealAndSend(pairId, answer);
    }
    // The form is checked before the lock, so even while locked a malformed request gets
    // "bad-request".
    if (!unlocked)
        return self->sealAndSend(pairId, QJsonObject{{"id", id}, {"error", "locked"}});
    self->backend.pairUsed(pairId);
    const std::weak_ptr<State> weak = self;
    // Shared by all copies of the callback, so a second reply is ignored whichever copy is called.
    auto replied = std::make_shared<bool>(false);
    self->backend.answer(pairId, request, [weak, pairId, id, replied](const QJsonObject& fields) {
        const std::shared_ptr<State> state = weak.lock();
        if (*replied || !state || state->closed)
            return;
        *replied = true;
        QJsonObject answer = fields;
        // Set after the backend's fields, so the request's own id replaces one they might contain.
        answer.insert("id", id);
        state->sealAndSend(pairId, answer);
    });
}

BridgeConnection::BridgeConnection(BridgeBackend& backend, BridgeGuard& guard,
                                   std::function<void(const QJsonObject&)> send)
    : state_(std::make_shared<State>(backend, guard, std::move(send)))
{
}

BridgeConnection::~BridgeConnection()
{
    // Closing and ending the pairing come before cancelPairing, so if the backend answers the
    // question while cancelling, the callback finds a closed state and does nothing. Whether it
    // was asked is read first, because endPairing resets the stage.
    state_->closed = true;
    const bool asked = state_->pairing == State::Pairing::Asked;
    state_->endPairing();
    if (asked)
        state_->backend.cancelPairing();
}

void BridgeConnection::open()
{
    // A repeated call keeps the session and only sends the hello again; a new one would no longer
    // match the session keys already derived.
    if (state_->session.isEmpty())
        state_->session = crypto::randomBytes(crypto::kSessionIdBytes);
    state_->hello();
}

void BridgeConnection::take(const QJsonObject& message)
{
    // The local copy keeps the state alive to the end of the call, even if a send or a backend
    // call destroys this connection.
    const std::shared_ptr<State> self = state_;
    if (self->closed)
        return;
    if (self->session.isEmpty())
        open();
    const QJsonValue type = message.value("type");
    if (type == QJsonValue("hello"))
        self->hello();
    else if (type == QJsonValue("pair-begin"))
        State::pairBegin(self, message);
    else if (type == QJsonValue("pair-key"))
        State::pairKey(self, message);
    else if (type == QJsonValue("msg"))
        State::sealed(self, message);
    else
        self->dropped();
}

} // namespace browser
