/*
 * Relays frames between the browser's pipes and ktn's local socket, driven by Qt's event loop.
 * Input goes from readInput through a FrameSplitter to deliver, which connects when needed;
 * answers come back through readKtn and writeOutput. Each direction has its own splitter, and
 * ktn's is renewed with each connection. All endings pass through finish, which sets done_ so that
 * the loops over frames stop.
 */
#include "browserhost/HostRelay.h"

#include "wire/BridgeSocket.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace browserhost {
namespace {

constexpr int kConnectMs = 2000;
constexpr qsizetype kLengthBytes = 4;

void say(const char* why)
{
    std::fprintf(stderr, "ktn-browser-host: %s\n", why);
}

QByteArray unavailable()
{
    return *wire::frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("unavailable")}});
}

} // namespace

QList<FrameSplitter::Frame> FrameSplitter::take(const QByteArray& bytes)
{
    QList<Frame> frames;
    // raw_ keeps the bytes the reader has not yet given back as frames, so its start must stay on
    // a frame boundary.
    raw_ += bytes;
    // The reader gives one read a frame, in order, so each read's frame is the next one here.
    for (const wire::FrameReader::Read& read : reader_.take(bytes)) {
        if (read.problem == wire::FrameReader::Problem::TooLong) {
            raw_.clear();
            frames.append({{}, read.problem});
            break;
        }
        // Length bytes 0C 00 00 00 mean 12 bytes of message, so 16 leave raw_. A malformed frame
        // is removed as well, or the next one would be cut at the wrong place.
        const qsizetype length = kLengthBytes + qsizetype(qFromLittleEndian<quint32>(raw_.constData()));
        frames.append({read.message ? raw_.first(length) : QByteArray(), read.problem});
        raw_.remove(0, length);
    }
    return frames;
}

HostRelay::HostRelay(int input, int output, QObject* parent) : QObject(parent), input_(input), output_(output)
{
    inputNotifier_ = new QSocketNotifier(input_, QSocketNotifier::Read, this);
    connect(inputNotifier_, &QSocketNotifier::activated, this, &HostRelay::readInput);
}

HostRelay::~HostRelay()
{
    dropKtn();
}

void HostRelay::readInput()
{
    char buffer[64 * 1024];
    const ssize_t n = ::read(input_, buffer, sizeof buffer);
    // Nothing was lost here; the notifier fires again when there is input.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n < 0)
        return finish(1, "standard input cannot be read");
    if (n == 0)
        return finish(0, nullptr);
    for (const FrameSplitter::Frame& frame : fromBrowser_.take(QByteArray(buffer, n))) {
        if (frame.problem == wire::FrameReader::Problem::TooLong)
            return finish(1, "the browser sent a message longer than the bound; stopping");
        if (frame.problem == wire::FrameReader::Problem::Malformed)
            say("a message from the browser that is no JSON object was dropped");
        else
            deliver(frame.bytes);
        // deliver can end the host through a failed write; the frames left are then dropped.
        if (done_)
            return;
    }
}

void HostRelay::deliver(const QByteArray& frame)
{
    // A connection ktn closed meanwhile is noticed here, before a message goes into it unread.
    if (ktn_ && peerHungUp()) {
        // What ktn wrote before it closed still goes to the browser. After that the message in
        // hand gets a new connection.
        readKtn();
        dropKtn();
    }
    if (!ktn_ && !connectToKtn()) {
        writeOutput(unavailable());
        return;
    }
    ktn_->write(frame);
    ktn_->flush();
}

bool HostRelay::connectToKtn()
{
    const QString path = wire::bridgeSocketPath();
    if (path.isEmpty()) {
        // The flag keeps this reason to one line until a connection succeeds, however many
        // messages fail.
        if (!std::exchange(toldUnavailable_, true))
            say("XDG_RUNTIME_DIR is not set: ktn cannot be reached");
        return false;
    }
    auto* socket = new QLocalSocket(this);
    socket->connectToServer(path);
    if (!socket->waitForConnected(kConnectMs)) {
        if (!std::exchange(toldUnavailable_, true))
            say("ktn is not listening (not running, locked or logged out)");
        delete socket;
        return false;
    }
    // Checked before ktn_ is set, so no frame reaches a socket of another user.
    if (!wire::peerIsSameUser(socket->socketDescriptor())) {
        say("the bridge's socket is held by another user; not used");
        socket->abort();
        delete socket;
        return false;
    }
    toldUnavailable_ = false;
    ktn_ = socket;
    fromKtn_ = FrameSplitter();
    connect(ktn_, &QLocalSocket::readyRead, this, &HostRelay::readKtn);
    connect(ktn_, &QLocalSocket::disconnected, this, [this] {
        readKtn();
        dropKtn();
    });
    return true;
}

void HostRelay::readKtn()
{
    if (!ktn_)
        return;
    for (const FrameSplitter::Frame& frame : fromKtn_.take(ktn_->readAll())) {
        if (frame.problem == wire::FrameReader::Problem::TooLong) {
            say("ktn sent a message longer than the bound; the connection is closed");
            dropKtn();
            return;
        }
        if (frame.problem == wire::FrameReader::Problem::Malformed)
            say("a message from ktn that is no JSON object was dropped");
        else
            writeOutput(frame.bytes);
        if (done_)
            return;
    }
}

// A half frame ktn left behind goes with its connection.
void HostRelay::dropKtn()
{
    if (!ktn_)
        return;
    // ktn_ is cleared and the signals are cut before abort(), so that closing does not lead back
    // into readKtn and dropKtn. The deletion is deferred because this can run inside one of the
    // socket's own signals.
    QLocalSocket* socket = std::exchange(ktn_, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    fromKtn_ = FrameSplitter();
}

bool HostRelay::peerHungUp() const
{
    // Asks the kernel directly, without waiting, since Qt reports a closed peer only once its
    // event loop gets to it. POLLHUP and POLLERR are reported without being asked for.
    pollfd watched{int(ktn_->socketDescriptor()), POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void HostRelay::writeOutput(const QByteArray& frame)
{
    qsizetype at = 0;
    // A pipe may take only part: if 60 of 100 bytes went out, the next round writes the other 40.
    while (at < frame.size()) {
        const ssize_t n = ::write(output_, frame.constData() + at, size_t(frame.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return finish(1, "standard output cannot be written: the browser is gone");
        at += n;
    }
}

void HostRelay::finish(int exitCode, const char* why)
{
    if (done_)
        return;
    done_ = true;
    if (why)
        say(why);
    // A closed input stays readable, so the notifier would go on firing.
    inputNotifier_->setEnabled(false);
    if (ktn_) {
        // Gives the last frames up to two seconds to leave before the program ends.
        ktn_->flush();
        ktn_->waitForBytesWritten(kConnectMs);
    }
    emit finished(exitCode);
}

} // namespace browserhost
