// The bridge's connections as a browser sees them through a host that passes frames on: a fake
// session behind, and a "browser" that pairs and seals with the same functions the extension
// mirrors. Each case is a script of steps and the literal transcript it gives: every frame ktn
// sent (sealed answers opened by the browser), what the session was asked, the browser's checks.
#include "browser/BridgeProtocol.h"
#include "crypto/PairChannel.h"
#include "support/FuzzRandom.h"
#include "support/KeyBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <map>
#include <memory>

namespace {

using testsupport::bytesOf;
using testsupport::guarded;

// QJsonObject keeps its keys sorted, so the same frame gives the same text whatever order its
// fields were inserted in. The literal frames in the expected transcripts rely on this: "reason"
// stands before "type", "for" before "id".
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not valid JSON, or whose top level is no object, gives an empty object rather than
// an error.
QJsonObject parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString b64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The bytes of a base64 text as a reader that aborts on errors takes them; none for anything else.
std::optional<QByteArray> strictly(const QJsonValue& value)
{
    // A missing field arrives here as an undefined value and gives none, as a number or an object
    // does. It can therefore never equal the field of a real request, which holds bytes.
    if (!value.isString())
        return std::nullopt;
    // QByteArray::fromBase64 would skip characters outside the alphabet and still return bytes.
    // With this option "not*base64" is an error instead, so a damaged text is not mistaken for the
    // one it came from.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QByteArray>(decoded.decoded) : std::nullopt;
}

// The session behind the connections: pairs kept in memory, questions held until the test
// answers them, every call written into the transcript.
class FakeBackend : public browser::BridgeBackend {
public:
    // Keeps a reference to the caller's list, so frames, questions and calls stand in one
    // transcript in the order they happened. The list must outlive this object.
    explicit FakeBackend(QStringList& log) : log_(log) {}

    struct Kept {
        QString name;
        QByteArray browserPublic;
        QByteArray ownSecret;
    };
    // Holds "pa" and "pb" from Bridge's constructor on, before a case runs its first step.
    std::map<QString, Kept> pairs;
    bool isUnlocked = true;
    // The answer ktn waits for, empty when nothing is asked. Whoever answers takes it out first,
    // so one question is answered at most once.
    std::function<void(bool)> question;
    // The code ktn gave for the person to read. It stays after the question is answered, and
    // check() compares the browser's own code with it.
    QString askedCode;
    // Replies to "hold" requests, kept until a "release" step. They may be called after a later
    // request was answered, or after their connection is gone.
    std::vector<std::function<void(const QJsonObject&)>> held;
    // Counts the requests that got as far as the session. The fuzz test compares it before and
    // after a frame to see whether that frame was let through.
    int answered = 0;

    bool unlocked() const override { return isUnlocked; }
    std::optional<db::BrowserPair> pair(const QString& pairId) override
    {
        const auto found = pairs.find(pairId);
        if (found == pairs.end())
            return std::nullopt;
        // The secret is kept as plain bytes and wrapped anew at each lookup, so the caller gets a
        // guarded copy of its own and the map keeps its entry.
        return db::BrowserPair{pairId, found->second.name, found->second.browserPublic,
                               guarded(found->second.ownSecret)};
    }
    QString keepPair(const QString& browserName, const QByteArray& browserPublic,
                     const crypto::GuardedBytes& ownSecret) override
    {
        // Nothing is ever removed from the map, so the size gives a fresh id each time. With "pa"
        // and "pb" there, the first pairing approved becomes 2 + 1, "p3", which the transcripts
        // name.
        const QString id = QStringLiteral("p%1").arg(pairs.size() + 1);
        pairs[id] = {browserName, browserPublic, bytesOf(ownSecret)};
        log_ << QStringLiteral("keep ") + browserName;
        return id;
    }
    void pairUsed(const QString& pairId) override { log_ << QStringLiteral("used ") + pairId; }
    void askPairing(const QString& browserName, const QString& code, std::function<void(bool)> answer) override
    {
        log_ << QStringLiteral("ask ") + browserName;
        askedCode = code;
        question = std::move(answer);
    }
    // As the session does: the window closes, which answers no.
    void cancelPairing() override
    {
        // Logged even when no question is open, so a cancel that was not due shows up as an extra
        // line. The question is emptied before it is called, and a later "approve" step then finds
        // nothing to answer.
        log_ << QStringLiteral("cancel");
        if (auto q = std::exchange(question, {}))
            q(false);
    }
    void answer(const QString& pairId, const QJsonObject& request,
                std::function<void(const QJsonObject&)> reply) override
    {
        // Counted before the operation is looked at, so a held request counts as well.
        ++answered;
        const QString op = request.value("op").toString();
        log_ << QStringLiteral("answer %1 %2").arg(pairId, op);
        // The reply carries no request id. The transcripts expect one in the sealed answer
        // ({"for":"pa","id":1,"op":"status"}), so they also check that the connection puts it
        // back.
        if (op == QLatin1String("hold"))
            held.push_back(std::move(reply));
        else
            reply(QJsonObject{{"op", op}, {"for", pairId}});
    }

private:
    QStringList& log_;
};

// One browser on one connection: what the extension keeps and computes.
struct Browser {
    QString side; // "A" or "B"
    // A new key pair for each browser and each case. Keys, codes and sealed bytes therefore differ
    // from run to run, and the transcript names such frames instead of printing them.
    crypto::PairKeys keys = crypto::newPairKeys();
    QString pairId;
    crypto::GuardedBytes pairKey;
    QByteArray session;
    crypto::GuardedBytes sessionKey;
    // The number of the last request sealed in this session; the next one takes it plus one.
    quint64 sent = 0;
    // The highest number accepted from ktn in this session. Anything at or below it is logged as
    // unreadable.
    quint64 taken = 0;
    // The id ktn gave the pairing in its pair-commit. It goes back in pair-key, and later pairing
    // frames are recognised only if they carry it.
    QString pairing;
    QByteArray commitment;
    // Comes with the reveal and is needed again at "paired", where the pair key is computed from
    // it.
    QByteArray ktnPublic;
    QByteArray nonce;
    // The last frame passed through run()'s take(), whatever its kind, for "replay" to send again
    // unchanged.
    QJsonObject lastSent;
    std::unique_ptr<browser::BridgeConnection> connection;

