#pragma once
// The framing of the browser's native messages, as the browser writes them to a host's standard
// input and reads them from its output: each message a 32-bit length in the machine's own byte
// order (little-endian on every machine ktn runs on) and that many bytes of UTF-8 JSON, one
// object. Everything that comes this way is hostile: a length beyond the bound ends the stream
// (what follows can no longer be framed), a frame that is not one JSON object is dropped and the
// stream goes on.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace wire {

// The longest message either side takes: the browser's own bound on what a host sends it.
inline constexpr qsizetype kMaxMessageBytes = 1024 * 1024;

// One frame of `message`; none when its JSON is longer than kMaxMessageBytes.
std::optional<QByteArray> frame(const QJsonObject& message);

class FrameReader {
public:
    enum class Problem { None, TooLong, Malformed };
    struct Read {
        std::optional<QJsonObject> message; // a whole, well-formed message
        Problem problem = Problem::None;    // or why a frame was not one
    };

    // Takes the next bytes as they came (any split) and gives what they completed, in order. Once
    // a length beyond the bound came, the reader is ended: it takes nothing more.
    QList<Read> take(const QByteArray& bytes);
    bool ended() const { return ended_; }
    // Bytes held of a frame not yet whole.
    qsizetype pending() const { return buffer_.size(); }

private:
    QByteArray buffer_;
    bool ended_ = false;
};

} // namespace wire
