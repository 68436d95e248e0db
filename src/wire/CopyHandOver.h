#pragma once
// A copy that ktn-cli hands to the running ktn, so that ktn's own clipboard guard holds it and
// clears it: on `$XDG_RUNTIME_DIR/ktn/clipboard` (BridgeSocket.h), each message one frame of
// MessageFrames.h, ktn sends a fresh challenge, ktn-cli one question, ktn one answer, and the
// connection ends. The question never carries a secret, only which one: the account (its user name
// and the folder of its databases), the record's id, and the column whose value is copied or the
// current two-factor code; ktn reads the value from its own connection. Being the same user is not
// enough to be given a secret: the question carries the proof that its sender logged in to the
// account (crypto::handOverProof over the challenge and questionBytes(), under the record key both
// programs hold), and without it ktn copies nothing. ktn listens only while its session is
// unlocked, so a locked ktn is never asked.
//
//   challenge: {"challenge": 32 random bytes, base64}
//   question:  {"copy": "column" | "code", "account": NAME, "dataRoot": FOLDER, "record": ID,
//               "column": COLUMN (only with "column"), "proof": base64}
//   answer:    {"answer": "copied" | "other-account" | "no-record" | "no-value" | "locked" | "failed"
//               | "unproven"}

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace wire {

struct CopyQuestion {
    QString account;
    QString dataRoot;
    QString record;
    QString column;    // empty with `code`
    bool code = false; // the current two-factor code in place of a column's value
    QByteArray proof;  // of the sender's login, over the challenge and questionBytes()
};

enum class CopyAnswer { Copied, OtherAccount, NoRecord, NoValue, Locked, Failed, Unproven };

// The challenge's length in bytes.
constexpr int kChallengeSize = 32;

QJsonObject challengeMessage(const QByteArray& challenge);
// None for a message that is no challenge of kChallengeSize bytes.
std::optional<QByteArray> readChallenge(const QJsonObject& message);

QJsonObject questionMessage(const CopyQuestion& question);
// None for a message that is no such question.
std::optional<CopyQuestion> readQuestion(const QJsonObject& message);
// What the proof covers: the question without its proof, as compact JSON (Qt writes the keys in
// one order), so both programs compute it alike from the question's fields.
QByteArray questionBytes(const CopyQuestion& question);

QJsonObject answerMessage(CopyAnswer answer);
std::optional<CopyAnswer> readAnswer(const QJsonObject& message);

// Makes the proof of a question from the listener's challenge and questionBytes().
using CopyProver = std::function<QByteArray(const QByteArray& challenge, const QByteArray& question)>;

// Asks the program listening at `path`, waiting at most `waitMs` for each step (blocking: for a
// program without an event loop of its own). None when nobody listens there, the one listening runs
// as another user, it sent no challenge, or no answer came.
std::optional<CopyAnswer> askToCopy(const QString& path, CopyQuestion question, const CopyProver& prove, int waitMs);

} // namespace wire