    // Must run whenever the session or the pair key changes, since the session key is derived from
    // both. A browser not yet paired has no pair key; then only the numbers start over. Numbers
    // restart at 1 because they count within one session key.
    void keySession()
    {
        if (!pairKey.isEmpty() && !session.isEmpty())
            sessionKey = crypto::sessionKey(pairKey, session);
        sent = taken = 0;
    }

    // A sealed request as the extension sends it, with the next number unless one is given.
    QJsonObject sealed(const QString& clear, quint64 number = 0, const crypto::GuardedBytes* key = nullptr,
                       const QByteArray* otherSession = nullptr)
    {
        // Zero means "the next number". A number given by the step leaves the count alone: after
        // one plain request, msg-n 3 followed by a plain one would send 1, 3, 2.
        const quint64 n = number ? number : ++sent;
        // The direction, number and pair id go into the seal as well as the text. The frame
        // repeats number and pair in clear, so changing either there makes the message fail to
        // open.
        const QByteArray data =
            crypto::sealMessage(key ? *key : sessionKey, crypto::Direction::FromBrowser, n, pairId, clear.toUtf8());
        // JSON numbers are doubles, exact up to 2^53, hence the cast; the counts here stay far
        // below that. The session named may differ from the current one, for the case of a message
        // from another session.
        return QJsonObject{{"type", "msg"},
                           {"pair", pairId},
                           {"session", b64(otherSession ? *otherSession : session)},
                           {"n", double(n)},
                           {"data", b64(data)}};
    }
};

// One ktn with up to two browsers on it. The order of the members matters: the backend writes to
// the log and the connections use backend and guard, so the browsers come last and are destroyed
// first. Closing a connection can still call cancelPairing(), which needs both backend and log
// alive.
struct Bridge {
    QStringList log;
    // The time the guard sees, in milliseconds. It moves only by "clock" steps, so a case can
    // stand one millisecond before a limit without waiting.
    qint64 now = 1000;
    FakeBackend backend{log};
    // One guard for all connections: failures add up across browsers, and a pairing open on one
    // makes ktn busy for the other.
    browser::BridgeGuard guard{[this] { return now; }};
    // Held by pointer so that a Browser keeps its address; the callback made in connect() refers
    // to it for as long as the connection lives.
    std::map<QString, std::unique_ptr<Browser>> browsers;

    Bridge()
    {
        // Browser A and B are paired already, as "pa" and "pb".
        for (const QString& side : {QStringLiteral("A"), QStringLiteral("B")}) {
            auto b = std::make_unique<Browser>();
            b->side = side;
            // Each side gets what it would hold after a real pairing: ktn the browser's public key
            // and its own secret, the browser its own secret and ktn's public key. Both can then
            // derive the same pair key without it ever being sent.
            const crypto::PairKeys ktn = crypto::newPairKeys();
            b->pairId = QStringLiteral("p") + side.toLower();
            backend.pairs[b->pairId] = {QStringLiteral("Browser ") + side, b->keys.publicKey, bytesOf(ktn.secret)};
            b->pairKey = std::move(*crypto::browserPairKey(b->keys.secret, ktn.publicKey));
            browsers[side] = std::move(b);
        }
    }

    void connect(Browser& b)
    {
        // The connection reaches the browser only through this callback, so whatever ktn sends
        // passes through received() and leaves a line in the log.
        b.connection = std::make_unique<browser::BridgeConnection>(
            backend, guard, [this, &b](const QJsonObject& frame) { received(b, frame); });
        // Opening makes ktn send its hello, and that is where the browser gets its session and
        // session key. A sealed request is possible only after this.
        b.connection->open();
    }

