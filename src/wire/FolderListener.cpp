#include "wire/FolderListener.h"

#include "wire/BridgeSocket.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace wire {
namespace {

// What stands at `path`: nothing, a socket, or something else (a link is something else, whatever
// it points to); errno's words when it cannot be told.
enum class AtPath { Nothing, Socket, Other, Unknown };
AtPath whatIsAt(const QString& path, QString* why)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return AtPath::Nothing;
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return AtPath::Unknown;
    }
    return S_ISSOCK(status.st_mode) ? AtPath::Socket : AtPath::Other;
}

// Whether a program answers on the socket at `path`: a ktn that still runs. A socket file that
// nothing listens on refuses at once.
bool someoneListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(500);
    probe.abort();
    return answered;
}

} // namespace

Listening listenAt(const QString& path)
{
    Listening result;
    const auto refused = [&result](ListenProblem problem, const QString& why = {}) {
        result.problem = problem;
        result.why = why;
        return std::move(result);
    };
    if (path.isEmpty())
        return refused(ListenProblem::NoRuntimeFolder);
    QString why;
    if (!prepareBridgeFolder(&why))
        return refused(ListenProblem::FolderRefused, why);
    switch (whatIsAt(path, &why)) {
    case AtPath::Nothing: break;
    case AtPath::Other: return refused(ListenProblem::NotASocket);
    case AtPath::Unknown: return refused(ListenProblem::CannotListen, why);
    case AtPath::Socket:
        // Left by a ktn that ended without removing it, or the socket of one that runs.
        if (someoneListens(path))
            return refused(ListenProblem::AnotherListens);
        if (!QFile::remove(path))
            return refused(ListenProblem::CannotListen, QString::fromLocal8Bit(std::strerror(errno)));
        break;
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path))
        return refused(ListenProblem::CannotListen, server->errorString());
    result.server = std::move(server);
    return result;
}

void stopListening(std::unique_ptr<QLocalServer>& server)
{
    if (!server)
        return;
    const QString path = server->fullServerName();
    server->close();
    server.release()->deleteLater();
    QString why;
    if (!path.isEmpty() && whatIsAt(path, &why) == AtPath::Socket)
        QFile::remove(path);
}

} // namespace wire
