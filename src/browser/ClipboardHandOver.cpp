/*
 * Answers copy questions that arrive over a local socket while the session is open, one for each
 * connection. A new connection gets an entry in links_ and a random challenge; readFrom takes the
 * first complete message, checks the session and then the proof, and only then lets copy find the
 * record and put its value on the clipboard. A socket is served only while it has an entry in
 * links_. The paths that end a served connection remove that entry first and cut the socket's
 * signals next, so a late signal finds nothing to act on.
 */
#include "browser/ClipboardHandOver.h"

#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "crypto/PairChannel.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "platform/Paths.h"
#include "twofactor/OtpAuth.h"
#include "wire/BridgeSocket.h"
#include "wire/FolderListener.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace browser {
namespace {

bool sessionOpen()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

// The folder as both programs name it: links followed where it exists.
QString sameFolder(const QString& folder)
{
    // canonicalFilePath() is empty for a path that does not exist. The text is then only tidied,
    // so "/a/b/../c" compares as "/a/c", with links left unresolved.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

} // namespace

ClipboardHandOver::ClipboardHandOver()
{
    core::addSessionService(*this, core::ServiceRank::ClipboardHandOver);
}

ClipboardHandOver::~ClipboardHandOver()
{
    stop();
}

ClipboardHandOver& ClipboardHandOver::instance()
{
    static ClipboardHandOver handOver;
    return handOver;
}

bool ClipboardHandOver::isListening() const
{
    return server_ && server_->isListening();
}

void ClipboardHandOver::listen()
{
    // Called at the start and again at each unlock, so a call while it listens already must change
    // nothing.
    if (isListening() || !sessionOpen())
        return;
    // Nothing to tell the person when it cannot listen: ktn-cli then copies on its own.
    wire::Listening listening = wire::listenAt(wire::clipboardSocketPath());
    if (!listening.server)
        return;
    server_ = std::move(listening.server);
    connect(server_.get(), &QLocalServer::newConnection, this, &ClipboardHandOver::takeConnection);
}

void ClipboardHandOver::stop()
{
    // The entry goes and the signals are cut before abort(), which can emit disconnected at once:
    // its handler would call close() and change links_ in the middle of this loop.
    for (auto it = links_.begin(); it != links_.end();) {
        QLocalSocket* socket = it->first;
        it = links_.erase(it);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // The sockets are children of the server that handed them out. Destroying the server before
    // the loop above would delete them and leave links_ holding dangling pointers.
    wire::stopListening(server_);
}

void ClipboardHandOver::takeConnection()
{
    // Takes all the connections that wait, so a later signal may find none left and do nothing.
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        // Another user's process is closed before a byte of it is read.
        if (!wire::peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The entry is made before anything can fail, since close() acts only on a socket it finds
        // in links_.
        Link& link = links_[socket];
        link.challenge = crypto::randomBytes(wire::kChallengeSize);
        const std::optional<QByteArray> challenge = wire::frame(wire::challengeMessage(link.challenge));
        if (link.challenge.size() != wire::kChallengeSize || !challenge) {
            close(socket);
            continue;
        }
        socket->write(*challenge);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { close(socket); });
        // Bytes that came before readyRead was connected raise no signal here; without this read
        // their question could wait for ever.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void ClipboardHandOver::readFrom(QLocalSocket* socket)
{
    const auto link = links_.find(socket);
    if (link == links_.end())
        return;
    // The reader lives in the link, so a question split over several readyRead signals goes on in
    // the same reader.
    for (const wire::FrameReader::Read& read : link->second.reader.take(socket->readAll())) {
        if (!read.message)
            continue;
        // One question a connection: it is answered, and the connection ends once the answer left.
        const std::optional<wire::CopyQuestion> question = wire::readQuestion(*read.message);
        // A message that cannot be read as a question keeps NoValue. The session is checked before
        // the proof because the proof is checked with the session's record key.
        wire::CopyAnswer answer = wire::CopyAnswer::NoValue;
        if (question && !sessionOpen())
            answer = wire::CopyAnswer::Locked;
        else if (question && !crypto::handOverProofHolds(core::Session::instance().recordKey(), link->second.challenge,
                                                         wire::questionBytes(*question), question->proof))
            answer = wire::CopyAnswer::Unproven;
        else if (question)
            answer = copy(*question);
        // `link` is invalid from here on, so the loop has to return instead of going on to another
        // message.
        links_.erase(link);
        socket->disconnect(this);
        if (const std::optional<QByteArray> bytes = wire::frame(wire::answerMessage(answer)))
            socket->write(*bytes);
        // Connected before the disconnect is asked for, as the socket may disconnect at once when
        // nothing is left to write. Unlike abort(), disconnectFromServer() first lets the pending
        // answer out.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
        return;
    }
    // A length beyond the bound: what follows can no longer be framed.
    if (link->second.reader.ended())
        close(socket);
}

void ClipboardHandOver::close(QLocalSocket* socket)
{
    // Nothing erased means the connection was already ended, so a second call does no harm.
    if (links_.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    // close() can run inside the socket's own disconnected signal, where deleting it directly
    // would pull it from under the code that emits.
    socket->deleteLater();
}

wire::CopyAnswer ClipboardHandOver::copy(const wire::CopyQuestion& question)
{
    if (!sessionOpen())
        return wire::CopyAnswer::Locked;
    if (question.account != core::Session::instance().userName() ||
        sameFolder(question.dataRoot) != sameFolder(platform::Paths::dataRoot()))
        return wire::CopyAnswer::OtherAccount;
    const db::RecordId id = db::RecordId::fromText(question.record);
    QString value;
    try {
        const std::optional<db::RecordPlace> place =
            id.isNull() ? std::nullopt : db::recordPlace(core::UserConnection(), id);
        // A null id, a record that is not found and a table without a descriptor all arrive here
        // as a null `d`.
        const core::CategoryDescriptor* d = place ? core::descriptorOfTable(place->table) : nullptr;
        if (!d)
            return wire::CopyAnswer::NoRecord;
        if (question.code) {
            core::RecordCode code = twofactor::currentCode(id);
            if (code.state != core::RecordCode::State::Ready)
                return wire::CopyAnswer::NoValue;
            value = std::move(code.code);
        } else {
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(d->category, place->rowid));
            if (!record.hasCurrent())
                return wire::CopyAnswer::NoRecord;
            const int field = record.fieldIndex(question.column);
            // The column's name from the question is only looked up among the opened record's
            // fields; it takes no part in the query. The negative index is ruled out first, so
            // isUnreadable is not asked about a field that does not exist.
            if (field < 0 || record.isUnreadable(record.position(), field))
                return wire::CopyAnswer::NoValue;
            value = record.field(field);
        }
    } catch (const db::Error&) {
        // The failure becomes an answer, so the asker still gets a reply and no exception leaves
        // through the socket's signal.
        return wire::CopyAnswer::Failed;
    }
    core::SecretClipboard::copySecret(value);
    // The returns above leave with `value` still empty, so this is the one path with text to wipe.
    crypto::wipe(value);
    return wire::CopyAnswer::Copied;
}

} // namespace browser