    // A frame from ktn, as the browser takes it.
    void received(Browser& b, const QJsonObject& frame)
    {
        const QString type = frame.value("type").toString();
        const QString prefix = b.side + QStringLiteral("< ");
        // A hello of another version than 1 falls through to the last branch and is printed whole,
        // so it fails the transcript visibly instead of passing as "hello".
        if (type == QLatin1String("hello") && frame.value("v") == QJsonValue(1)) {
            const QByteArray session = QByteArray::fromBase64(frame.value("session").toString().toLatin1());
            // Three outcomes: a session that is not 16 bytes long prints the frame itself, the
            // session already known gives "hello again", a new one gives "hello".
            log << prefix + (session.size() != 16 ? compact(frame) : session == b.session ? "hello again" : "hello");
            // With the same session the numbers must go on. Starting over at 1 would repeat
            // numbers ktn has already taken under this key, and it would drop the requests as
            // replays.
            if (session != b.session) {
                b.session = session;
                b.keySession();
            }
        } else if (type == QLatin1String("pair-commit")) {
            b.pairing = frame.value("pairing").toString();
            b.commitment = QByteArray::fromBase64(frame.value("commitment").toString().toLatin1());
            log << prefix + QStringLiteral("pair-commit");
        } else if (type == QLatin1String("pair-reveal") && frame.value("pairing").toString() == b.pairing) {
            // Key and nonce are only stored here. Whether they fit the commitment is tested by a
            // "check" step, so a case can also look at them with a key swapped on the way.
            b.ktnPublic = QByteArray::fromBase64(frame.value("publicKey").toString().toLatin1());
            b.nonce = QByteArray::fromBase64(frame.value("nonce").toString().toLatin1());
            log << prefix + QStringLiteral("pair-reveal");
        } else if (type == QLatin1String("paired") && frame.value("pairing").toString() == b.pairing) {
            // The new pair replaces the one the browser started with. The id is set before the
            // next request is sealed because it is part of the seal, and keySession() starts the
            // numbers over: after pairing, the first request and its answer are both number 1.
            b.pairId = frame.value("pair").toString();
            b.pairKey = std::move(*crypto::browserPairKey(b.keys.secret, b.ktnPublic));
            b.keySession();
            log << prefix + QStringLiteral("paired ") + b.pairId;
        } else if (type == QLatin1String("pair-declined") && frame.value("pairing").toString() == b.pairing) {
            log << prefix + QStringLiteral("pair-declined");
        } else if (type == QLatin1String("msg")) {
            const quint64 n = quint64(frame.value("n").toDouble());
            // Opened for the direction FromKtn, so a request of the browser's own sent back to it
            // would not open as an answer.
            const std::optional<QByteArray> clear =
                crypto::openMessage(b.sessionKey, crypto::Direction::FromKtn, n, frame.value("pair").toString(),
                                    QByteArray::fromBase64(frame.value("data").toString().toLatin1()));
            // Three rules for taking an answer: it opens, its number is above the last one, and it
            // is for this browser's pair. A refused answer leaves the count as it was.
            if (!clear || n <= b.taken || frame.value("pair").toString() != b.pairId) {
                log << prefix + QStringLiteral("msg unreadable");
                return;
            }
            b.taken = n;
            // The clear text is filled in last, so a "%1" inside it is not taken for a place to
            // fill.
            log << prefix + QStringLiteral("msg %1 %2").arg(n).arg(QString::fromUtf8(*clear));
        } else {
            // Frames with nothing random in them, such as pair-refused, unpaired and unavailable,
            // are compared field by field through this line. So is any frame the browser did not
            // expect.
            log << prefix + compact(frame);
        }
    }

    // What the browser finds once it has the reveal: the commitment kept, its code against ktn's.
    void check(Browser& b, const QByteArray& revealed)
    {
        // ktn commits to its key before it sees the browser's, and the reveal must fit that
        // commitment. A key put in its place gives another hash, hence "broken" for check-swapped.
        const bool holds = crypto::pairCommitment(revealed, b.nonce) == b.commitment;
        // The browser uses the key it sent, ktn the key it received. If the host swapped that one,
        // the commitment still holds and only the codes differ, which is what the person comparing
        // them would notice.
        const bool same = crypto::pairCode(revealed, b.keys.publicKey, b.nonce) == backend.askedCode;
        log << b.side + QStringLiteral(": commitment ") + (holds ? "holds" : "broken") + ", codes " +
                   (same ? "match" : "differ");
    }

