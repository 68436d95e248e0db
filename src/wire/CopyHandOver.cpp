/*
 * Builds and reads the JSON messages of a hand-over and runs the asking side of it over a local
 * socket. The asker connects, takes the challenge, has the question proved against it, sends the
 * question as one frame and waits for the answer, strictly in that order. One FrameReader serves
 * the whole connection, so bytes of a frame that came early are kept between the steps. The
 * readers give none for a message of the wrong shape, which the asker treats like a message that
 * never came.
 */
#include "wire/CopyHandOver.h"

#include "wire/BridgeSocket.h"
#include "wire/MessageFrames.h"

#include <QJsonDocument>
#include <QLocalSocket>
#include <array>
#include <utility>

namespace wire {
namespace {

// Read in both directions, by answerMessage() and readAnswer(). A new CopyAnswer needs a row here
// and a larger array size; without a row it goes out as an empty object, which readAnswer() turns
// down.
constexpr std::array<std::pair<CopyAnswer, const char*>, 7> kAnswers{{
    {CopyAnswer::Copied, "copied"},
    {CopyAnswer::OtherAccount, "other-account"},
    {CopyAnswer::NoRecord, "no-record"},
    {CopyAnswer::NoValue, "no-value"},
    {CopyAnswer::Locked, "locked"},
    {CopyAnswer::Failed, "failed"},
    {CopyAnswer::Unproven, "unproven"},
}};

QString text(const QJsonObject& message, const char* key)
{
    // A missing key and a value that is no string both come out empty.
    return message.value(QLatin1String(key)).toString();
}

// The next message of `socket`, waiting at most `waitMs` for each piece.
std::optional<QJsonObject> nextMessage(QLocalSocket& socket, FrameReader& reader, int waitMs)
{
    while (!reader.ended()) {
        // What has already arrived is taken before any waiting, since waitForReadyRead() waits for
        // new data only. Malformed frames are passed over and the wait goes on.
        for (const FrameReader::Read& read : reader.take(socket.readAll()))
            if (read.message)
                return *read.message;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
            return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject withoutProof(const CopyQuestion& question)
{
    QJsonObject message{{QStringLiteral("copy"), question.code ? QStringLiteral("code") : QStringLiteral("column")},
                        {QStringLiteral("account"), question.account},
                        {QStringLiteral("dataRoot"), question.dataRoot},
                        {QStringLiteral("record"), question.record}};
    if (!question.code)
        message.insert(QStringLiteral("column"), question.column);
    return message;
}

} // namespace

QJsonObject challengeMessage(const QByteArray& challenge)
{
    return {{QStringLiteral("challenge"), QString::fromLatin1(challenge.toBase64())}};
}

std::optional<QByteArray> readChallenge(const QJsonObject& message)
{
    // A stray character fails the decoding instead of being skipped. A missing challenge decodes
    // to no bytes and falls to the size check.
    const auto decoded =
        QByteArray::fromBase64Encoding(text(message, "challenge").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kChallengeSize)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray questionBytes(const CopyQuestion& question)
{
    // QJsonObject keeps its keys sorted, so the order of insertion does not matter: a column
    // question gives account, column, copy, dataRoot, record.
    return QJsonDocument(withoutProof(question)).toJson(QJsonDocument::Compact);
}

QJsonObject questionMessage(const CopyQuestion& question)
{
    QJsonObject message = withoutProof(question);
    message.insert(QStringLiteral("proof"), QString::fromLatin1(question.proof.toBase64()));
    return message;
}

std::optional<CopyQuestion> readQuestion(const QJsonObject& message)
{
    const QString copy = text(message, "copy");
    const auto proof =
        QByteArray::fromBase64Encoding(text(message, "proof").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A proof that is missing or not base64 reads as an empty one and the question still comes
    // back; judging the proof is left to the caller.
    CopyQuestion question{text(message, "account"), text(message, "dataRoot"), text(message, "record"),
                          text(message, "column"), copy == QLatin1String("code"),
                          proof ? proof.decoded : QByteArray()};
    // The last test ties the column to the kind: "column" with an empty name (false against true)
    // is refused, and so is "code" with a column named.
    if ((copy != QLatin1String("column") && !question.code) || question.account.isEmpty() ||
        question.record.isEmpty() || question.code != question.column.isEmpty())
        return std::nullopt;
    return question;
}

QJsonObject answerMessage(CopyAnswer answer)
{
    for (const auto& [value, name] : kAnswers)
        if (value == answer)
            return {{QStringLiteral("answer"), QLatin1String(name)}};
    return {};
}

std::optional<CopyAnswer> readAnswer(const QJsonObject& message)
{
    const QString answer = text(message, "answer");
    for (const auto& [value, name] : kAnswers)
        if (answer == QLatin1String(name))
            return value;
    return std::nullopt;
}

std::optional<CopyAnswer> askToCopy(const QString& path, CopyQuestion question, const CopyProver& prove, int waitMs)
{
    if (path.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(path);
    // The listener's user is checked as the listener checks its peer's: a secret is never asked
    // of a program of another user, nor a question told to one.
    if (!socket.waitForConnected(waitMs) || !peerIsSameUser(socket.socketDescriptor()))
        return std::nullopt;
    FrameReader reader;
    const std::optional<QJsonObject> challengeSent = nextMessage(socket, reader, waitMs);
    const std::optional<QByteArray> challenge = challengeSent ? readChallenge(*challengeSent) : std::nullopt;
    if (!challenge)
        return std::nullopt;
    question.proof = prove(*challenge, questionBytes(question));
    const std::optional<QByteArray> bytes = frame(questionMessage(question));
    if (!bytes)
        return std::nullopt;
    socket.write(*bytes);
    if (!socket.waitForBytesWritten(waitMs))
        return std::nullopt;
    const std::optional<QJsonObject> answer = nextMessage(socket, reader, waitMs);
    return answer ? readAnswer(*answer) : std::nullopt;
}

} // namespace wire
