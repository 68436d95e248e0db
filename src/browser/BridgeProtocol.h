#pragma once
// What ktn and a browser's extension say to each other, through the host (ktn-browser-host) that
// the browser starts and that passes frames on unchanged. The host is not trusted: any program of
// this user can start one, read what passes and write what it likes. So everything but the
// pairing is sealed with the pair's keys (crypto/PairChannel.h), and ktn answers only a paired
// browser, only while unlocked, only about records whose stored address matches the origin the
// extension reports for the tab (SiteMatch.h).
//
// Every frame is one JSON object with a "type". "b64" is standard base64 with its padding; a
// pairing's and a pair's id are 16 random bytes in lower-case hex. In clear, from the browser:
//   {"type":"hello"}
//       ktn answers with its hello (below) again; the extension asks for it when it has none.
//   {"type":"pair-begin","name":"<browser's name>"}
//       -> {"type":"pair-commit","pairing":"<id>","commitment":"<b64 32>"}
//       or {"type":"pair-refused","reason":"locked"} (ktn is locked)
//       or {"type":"pair-refused","reason":"wait"}   (too many messages did not open lately)
//       or {"type":"pair-refused","reason":"busy"}   (another pairing is being asked)
//   {"type":"pair-key","pairing":"<id>","publicKey":"<b64 32>"}
//       -> {"type":"pair-reveal","pairing":"<id>","publicKey":"<b64 ktn's>","nonce":"<b64 32>"}
//          at once; the extension checks the commitment and shows the code while ktn shows its
//          pairing window with the same code; then, once the person answers in ktn,
//       -> {"type":"paired","pairing":"<id>","pair":"<pair id>"}
//       or {"type":"pair-declined","pairing":"<id>"}  (declined, the window closed, ktn locked;
//          at once, without a reveal, for a key of small order)
//       a "pair-key" for no pairing this connection began is dropped and counted
//   {"type":"msg","pair":"<pair id>","session":"<b64 16>","n":<number>,"data":"<b64>"}
//       a sealed request (below); its answer comes as a "msg" the same way, numbered by ktn. "n" is
//       a whole number from 1 to 2^53; "data" is the sealed bytes (PairChannel.h).
// In clear, from ktn:
//   {"type":"hello","v":1,"session":"<b64 16>"}    first on every connection, unasked
//   {"type":"unpaired","pair":"<pair id>"}         no such pair (unpaired in ktn): pair again
//   {"type":"hello",...} again                     in answer to a "msg" of another session: the
//                                                  extension seals its request again and resends
//   {"type":"unavailable"}                         from the host: ktn is not running, is locked
//                                                  or logged out (it then does not listen); from
//                                                  ktn: locked, to a "msg" of a pair this
//                                                  connection has not met in its session
// A "msg" of this session that does not open, or whose number is not above the last one taken
// from that pair in this session, is dropped without an answer and counted; after five such in a
// minute, "pair-begin" is refused ("wait") for a minute. A frame of an unknown type or shape is
// dropped and counted the same way. Locked, a "msg" that opens is answered {"id":..,"error":"locked"}.
//
// Sealed requests: the clear text of "data" is one JSON object with "id" (a number the answer
// repeats) and "op"; the answer has the same "id" and either the fields below or "error". One that
// opens but is no such object is answered {"error":"bad-request"} (with its "id" when that is a
// number).
//   {"op":"status"}                                   -> {"state":"unlocked"}
//   {"op":"list","origin":"<scheme://host[:port]>"}   -> {"entries":[{"ref":"<record id>",
//        "category":"<table, e.g. tbJejaringSosial>","site":"<site name>","user":"<user name>",
//        "exact":true|false,"totp":true|false}, ...]}  exact matches first; never a password
//   {"op":"fill","origin":...,"ref":...}              -> {"user":...,"password":...,
//        "totp":"<code>" (only when the record keeps a 2FA secret)}
//        the first fill of a record on a host asks in ktn ("Isi login untuk <host>?"), remembered
//   {"op":"totp","origin":...,"ref":...}              -> {"code":"123456","seconds":17}
//   {"op":"copy-totp","origin":...,"ref":...}         -> {"copied":true} (through ktn's clipboard
//        guard)
//   {"op":"check","origin":...,"user":...,"password":...}
//        -> {"state":"new"} | {"state":"same","ref":...} | {"state":"changed","ref":...}
//        (is there a record of this user for this site, and does it keep this password)
//   {"op":"save","origin":...,"category":"<table>","user":...,"password":...}   a new record
//   {"op":"save","origin":...,"ref":...,"password":...}                         a new password
//        -> {"ref":...,"reused":<number of other records keeping the same password>}
//   {"op":"generate"}                                 -> {"password":...} (the generator's
//        settings)
// Errors: "locked", "origin" (the record's address does not match the origin), "gone" (no such
// record), "declined" (the person said no in ktn), "bad-request" (a missing or wrong field),
// "failed" (with "message": ktn could not do it; nothing was written unless it says so).
//
// This header holds the connection's side below the requests: the hello, the pairing, the seals
// and the counts. What a request does is the backend's (BridgeBackend).

