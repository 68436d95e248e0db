#pragma once
// A process of another user at a socket of this user's private runtime folder, for the tests of
// what listens there: a child that runs as nobody (65534) but keeps this user's file-system id, so
// that it reaches the 0700 folder and only the listener's peer check can tell it apart. Only root
// can start one: the caller skips otherwise. Header-only.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// In a forked child: it becomes nobody with this user's file-system id (the child exits with 3
// when it cannot) and gets a Unix socket and the address of `path` for it.
inline int socketAsNobody(const QByteArray& path, sockaddr_un& address)
{
    if (::setegid(65534) != 0 || ::seteuid(65534) != 0)
        ::_exit(3);
    ::setfsuid(0);
    address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    return ::socket(AF_UNIX, SOCK_STREAM, 0);
}

// Connects to `path` as nobody and writes `bytes`: true when the listener closed the connection
// without a byte for it. The event loop runs while the child waits.
inline bool closedUnheardAsNobody(const QString& path, const QByteArray& bytes = {})
{
    const QByteArray where = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        sockaddr_un address;
        const int fd = socketAsNobody(where, address);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        if (!bytes.isEmpty())
            static_cast<void>(::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL));
        char byte;
        // The end of the stream (or its reset, where what was written stayed unread), and nothing said.
        const ssize_t n = ::read(fd, &byte, 1);
        ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 5);
    }
    if (child < 0)
        return false;
    int status = 0;
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000))
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
