/*
 * Writes a JSON object behind its four-byte length, and cuts such frames back out of bytes that
 * arrive in any split, holding an unfinished frame until the rest comes.
 */
#include "wire/MessageFrames.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace wire {
namespace {
constexpr qsizetype kLengthBytes = 4;
} // namespace

std::optional<QByteArray> frame(const QJsonObject& message)
{
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (json.size() > kMaxMessageBytes)
        return std::nullopt;
    QByteArray out(kLengthBytes, '\0');
    qToLittleEndian<quint32>(quint32(json.size()), out.data());
    return out + json;
}

QList<FrameReader::Read> FrameReader::take(const QByteArray& bytes)
{
    QList<Read> out;
    if (ended_)
        return out;
    buffer_ += bytes;
    qsizetype at = 0;
    while (buffer_.size() - at >= kLengthBytes) {
        const quint32 length = qFromLittleEndian<quint32>(buffer_.constData() + at);
        if (length > quint32(kMaxMessageBytes)) {
            // Judged from the length alone, before its bytes are waited for, so an announced size
            // never makes the buffer grow past the bound.
            ended_ = true;
            buffer_.clear();
            out.append({std::nullopt, Problem::TooLong});
            return out;
        }
        // With 6 bytes held and a length of 10, only 2 of the 10 are here: the frame stays, its
        // length included, and is read afresh at the next call.
        if (buffer_.size() - at - kLengthBytes < qsizetype(length))
            break;
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(buffer_.mid(at + kLengthBytes, qsizetype(length)), &error);
        at += kLengthBytes + qsizetype(length);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            out.append({std::nullopt, Problem::Malformed});
        else
            out.append({document.object(), Problem::None});
    }
    buffer_.remove(0, at);
    return out;
}

} // namespace wire