#include "crypto/Secrets.h"
#include "db/BrowserPairs.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace browser {

// What the connections need from the session, so that the protocol runs in a test without one.
// Every call comes on the thread the connections live on (the window's).
class BridgeBackend {
public:
    virtual ~BridgeBackend() = default;

    virtual bool unlocked() const = 0;
    // The pair store (db/BrowserPairs.h on the session's connection).
    virtual std::optional<db::BrowserPair> pair(const QString& pairId) = 0;
    virtual QString keepPair(const QString& browserName, const QByteArray& browserPublic,
                             const crypto::GuardedBytes& ownSecret) = 0;
    virtual void pairUsed(const QString& pairId) = 0;
    // Asks the person whether to pair the browser named `browserName` that shows `code`; calls
    // `answer` once, later, with the answer (false when the window closed or ktn locked).
    // `cancelPairing` closes the question (the connection that asked went away).
    virtual void askPairing(const QString& browserName, const QString& code, std::function<void(bool)> answer) = 0;
    virtual void cancelPairing() = 0;
    // A paired browser's opened request (it has "id" and "op"); `reply` is called once with the
    // answer's fields (the connection adds "id" and seals it), perhaps later (a question in ktn),
    // perhaps after the connection went (then it does nothing).
    virtual void answer(const QString& pairId, const QJsonObject& request,
                        std::function<void(const QJsonObject&)> reply) = 0;
};

// What all connections of one bridge share: the count of messages that did not open, and the
// pairing being asked. A clock in milliseconds that only rises (a test gives its own).
class BridgeGuard {
public:
    explicit BridgeGuard(std::function<qint64()> monotonicMs = {});
    void countFailure();
    bool pairingRefused() const; // five failures within a minute refuse pairing for a minute
    int failures() const;        // all counted since the start, for the tests and the log
    // One pairing at a time across all connections, from its "pair-begin" until it is answered
    // (or its connection goes): false while another holds it.
    bool takePairing();
    void releasePairing();

private:
    std::function<qint64()> clock_;
    std::vector<qint64> recent_;
    qint64 refusedUntil_ = 0;
    int failures_ = 0;
    bool pairingTaken_ = false;
};

// One connection (one host, one browser), as a state machine over whole messages: `take` gets a
// message that came, `send` (given at construction) gives one to send. Neither reads nor writes a
// socket, so the tests run it on its own.
class BridgeConnection {
public:
    BridgeConnection(BridgeBackend& backend, BridgeGuard& guard, std::function<void(const QJsonObject&)> send);
    ~BridgeConnection(); // cancels a pairing it asked for; late replies then do nothing

    // Sends the hello with a fresh session; call once when the connection opens.
    void open();
    void take(const QJsonObject& message);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace browser
