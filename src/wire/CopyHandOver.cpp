#include "wire/CopyHandOver.h"

#include "wire/BridgeSocket.h"
#include "wire/MessageFrames.h"

#include <QLocalSocket>
#include <array>
#include <utility>

namespace wire {
namespace {

constexpr std::array<std::pair<CopyAnswer, const char*>, 6> kAnswers{{
    {CopyAnswer::Copied, "copied"},
    {CopyAnswer::OtherAccount, "other-account"},
    {CopyAnswer::NoRecord, "no-record"},
    {CopyAnswer::NoValue, "no-value"},
    {CopyAnswer::Locked, "locked"},
    {CopyAnswer::Failed, "failed"},
}};

QString text(const QJsonObject& message, const char* key)
{
    return message.value(QLatin1String(key)).toString();
}

} // namespace

QJsonObject questionMessage(const CopyQuestion& question)
{
    QJsonObject message{{QStringLiteral("copy"), question.code ? QStringLiteral("code") : QStringLiteral("column")},
                        {QStringLiteral("account"), question.account},
                        {QStringLiteral("dataRoot"), question.dataRoot},
                        {QStringLiteral("record"), question.record}};
    if (!question.code)
        message.insert(QStringLiteral("column"), question.column);
    return message;
}

std::optional<CopyQuestion> readQuestion(const QJsonObject& message)
{
    const QString copy = text(message, "copy");
    CopyQuestion question{text(message, "account"), text(message, "dataRoot"), text(message, "record"),
                          text(message, "column"), copy == QLatin1String("code")};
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

std::optional<CopyAnswer> askToCopy(const QString& path, const CopyQuestion& question, int waitMs)
{
    if (path.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(path);
    // The listener's user is checked as the listener checks its peer's: a secret is never asked
    // of a program of another user, nor a question told to one.
    if (!socket.waitForConnected(waitMs) || !peerIsSameUser(socket.socketDescriptor()))
        return std::nullopt;
    const std::optional<QByteArray> bytes = frame(questionMessage(question));
    if (!bytes)
        return std::nullopt;
    socket.write(*bytes);
    if (!socket.waitForBytesWritten(waitMs))
        return std::nullopt;
    FrameReader reader;
    while (!reader.ended()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
            return std::nullopt;
        for (const FrameReader::Read& read : reader.take(socket.readAll()))
            if (read.message)
                return readAnswer(*read.message);
    }
    return std::nullopt;
}

} // namespace wire
