#pragma once
// The browser's host: it passes the extension's frames (standard input) to the running ktn over
// the bridge's socket and ktn's frames back (standard output), each unchanged. The host holds no
// secret and decides nothing: any program of this user can start it, so ktn trusts nothing it
// says; every message that matters is sealed between the extension and ktn.
//
// What it does on its own:
//   - each frame from either side is checked with wire::FrameReader; only whole, well-formed
//     frames go on, so neither side ever reads half a frame; a malformed one is dropped;
//   - a length beyond the bound from the browser ends the host (exit 1): nothing after it can be
//     framed; from ktn it ends that connection;
//   - the socket is reached at the first message, not at the start; a message that cannot be
//     delivered (ktn not running, locked or logged out, or the connection gone) is answered
//     {"type":"unavailable"}, and the next message tries again;
//   - standard input closed (the browser let go of the extension's port) ends it with exit 0.
// Standard error gets short reasons only, never a message's content.

#include "wire/MessageFrames.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class QLocalSocket;
class QSocketNotifier;

namespace browserhost {

// Splits a stream into its frames, checked by wire::FrameReader, keeping each frame's own bytes.
class FrameSplitter {
public:
    struct Frame {
        QByteArray bytes; // the frame as it came, length included; empty unless whole and well-formed
        wire::FrameReader::Problem problem = wire::FrameReader::Problem::None;
    };
    QList<Frame> take(const QByteArray& bytes);

private:
    wire::FrameReader reader_;
    QByteArray raw_;
};

class HostRelay : public QObject {
    Q_OBJECT
public:
    // Reads `input` and writes `output` (the standard ones in the program).
    HostRelay(int input, int output, QObject* parent = nullptr);
    ~HostRelay() override;

signals:
    // The host is done: 0 when the browser closed its input, 1 on a fault.
    void finished(int exitCode);

private:
    void readInput();
    void deliver(const QByteArray& frame);
    bool connectToKtn();
    void readKtn();
    void dropKtn();
    bool peerHungUp() const;
    void writeOutput(const QByteArray& frame);
    void finish(int exitCode, const char* why);

    int input_;
    int output_;
    QSocketNotifier* inputNotifier_ = nullptr;
    FrameSplitter fromBrowser_;
    QLocalSocket* ktn_ = nullptr;
    FrameSplitter fromKtn_;
    bool toldUnavailable_ = false;
    bool done_ = false;
};

} // namespace browserhost