    // A step is an optional browser letter, a verb and the rest of the line. "B msg {...}" is sent
    // by B; without a letter the step is A's.
    void run(const QString& step)
    {
        QString verb = step.section(u' ', 0, 0);
        // Everything after the first space, with later spaces kept, so JSON with spaces in its
        // texts arrives unchanged.
        QString arg = step.section(u' ', 1);
        Browser* b = browsers["A"].get();
        if (verb == QLatin1String("A") || verb == QLatin1String("B")) {
            b = browsers[verb].get();
            verb = arg.section(u' ', 0, 0);
            arg = arg.section(u' ', 1);
        }
        // Needs an open connection, so "open" must come before any step that sends. The frame is
        // remembered before it is passed on, for "replay".
        const auto take = [b](const QJsonObject& frame) {
            b->lastSent = frame;
            b->connection->take(frame);
        };
        if (verb == QLatin1String("open"))
            connect(*b);
        else if (verb == QLatin1String("begin"))
            take(QJsonObject{{"type", "pair-begin"}, {"name", QStringLiteral("Browser ") + b->side}});
        else if (verb == QLatin1String("key"))
            take(QJsonObject{{"type", "pair-key"}, {"pairing", b->pairing}, {"publicKey", b64(b->keys.publicKey)}});
        else if (verb == QLatin1String("key-swapped")) // the host puts a key of its own in passing
            take(QJsonObject{
                {"type", "pair-key"}, {"pairing", b->pairing}, {"publicKey", b64(crypto::newPairKeys().publicKey)}});
        else if (verb == QLatin1String("key-zero"))
            take(QJsonObject{{"type", "pair-key"}, {"pairing", b->pairing}, {"publicKey", b64(QByteArray(32, '\0'))}});
        else if (verb == QLatin1String("check"))
            check(*b, b->ktnPublic);
        else if (verb == QLatin1String("check-swapped")) // the host shows the browser a key of its own
            check(*b, crypto::newPairKeys().publicKey);
        else if (verb == QLatin1String("approve") || verb == QLatin1String("decline")) {
            // Taken out before the call, so a second "approve" does nothing. After a closed
            // connection there is nothing to answer either, as the cancel has used the question
            // up.
            if (auto q = std::exchange(backend.question, {}))
                q(verb == QLatin1String("approve"));
        } else if (verb == QLatin1String("msg"))
            take(b->sealed(arg));
        else if (verb == QLatin1String("msg-n"))
            take(b->sealed(arg.section(u' ', 1), arg.section(u' ', 0, 0).toULongLong()));
        else if (verb == QLatin1String("msg-wrongkey")) {
            // Session, pair and number are all what ktn expects; the key alone is wrong, so the
            // case tests the seal and no earlier check.
            const crypto::GuardedBytes other = guarded(crypto::randomBytes(32));
            take(b->sealed(arg, 0, &other));
        } else if (verb == QLatin1String("msg-oldsession")) {
            const QByteArray old = crypto::randomBytes(16);
            // Derived properly from the pair key for the other session, as a browser would that
            // missed a new hello. Only the session is out of date.
            const crypto::GuardedBytes key = crypto::sessionKey(b->pairKey, old);
            take(b->sealed(arg, 0, &key, &old));
        } else if (verb == QLatin1String("msg-as")) { // names another pair, sealed with its own key
            // Sealed with the browser's own id first and renamed after, so the clear field no
            // longer agrees with the seal.
            QJsonObject frame = b->sealed(arg.section(u' ', 1));
            frame.insert("pair", arg.section(u' ', 0, 0));
            take(frame);
        } else if (verb == QLatin1String("replay"))
            take(b->lastSent);
        else if (verb == QLatin1String("raw")) {
            // Always number 1 and not counted in the browser's own numbers, so it opens only as
            // the first request of a session and in a frame that says "n":1.
            const QByteArray data = crypto::sealMessage(b->sessionKey, crypto::Direction::FromBrowser, 1, b->pairId,
                                                        R"({"id":1,"op":"status"})");
            take(parsed(QString(arg).replace("$session", b64(b->session)).replace("$data", b64(data))));
        } else if (verb == QLatin1String("lock"))
            backend.isUnlocked = false;
        else if (verb == QLatin1String("unlock"))
            backend.isUnlocked = true;
        else if (verb == QLatin1String("close"))
            b->connection.reset();
        else if (verb == QLatin1String("release")) {
            // The list is emptied before the replies run. They carry no id, and one whose
            // connection is closed must leave no line in the transcript.
            for (auto& reply : std::exchange(backend.held, {}))
                reply(QJsonObject{{"op", "hold"}});
        } else if (verb == QLatin1String("clock"))
            now += arg.toLongLong();
        else
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
    }
};

} // namespace

