// Where ktn listens for the browser's host: the folder made private, every folder that is not
// this user's alone refused and left as it is, and the peer's user told by the kernel.
#include "support/TestEnvironment.h"
#include "wire/BridgeSocket.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the socket paths, the making and refusing of the bridge folder, and the telling of a
// peer's user. Tests start in a fresh environment whose runtime folder holds whatever they create.
// The folder tests set up one state on disk, call prepareBridgeFolder() and compare its answer,
// its reason and the state left behind. The peer tests connect real local sockets, once within
// this process and once from a forked child under another user, so the cases with a second user
// need root. This number serves as both user and group of that other user.
constexpr uid_t kNobody = 65534;

// Uses lstat, so a link is judged itself and not by its target. A path that cannot be read gives
// 0, which fails a comparison with a real mode such as 0700.
uint modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky: a folder's
    // 040700 becomes 0700.
    return st.st_mode & 07777;
}

} // namespace

class TestBridgeSocket : public QObject {
    Q_OBJECT

private slots:
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void pathsUnderTheRuntimeFolder()
    {
        const QString runtime = env_->runtimeFolder();
        QCOMPARE(wire::bridgeFolder(), runtime + "/ktn");
        QCOMPARE(wire::bridgeSocketPath(), runtime + "/ktn/browser-bridge");
    }

    void noRuntimeFolderNoPath_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        // With `set` false the variable is removed and the value beside it is not used; the next
        // row sets it to an empty text instead.
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray("");
        QTest::newRow("relative") << true << QByteArray("run/user/0");
    }
    void noRuntimeFolderNoPath()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        if (set)
            qputenv("XDG_RUNTIME_DIR", value);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // The comparison treats a null and an empty string alike, so either counts as no path.
        QCOMPARE(wire::bridgeFolder(), QString());
        QCOMPARE(wire::bridgeSocketPath(), QString());
        QString why;
        QVERIFY(!wire::prepareBridgeFolder(&why));
        QCOMPARE(why, QStringLiteral("XDG_RUNTIME_DIR is not set to a folder"));
    }

    void folderMadePrivate()
    {
        // The mask is 0277, so a folder made with mode 0700 would come out as 0500. Reaching 0700
        // takes setting the mode after the folder is made.
        const mode_t old = ::umask(0077 | 0200); // even a umask that takes the owner's writing
        QString why = "untouched";
        const bool ok = wire::prepareBridgeFolder(&why);
        ::umask(old);
        // Checked only after the old umask is back, because a failing check leaves the function
        // and would pass the strict mask on to later tests.
        QVERIFY2(ok, qPrintable(why));
        // Success clears the reason, so text left from an earlier call is not taken for an error.
        QCOMPARE(why, QString());
        QCOMPARE(modeOf(wire::bridgeFolder()), 0700u);
        // Made once, taken as it is the next time.
        QVERIFY(wire::prepareBridgeFolder(&why));
    }

    void foldersNotOwnRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        // The target is made with mode 0700, so being a link is the one reason left to refuse it.
        QTest::newRow("link to a private folder") << "link"
                                                  << "%1 is no folder of its own (a link or a file)";
        QTest::newRow("a file") << "file"
                                << "%1 is no folder of its own (a link or a file)";
        QTest::newRow("another user's") << "nobody"
                                        << "%1 belongs to another user";
        QTest::newRow("0755") << "0755"
                              << "%1 is open to other users";
        // Group search permission alone, with no reading or writing, is already enough to be
        // refused.
        QTest::newRow("0710") << "0710"
                              << "%1 is open to other users";
    }
    void foldersNotOwnRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString folder = wire::bridgeFolder();
        const QByteArray path = QFile::encodeName(folder);
        const QString elsewhere = env_->runtimeFolder() + "/elsewhere";
        uint modeBefore = 0;
        if (kind == "link") {
            QVERIFY(QDir().mkdir(elsewhere));
            QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == "file") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // Made private first, so in the "nobody" case the owner is the only thing wrong.
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            if (kind == "nobody") {
                if (::geteuid() != 0)
                    QSKIP("only root can give a folder to another user");
                QCOMPARE(::chown(path.constData(), kNobody, kNobody), 0);
            } else {
                // The row's name is read as an octal number, and chmod, unlike mkdir, is not
                // narrowed by the umask.
                QCOMPARE(::chmod(path.constData(), mode_t(kind.toUInt(nullptr, 8))), 0);
            }
            modeBefore = modeOf(folder);
        }

        QString told;
        QVERIFY(!wire::prepareBridgeFolder(&told));
        QCOMPARE(told, why.arg(folder));
        // Refused, and left as it was.
        if (kind == "link")
            QCOMPARE(QFileInfo(folder).symLinkTarget(), elsewhere);
        else if (kind != "file")
            QCOMPARE(modeOf(folder), modeBefore);
    }

    void peerOfThisProcessIsSameUser()
    {
        QLocalServer server;
        QVERIFY(server.listen(env_->runtimeFolder() + "/peer"));
        QLocalSocket client;
        client.connectToServer(server.fullServerName());
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(server.waitForNewConnection(5000));
        QLocalSocket* accepted = server.nextPendingConnection();
        QVERIFY(wire::peerIsSameUser(accepted->socketDescriptor()));
        // The check works from either end of a connection, and a descriptor that is not valid must
        // count as not the same user.
        QVERIFY(wire::peerIsSameUser(client.socketDescriptor()));
        QVERIFY(!wire::peerIsSameUser(-1));
    }

    // A process of another user that reaches the socket is told apart by the kernel's record.
    void peerOfAnotherUserIsNot()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a process as another user");
        QTemporaryDir open; // the runtime folder is this user's alone: the other one could not reach it
        QVERIFY(open.isValid());
        // Mode 0711 lets other users pass through to the socket by its name without listing the
        // folder.
        QCOMPARE(::chmod(QFile::encodeName(open.path()).constData(), 0711), 0);
        QLocalServer server;
        // Must be set before listen(), which creates the socket file; connecting as another user
        // needs write permission on that file.
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(server.listen(open.path() + "/peer"));
        // Encoded before the fork, since this allocates memory and the child may not.
        const QByteArray path = QFile::encodeName(server.fullServerName());

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child gives up its group before its user, because after setuid it may no longer
        // change groups. Its exit code tells the parent what happened: 2 for the change of user, 3
        // for the connection, 0 for a normal end.
        if (child == 0) {
            // Only system calls here: the child of a threaded program.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // Zeroed, so the path copied below without its terminator is still followed by a null
            // byte.
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(3);
            char byte;
            // Waits until the parent closes the connection, so the peer is still there while its
            // user is asked for.
            while (::read(fd, &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        // Results are kept in variables and verified only after waitpid, since a failing check
        // here would leave the function with the child not collected.
        const bool accepted = server.waitForNewConnection(5000);
        QLocalSocket* socket = accepted ? server.nextPendingConnection() : nullptr;
        const bool same = socket && wire::peerIsSameUser(socket->socketDescriptor());
        // Closing the connection ends the child's read, which lets it exit with 0.
        if (socket)
            socket->abort();
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(accepted);
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!same);
    }

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

// Needs no display: a core application is enough for the local sockets used here.
QTEST_GUILESS_MAIN(TestBridgeSocket)
#include "tst_bridgesocket.moc"
