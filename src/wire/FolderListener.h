#pragma once
// Listening on a socket of ktn's private runtime folder (BridgeSocket.h), for a service of the
// running ktn that another program of this user talks to, and stopping again. The folder is made
// and checked first; a socket file left at the path by a ktn that ended is replaced once it is seen
// to be a socket nobody answers on; anything else there (a file, a link, a ktn of this user that
// still listens) is left alone and nothing listens. The socket is this user's only
// (QLocalServer::UserAccessOption); each caller still checks every connection's peer
// (peerIsSameUser) before it reads a byte. The caller words the problem for the person.

#include <QString>
#include <memory>

class QLocalServer;

namespace wire {

enum class ListenProblem {
    None,
    NoRuntimeFolder, // XDG_RUNTIME_DIR is not set to a folder
    FolderRefused,   // the folder cannot be used; `why` says why
    NotASocket,      // something else stands at the path
    AnotherListens,  // a running program answers on the socket there
    CannotListen,    // the system refused; `why` says why
};

struct Listening {
    std::unique_ptr<QLocalServer> server; // listening when `problem` is None
    ListenProblem problem = ListenProblem::None;
    QString why; // in English: the system's words or the folder's check
};

Listening listenAt(const QString& path);

// Closes `server` (deleted later: the stop may come inside one of its own signals) and removes its
// socket file. Nothing to do for an empty pointer.
void stopListening(std::unique_ptr<QLocalServer>& server);

} // namespace wire
