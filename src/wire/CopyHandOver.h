#pragma once
// A copy that ktn-cli hands to the running ktn, so that ktn's own clipboard guard holds it and
// clears it: one question and one answer on `$XDG_RUNTIME_DIR/ktn/clipboard` (BridgeSocket.h), each
// one frame of MessageFrames.h, and the connection ends. The question never carries a secret, only
// which one: the account (its user name and the folder of its databases), the record's id, and the
// column whose value is copied or the current two-factor code; ktn reads the value from its own
// connection. ktn listens there only while its session is unlocked, so a locked ktn is never asked.
//
//   question: {"copy": "column" | "code", "account": NAME, "dataRoot": FOLDER, "record": ID,
//              "column": COLUMN (only with "column")}
//   answer:   {"answer": "copied" | "other-account" | "no-record" | "no-value" | "locked" | "failed"}

#include <QJsonObject>
#include <QString>
#include <optional>

namespace wire {

struct CopyQuestion {
    QString account;
    QString dataRoot;
    QString record;
    QString column;    // empty with `code`
    bool code = false; // the current two-factor code in place of a column's value
};

enum class CopyAnswer { Copied, OtherAccount, NoRecord, NoValue, Locked, Failed };

QJsonObject questionMessage(const CopyQuestion& question);
// None for a message that is no such question.
std::optional<CopyQuestion> readQuestion(const QJsonObject& message);

QJsonObject answerMessage(CopyAnswer answer);
std::optional<CopyAnswer> readAnswer(const QJsonObject& message);

// Asks the program listening at `path`, waiting at most `waitMs` for each step (blocking: for a
// program without an event loop of its own). None when nobody listens there, the one listening runs
// as another user, or no answer came.
std::optional<CopyAnswer> askToCopy(const QString& path, const CopyQuestion& question, int waitMs);

} // namespace wire