// One table of scripted cases compared line by line, and one run of random frames checked against
// rules instead of a fixed transcript.
class TestBridgeProtocol : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase() skips the whole class, which is right as both tests need
        // sealed messages.
        if (!crypto::aeadAvailable())
            QSKIP("this processor has no AES instructions, so libsodium has no AES-256-GCM");
    }

    void transcript_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        // The guard's total at the end of the script. It tells a frame dropped as a failure from
        // one that was refused or answered without being counted.
        QTest::addColumn<int>("failures");

        QTest::newRow("pairing approved") << QStringList{"open",
                                                         "begin",
                                                         "key",
                                                         "check",
                                                         "approve",
                                                         R"(msg {"id":1,"op":"status"})",
                                                         R"(msg {"id":2,"op":"list"})"}
                                          << QStringList{"A< hello",
                                                         "A< pair-commit",
                                                         "A< pair-reveal",
                                                         "ask Browser A",
                                                         "A: commitment holds, codes match",
                                                         "keep Browser A",
                                                         "A< paired p3",
                                                         "used p3",
                                                         "answer p3 status",
                                                         R"(A< msg 1 {"for":"p3","id":1,"op":"status"})",
                                                         "used p3",
                                                         "answer p3 list",
                                                         R"(A< msg 2 {"for":"p3","id":2,"op":"list"})"}
                                          << 0;
        QTest::newRow("pairing declined, then begun again")
            << QStringList{"open", "begin", "key", "decline", "begin"}
            << QStringList{"A< hello",      "A< pair-commit",   "A< pair-reveal",
                           "ask Browser A", "A< pair-declined", "A< pair-commit"}
            << 0;
        // Busy holds for the browser that is being asked as much as for the other one. Once A's
        // pairing is settled, B may begin.
        QTest::newRow("a second pairing while one is asked")
            << QStringList{"A open", "B open", "A begin", "A key", "B begin", "A begin", "approve", "B begin"}
            << QStringList{"A< hello",
                           "B< hello",
                           "A< pair-commit",
                           "A< pair-reveal",
                           "ask Browser A",
                           R"(B< {"reason":"busy","type":"pair-refused"})",
                           R"(A< {"reason":"busy","type":"pair-refused"})",
                           "keep Browser A",
                           "A< paired p3",
                           "B< pair-commit"}
            << 0;
        QTest::newRow("the browser's key swapped in passing")
            << QStringList{"open", "begin", "key-swapped", "check"}
            << QStringList{"A< hello", "A< pair-commit", "A< pair-reveal", "ask Browser A",
                           "A: commitment holds, codes differ"}
            << 0;
        QTest::newRow("ktn's key swapped in passing")
            << QStringList{"open", "begin", "key", "check-swapped"}
            << QStringList{"A< hello", "A< pair-commit", "A< pair-reveal", "ask Browser A",
                           "A: commitment broken, codes differ"}
            << 0;
        // Refused before the person is asked anything: no "ask" line, one failure, and the pairing
        // is over, so the next begin is taken.
        QTest::newRow("a key of small order")
            << QStringList{"open", "begin", "key-zero", "begin"}
            << QStringList{"A< hello", "A< pair-commit", "A< pair-declined", "A< pair-commit"} << 1;
        QTest::newRow("a key for another pairing")
            << QStringList{"open", "begin",
                           R"(raw {"type":"pair-key","pairing":"0123","publicKey":"NRQYkM/FE+MLeHbit3hK/WqHS2aNJglCsASDoY+Ivzs="})"}
            << QStringList{"A< hello", "A< pair-commit"} << 1;
        QTest::newRow("a key with no pairing begun") << QStringList{"open", "key"} << QStringList{"A< hello"} << 1;
        QTest::newRow("a message under another key")
            << QStringList{"open", R"(msg-wrongkey {"id":1,"op":"status"})"} << QStringList{"A< hello"} << 1;
        // Numbers may skip but must rise. 1 is taken, its replay is not, 3 is taken, then 2 and a
        // second 3 are not: three failures. The answers have their own count and go 1, 2.
        QTest::newRow("a number replayed or not above the last")
            << QStringList{"open",
                           R"(msg {"id":1,"op":"status"})",
                           "replay",
                           R"(msg-n 3 {"id":3,"op":"status"})",
                           R"(msg-n 2 {"id":2,"op":"status"})",
                           R"(msg-n 3 {"id":4,"op":"status"})"}
            << QStringList{"A< hello",
                           "used pa",
                           "answer pa status",
                           R"(A< msg 1 {"for":"pa","id":1,"op":"status"})",
                           "used pa",
                           "answer pa status",
                           R"(A< msg 2 {"for":"pa","id":3,"op":"status"})"}
            << 3;
        // ktn answers with its hello instead of counting a failure, so a browser with an old
        // session can find the current one. The session turns out to be the same, the numbers go
        // on, and the second request, sealed as number 2, gets answer 1.
        QTest::newRow("a message of another session")
            << QStringList{"open", R"(msg-oldsession {"id":1,"op":"status"})", R"(msg {"id":1,"op":"status"})"}
            << QStringList{"A< hello", "A< hello again", "used pa", "answer pa status",
                           R"(A< msg 1 {"for":"pa","id":1,"op":"status"})"}
            << 0;
        // An unknown pair is told so in clear, as there is no key to seal with, and it costs no
        // failure. In the next case "pb" is known, so the seal is tried, fails, and counts.
        QTest::newRow("a pair ktn does not have")
            << QStringList{"open", R"(msg-as pz {"id":1,"op":"status"})"}
            << QStringList{"A< hello", R"(A< {"pair":"pz","type":"unpaired"})"} << 0;
        QTest::newRow("another browser's pair")
            << QStringList{"open", R"(msg-as pb {"id":1,"op":"status"})"} << QStringList{"A< hello"} << 1;
        // These all open, so the sender is genuine: each gets a sealed error, no failure is
        // counted and the session is not asked. The id is repeated only where it is a number, so
        // "7" as text comes back without one.
        QTest::newRow("a request that is no request")
            << QStringList{"open", "msg [1]", R"(msg {"id":"7","op":"status"})", R"(msg {"id":8})", "msg {"}
            << QStringList{"A< hello", R"(A< msg 1 {"error":"bad-request"})", R"(A< msg 2 {"error":"bad-request"})",
                           R"(A< msg 3 {"error":"bad-request","id":8})", R"(A< msg 4 {"error":"bad-request"})"}
            << 0;
        QTest::newRow("hello asked again")
            << QStringList{"open", R"(raw {"type":"hello"})"} << QStringList{"A< hello", "A< hello again"} << 0;
        // Failures fall at 1000 and, four times, at 11000. The begin before the fifth is still
        // taken. The wait runs from the fifth: at 70999 pairing is refused, at 71000 no longer,
        // and "busy" then comes from the pairing begun earlier. Sealed requests are answered all
        // the while.
        QTest::newRow("five failures refuse pairing for a minute")
            << QStringList{"open",
                           R"(raw {"type":"x"})",
                           "clock 10000",
                           R"(raw {"type":"x"})",
                           R"(raw {"type":"x"})",
                           R"(raw {"type":"x"})",
                           "begin",
                           R"(raw {"type":"x"})",
                           "begin",
                           "clock 59999",
                           "begin",
                           R"(msg {"id":1,"op":"status"})",
                           "clock 1",
                           "begin"}
            << QStringList{"A< hello",
                           "A< pair-commit",
                           R"(A< {"reason":"wait","type":"pair-refused"})",
                           R"(A< {"reason":"wait","type":"pair-refused"})",
                           "used pa",
                           "answer pa status",
                           R"(A< msg 1 {"for":"pa","id":1,"op":"status"})",
                           R"(A< {"reason":"busy","type":"pair-refused"})"}
            << 5;
        // The first failure is exactly 60000 ms old when the others come, so it no longer counts
        // toward the five and pairing is allowed. The guard's total still says 5, as it never
        // forgets any.
        QTest::newRow("failures more than a minute apart") << QStringList{"open",
                                                                          R"(raw {"type":"x"})",
                                                                          "clock 60000",
                                                                          R"(raw {"type":"x"})",
                                                                          R"(raw {"type":"x"})",
                                                                          R"(raw {"type":"x"})",
                                                                          R"(raw {"type":"x"})",
                                                                          "begin"}
                                                           << QStringList{"A< hello", "A< pair-commit"} << 5;
        // A, answered before the lock, gets a sealed error with its id; B, which connects while
        // ktn is locked, only a clear "unavailable". Neither request reaches the session. The
        // numbers run on over the lock, so A's next answer is 3.
        QTest::newRow("locked") << QStringList{"open",
                                               R"(msg {"id":1,"op":"status"})",
                                               "lock",
                                               R"(msg {"id":2,"op":"list"})",
                                               "begin",
                                               "B open",
                                               R"(B msg {"id":1,"op":"status"})",
                                               "unlock",
                                               R"(msg {"id":3,"op":"list"})"}
                                << QStringList{"A< hello",
                                               "used pa",
                                               "answer pa status",
                                               R"(A< msg 1 {"for":"pa","id":1,"op":"status"})",
                                               R"(A< msg 2 {"error":"locked","id":2})",
                                               R"(A< {"reason":"locked","type":"pair-refused"})",
                                               "B< hello",
                                               R"(B< {"type":"unavailable"})",
                                               "used pa",
                                               "answer pa list",
                                               R"(A< msg 3 {"for":"pa","id":3,"op":"list"})"}
                                << 0;
        // An approval that comes after the lock keeps no pair: there is no "keep" line and the
        // browser is told it was declined.
        QTest::newRow("locked while asked")
            << QStringList{"open", "begin", "key", "lock", "approve"}
            << QStringList{"A< hello", "A< pair-commit", "A< pair-reveal", "ask Browser A", "A< pair-declined"} << 0;
        // Closing cancels the question, so the late approval finds none, and B can begin at once
        // instead of hearing "busy".
        QTest::newRow("a connection closed while its pairing is asked")
            << QStringList{"open", "begin", "key", "close", "approve", "B open", "B begin"}
            << QStringList{"A< hello", "A< pair-commit", "A< pair-reveal", "ask Browser A",
                           "cancel",   "B< hello",       "B< pair-commit"}
            << 0;
        QTest::newRow("a connection closed before its answer")
            << QStringList{"open", R"(msg {"id":1,"op":"hold"})", "close", "release"}
            << QStringList{"A< hello", "used pa", "answer pa hold"} << 0;
        // An answer gets its number when it is sent, not when its request came in. The held answer
        // to request 1 therefore goes out as number 2, and the id tells the browser which request
        // it belongs to.
        QTest::newRow("an answer after the next request")
            << QStringList{"open", R"(msg {"id":1,"op":"hold"})", R"(msg {"id":2,"op":"status"})", "release"}
            << QStringList{"A< hello",
                           "used pa",
                           "answer pa hold",
                           "used pa",
                           "answer pa status",
                           R"(A< msg 1 {"for":"pa","id":2,"op":"status"})",
                           R"(A< msg 2 {"id":1,"op":"hold"})"}
            << 0;
        // Each connection counts for itself: A and B both get an answer numbered 1. A's frame in
        // B's name fails on A's connection and disturbs nothing of B's.
        QTest::newRow("two browsers at once") << QStringList{"A open",
                                                             "B open",
                                                             R"(A msg {"id":1,"op":"status"})",
                                                             R"(B msg {"id":1,"op":"list"})",
                                                             R"(B msg {"id":2,"op":"status"})",
                                                             R"(A msg-as pb {"id":2,"op":"status"})"}
                                              << QStringList{"A< hello",
                                                             "B< hello",
                                                             "used pa",
                                                             "answer pa status",
                                                             R"(A< msg 1 {"for":"pa","id":1,"op":"status"})",
                                                             "used pb",
                                                             "answer pb list",
                                                             R"(B< msg 1 {"for":"pb","id":1,"op":"list"})",
                                                             "used pb",
                                                             "answer pb status",
                                                             R"(B< msg 2 {"for":"pb","id":2,"op":"status"})"}
                                              << 1;

        // Frames of a wrong shape: dropped, counted, nothing answered ($session is this session's,
        // $data a request that opens).
        const QString msg = R"({"type":"msg","pair":"pa","session":"$session","n":1,"data":"$data"})";
        QTest::newRow("no type") << QStringList{"open", R"(raw {"name":"x"})"} << QStringList{"A< hello"} << 1;
        QTest::newRow("a type that is a number")
            << QStringList{"open", R"(raw {"type":5})"} << QStringList{"A< hello"} << 1;
        QTest::newRow("an unknown type") << QStringList{"open", R"(raw {"type":"pair"})"} << QStringList{"A< hello"}
                                         << 1;
        QTest::newRow("pair-begin without a name")
            << QStringList{"open", R"(raw {"type":"pair-begin"})"} << QStringList{"A< hello"} << 1;
        // The two leading spaces go first, then the name is cut to 64 characters, ending at
        // "sebel". Cutting first would have left 62.
        QTest::newRow("a long name")
            << QStringList{"open",
                           R"(raw {"type":"pair-begin","name":"  Chromium di laptop kantor, lantai tiga, meja dekat jendela sebelah timur"})",
                           "key"}
            << QStringList{"A< hello", "A< pair-commit", "A< pair-reveal",
                           "ask Chromium di laptop kantor, lantai tiga, meja dekat jendela sebel"}
            << 0;
        QTest::newRow("pair-begin with a number for a name")
            << QStringList{"open", R"(raw {"type":"pair-begin","name":7})"} << QStringList{"A< hello"} << 1;
        // Shows that the template is accepted as it stands, so each broken variant below is
        // refused for the one thing changed in it.
        QTest::newRow("a message as sent")
            << QStringList{"open", "raw " + msg}
            << QStringList{"A< hello", "used pa", "answer pa status", R"(A< msg 1 {"for":"pa","id":1,"op":"status"})"}
            << 0;
        // Each entry changes one field of the template. Twenty letters A are 20 * 6 / 8 = 15
        // bytes, one short of a session; "AAAA" is 3 bytes, less than the 16-byte tag of AES-GCM.
        // Where a $ word is replaced here, the "raw" step has nothing left to fill in.
        const QList<std::pair<const char*, QString>> broken = {
            {"a number as text", QString(msg).replace(R"("n":1)", R"("n":"1")")},
            {"number zero", QString(msg).replace(R"("n":1)", R"("n":0)")},
            {"a negative number", QString(msg).replace(R"("n":1)", R"("n":-1)")},
            {"a fraction", QString(msg).replace(R"("n":1)", R"("n":1.5)")},
            {"a number beyond 2^53", QString(msg).replace(R"("n":1)", R"("n":1e300)")},
            {"no number", QString(msg).replace(R"("n":1,)", "")},
            {"a pair that is a number", QString(msg).replace(R"("pair":"pa")", R"("pair":5)")},
            {"an empty pair", QString(msg).replace(R"("pair":"pa")", R"("pair":"")")},
            {"a session not in base64", QString(msg).replace("$session", "not*base64")},
            {"a session of 15 bytes", QString(msg).replace("$session", "AAAAAAAAAAAAAAAAAAAA")},
            {"data not in base64", QString(msg).replace("$data", "!!")},
            {"data that is an array", QString(msg).replace(R"("$data")", "[1]")},
            {"data cut short", QString(msg).replace("$data", "AAAA")},
        };
        for (const auto& [name, frame] : broken)
            QTest::newRow(name) << QStringList{"open", "raw " + frame} << QStringList{"A< hello"} << 1;
    }
    void transcript()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(int, failures);
        // New for every row, so pairs, failures and the clock never carry over from one case to
        // the next.
        Bridge bridge;
        for (const QString& step : steps)
            bridge.run(step);
        // Compared while the connections are still open. A case that ends with its pairing still
        // asked would get a "cancel" line once the bridge is destroyed.
        QCOMPARE(bridge.log, expected);
        QCOMPARE(bridge.guard.failures(), failures);
    }

    // Garbage from the host: random objects and mutations of a valid request, replayable by the
    // seed. Nothing crashes; ktn answers only with the clear frames the protocol has for them, and
    // a sealed answer only to a mutation that left the request itself as it was.
    void fuzzedFrames()
    {
        testsupport::FuzzRandom random;
        Bridge bridge;
        Browser& b = *bridge.browsers["A"];
        QStringList seen;
        // Bypasses received(), so the test sees the frames as ktn sent them and the browser's keys
        // do not change through a later hello.
        b.connection = std::make_unique<browser::BridgeConnection>(
            bridge.backend, bridge.guard, [&seen](const QJsonObject& frame) { seen << compact(frame); });
        b.connection->open();
        // Opening has just sent the hello, so it is the last frame seen. The session key must be
        // made by hand here, as received() would otherwise have done it.
        b.session = QByteArray::fromBase64(parsed(seen.last()).value("session").toString().toLatin1());
        b.keySession();

        // Mixes the types a browser may send with one only ktn sends, an empty one and one in the
        // wrong case.
        const QStringList types = {"hello", "pair-begin", "pair-key", "msg", "paired", "", "MSG"};
        const QStringList fields = {"type", "name", "pairing", "publicKey", "pair", "session", "n", "data", "id"};
        // A std::function because the generator calls itself for the elements of arrays and
        // objects.
        std::function<QJsonValue(int)> value = [&](int depth) -> QJsonValue {
            // From depth 3 on the two nesting cases are out of reach, which bounds the recursion:
            // starting at 0, at most three containers lie inside one another.
            switch (random.below(depth > 2 ? 7 : 9)) {
            case 0: return QJsonValue();
            case 1: return random.below(2) == 1;
            case 2: return double(qint64(random.generate64() >> random.below(64)) - (1LL << 40));
            case 3: return random.generateDouble() * 1e20 - 1e10;
            case 4: return types[random.below(types.size())];
            // 1 to 40 bytes, so the lengths that matter, 16 for a session and 32 for a key, turn
            // up among the wrong ones.
            case 5: return b64(crypto::randomBytes(int(random.below(40)) + 1));
            // The real session, so that some random frames get past the session check to what
            // comes after it.
            case 6: return b64(b.session);
            case 7: {
                QJsonArray array;
                for (qsizetype i = random.below(4); i > 0; --i)
                    array.append(value(depth + 1));
                return array;
            }
            default: {
                QJsonObject object;
                for (qsizetype i = random.below(4); i > 0; --i)
                    object.insert(fields[random.below(fields.size())], value(depth + 1));
                return object;
            }
            }
        };

        // Counts the rounds in which an answer was due. Without it the test would also pass if
        // every frame were dropped.
        int mayAnswer = 0;
        for (int round = 0; round < 3000; ++round) {
            QJsonObject frame;
            bool valid = false;
            if (random.below(2) == 0) {
                // One to six fields; a name drawn twice keeps its last value. Such a frame has no
                // genuine seal, so it is never expected to be answered.
                for (qsizetype i = random.below(6); i >= 0; --i)
                    frame.insert(fields[random.below(fields.size())], value(0));
                // Half of these frames get a type from the list, since most would otherwise be
                // dropped for their type alone.
                if (random.below(2) == 0)
                    frame.insert("type", types[random.below(types.size())]);
            } else {
                // Takes a new number in each such round even if the frame is then dropped, so a
                // later valid one is always above the last accepted. The failures piling up refuse
                // pairing only, not sealed requests.
                const QJsonObject request = b.sealed(QStringLiteral(R"({"id":%1,"op":"status"})").arg(round));
                frame = request;
                // May name a field the request does not have, such as "name". Removing or adding
                // that one leaves the request valid.
                const QString field = fields[random.below(fields.size())];
                switch (random.below(4)) {
                case 0: frame.remove(field); break;
                case 1: frame.insert(field, value(1)); break;
                case 2: {
                    // A field that is no string or is missing reads as empty and is put back as
                    // "". That spoils "n" but does no harm for a field the protocol does not read
                    // in a request.
                    QByteArray text = frame.value(field).toString().toLatin1();
                    // A change may leave the bytes as they were: 16 bytes take 22 base64
                    // characters, 132 bits for 128, so four bits are spare. This is why session
                    // and data are compared decoded below, not as text.
                    if (!text.isEmpty())
                        text[random.below(text.size())] =
                            char(text[random.below(text.size())] ^ (1 << random.below(7)));
                    frame.insert(field, QString::fromLatin1(text));
                    break;
                }
                // A field the protocol does not know must not keep a request from being answered.
                default: frame.insert(QStringLiteral("extra"), value(1)); break;
                }
                // Still the request when what names, numbers and seals it says the same.
                valid = frame.value("type") == request.value("type") && frame.value("pair") == request.value("pair") &&
                        frame.value("n") == request.value("n") &&
                        strictly(frame.value("session")) == strictly(request.value("session")) &&
                        strictly(frame.value("data")) == strictly(request.value("data"));
            }
            const int answeredBefore = bridge.backend.answered;
            seen.clear();
            b.connection->take(frame);
            // The backend replies to "status" within the call, so both the count and the frames
            // seen are complete when take() returns.
            const bool answered = bridge.backend.answered > answeredBefore;
            if (valid)
                ++mayAnswer;
            // Checks both directions: a damaged frame never reaches the session, and a request
            // left intact is never dropped.
            QVERIFY2(answered == valid, qPrintable(compact(frame)));
            for (const QString& out : seen) {
                const QString type = parsed(out).value("type").toString();
                // "unavailable" and "paired" are left out on purpose of the run: the session stays
                // unlocked and no pairing is approved, so either would be an error.
                static const QStringList clearAnswers = {"hello", "pair-refused", "pair-commit", "pair-declined",
                                                         "unpaired"};
                QVERIFY2(clearAnswers.contains(type) || (type == QLatin1String("msg") && valid),
                         qPrintable(compact(frame) + " -> " + out));
            }
        }
        QVERIFY(mayAnswer > 0);
    }
};

// Runs with a QCoreApplication and no window system, as nothing here shows a window.
QTEST_GUILESS_MAIN(TestBridgeProtocol)
#include "tst_bridgeprotocol.moc"
