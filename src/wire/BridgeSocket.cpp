/*
 * Names the sockets for the browser bridge and the clipboard, and checks who may reach them. Both
 * paths lie in one folder under XDG_RUNTIME_DIR, and both are empty when that variable gives no
 * absolute path. prepareBridgeFolder makes the folder or examines the one already there, and
 * peerIsSameUser checks a connection's other end.
 */
#include "wire/BridgeSocket.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wire {
namespace {

// Reads errno, so it must be called before another system call can change it.
QString systemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why the folder open at `fd` may not hold the socket, "" when it may.
QString folderProblem(int fd, const QString& folder)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("%1 cannot be examined: %2").arg(folder, systemText());
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    // No right may be left for group or others: 0700 passes, while 0750 leaves 050 and is refused.
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users").arg(folder);
    return {};
}

} // namespace

QString bridgeFolder()
{
    // A relative path would depend on the current directory, so it counts as not set.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return {};
    return QDir::cleanPath(runtime) + QStringLiteral("/ktn");
}

QString bridgeSocketPath()
{
    const QString folder = bridgeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/browser-bridge");
}

QString clipboardSocketPath()
{
    const QString folder = bridgeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/clipboard");
}

bool prepareBridgeFolder(QString* why)
{
    const QString folder = bridgeFolder();
    QString problem;
    if (folder.isEmpty()) {
        problem = QStringLiteral("XDG_RUNTIME_DIR is not set to a folder");
    } else {
        const QByteArray path = QFile::encodeName(folder);
        // mkdir never follows a link at the last name, and one that exists already is examined
        // through an open that refuses to follow one either.
        const bool made = ::mkdir(path.constData(), 0700) == 0;
        // EEXIST is no failure here: the existing folder goes on to the same checks as a new one.
        if (!made && errno != EEXIST) {
            problem = QStringLiteral("%1 cannot be made: %2").arg(folder, systemText());
        } else {
            const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                // With these open flags a link or a plain file at the last name fails with one of
                // these two codes, which get a clearer message than the system's.
                problem = errno == ELOOP || errno == ENOTDIR
                              ? QStringLiteral("%1 is no folder of its own (a link or a file)").arg(folder)
                              : QStringLiteral("%1 cannot be opened: %2").arg(folder, systemText());
            } else {
                // A new folder gets the owner's rights the umask may have taken.
                if (made)
                    ::fchmod(fd, 0700);
                // Examines the open descriptor, not the path, so the answer is about the very
                // folder that was opened even if the name changes meanwhile.
                problem = folderProblem(fd, folder);
                ::close(fd);
            }
        }
    }
    if (why)
        *why = problem;
    return problem.isEmpty();
}

// Asks the kernel for the user at the other end of the local socket. A negative descriptor, a
// failed call or a reply of another size all count as a different user.
bool peerIsSameUser(qintptr descriptor)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        length != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace wire
