// platform::SingleInstance: one running copy per key; a later copy asks the first to show
// itself. Every test uses a key of its own, so runs never meet each other's lock or socket.

#include "platform/FileHelpers.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QUuid>
#include <memory>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;
using platformtest::writeFile;

namespace {
// Short, so that a socket name stays within the system's limit however long the path of the
// temporary folder is; only the test of a long name makes one on purpose.
QString uniqueKey()
{
    return "k" + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

mode_t modeOf(const QString& path) // type and permissions, without following a link
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

void makeFolder(const QString& path, int mode)
{
    QVERIFY(QDir().mkpath(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

void giveAway(const QString& path)
{
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another owner");
    QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
}

// Proves that `first` is the running copy: a later copy is refused and asks it to show itself.
void laterCopyIsRefused(SingleInstance& first, const QString& key)
{
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    SingleInstance later(key);
    QVERIFY(!later.acquire());
    QTRY_COMPARE(raise.count(), 1);
}

enum class Runtime { Unset, Good, Missing, Relative, File, Symlink, GroupWritable, Shared, OtherOwner };
enum class Broken { FolderIsFile, FolderIsSymlink, FolderOfOtherOwner, SocketPathTaken };
} // namespace
Q_DECLARE_METATYPE(Runtime)
Q_DECLARE_METATYPE(Broken)

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        env_ = std::make_unique<testsupport::TestEnvironment>();
        key_ = uniqueKey();
        // Each test decides on the runtime folder; the default is the settings folder's.
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void cleanup()
    {
        if (hadRuntime_)
            qputenv("XDG_RUNTIME_DIR", oldRuntime_);
        env_.reset();
    }

    void defaultKeyIsPerUser();
    void secondCopyAsksFirstToShowItself();
    void eachLaterCopyAsksAgain();
    void freedWhenFirstCopyEnds();
    void differentKeysDoNotMeet();
    void copyThatCrashedDoesNotBlock();
    void leftLockFile_data();
    void leftLockFile();
    void livesInThePrivateRuntimeFolder_data();
    void livesInThePrivateRuntimeFolder();
    void theSocketIsTheUsersAlone_data();
    void theSocketIsTheUsersAlone();
    void unusableFolderIsReportedAndStartGoesOn_data();
    void unusableFolderIsReportedAndStartGoesOn();
    void socketNameTooLongStillKeepsOneCopy();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
    QString key_;
    QByteArray oldRuntime_;
    bool hadRuntime_ = false;
};

void TestSingleInstance::defaultKeyIsPerUser()
{
    QCOMPARE(SingleInstance().key(), QString("ktn-%1").arg(::getuid()));
}

void TestSingleInstance::secondCopyAsksFirstToShowItself()
{
    SingleInstance first(key_);
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    QVERIFY(first.acquire());
    QVERIFY(first.isPrimary());
    QVERIFY(first.acquire()); // asking again changes nothing

    SingleInstance second(key_);
    QVERIFY(!second.acquire());
    QVERIFY(!second.isPrimary());

    QTRY_COMPARE(raise.count(), 1);
    QVERIFY(first.isPrimary());
}

void TestSingleInstance::eachLaterCopyAsksAgain()
{
    SingleInstance first(key_);
    QSignalSpy raise(&first, &SingleInstance::raiseRequested);
    QVERIFY(first.acquire());

    for (int i = 1; i <= 3; ++i) {
        SingleInstance later(key_);
        QVERIFY(!later.acquire());
        QTRY_COMPARE(raise.count(), i);
    }
}

void TestSingleInstance::freedWhenFirstCopyEnds()
{
    auto first = std::make_unique<SingleInstance>(key_);
    QVERIFY(first->acquire());
    first.reset();

    SingleInstance next(key_);
    QSignalSpy raise(&next, &SingleInstance::raiseRequested);
    QVERIFY(next.acquire());

    // ... and the new first copy is the one that is asked.
    SingleInstance later(key_);
    QVERIFY(!later.acquire());
    QTRY_COMPARE(raise.count(), 1);
}

void TestSingleInstance::differentKeysDoNotMeet()
{
    SingleInstance a(key_);
    SingleInstance b(uniqueKey());
    QSignalSpy raise(&a, &SingleInstance::raiseRequested);
    QVERIFY(a.acquire());
    QVERIFY(b.acquire());
    QTest::qWait(50); // give a wrongly sent request time to arrive
    QCOMPARE(raise.count(), 0);
}

// A copy that crashed leaves its lock file (with a pid nobody runs) and its socket file
// behind; the next start must not take them for a running copy.
void TestSingleInstance::copyThatCrashedDoesNotBlock()
{
    const QString lockPath = SingleInstance(key_).lockFilePath();
    {
        QLockFile lock(lockPath); // the lock file as a running copy writes it ...
        QVERIFY(lock.tryLock(0));
        QFile f(lockPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray content = f.readAll();
        f.close();
        lock.unlock();
        content.replace(0, content.indexOf('\n'), "2147483646"); // ... by a process that is gone
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QLocalServer leftover;
    QVERIFY(leftover.listen(SingleInstance(key_).socketPath()));
    const QString socketPath = leftover.fullServerName();
    { // keep the socket file while dropping the listener, as a crash does
        const QString kept = socketPath + ".kept";
        QVERIFY(QFile::rename(socketPath, kept));
        leftover.close();
        QVERIFY(QFile::rename(kept, socketPath));
    }
    QVERIFY(QFile::exists(socketPath));

    SingleInstance next(key_);
    QSignalSpy raise(&next, &SingleInstance::raiseRequested);
    QVERIFY(next.acquire());
    SingleInstance later(key_);
    QVERIFY(!later.acquire());
    QTRY_COMPARE(raise.count(), 1);
}

void TestSingleInstance::leftLockFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("held"); // a running copy holds the lock
    const QByteArray gone = "2147483646\nktn\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const QByteArray otherHost = "1\nktn\nanother-host.example\n";
    const QByteArray garbage("\x89\x00\xff\x10garbage\n\n\xfe", 14);
    QTest::newRow("empty, left by a crash") << QByteArray() << false;
    QTest::newRow("garbage, left by a crash") << garbage << false;
    QTest::newRow("another host, left by a crash") << otherHost << false;
    QTest::newRow("process that is gone") << gone << false;
    QTest::newRow("empty, held") << QByteArray() << true;
    QTest::newRow("garbage, held") << garbage << true;
    QTest::newRow("another host, held") << otherHost << true;
}

// What a lock file says never decides: one that no running copy holds is left over and is
// taken, however it reads; one that a running copy holds is respected, however it reads.
void TestSingleInstance::leftLockFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, held);
    if (held) {
        SingleInstance first(key_);
        QVERIFY(first.acquire());
        writeFile(first.lockFilePath(), content);
        laterCopyIsRefused(first, key_);
        return;
    }
    SingleInstance next(key_);
    QVERIFY(!next.lockFilePath().isEmpty());
    writeFile(next.lockFilePath(), content);
    QVERIFY(next.acquire());
    QVERIFY(next.problem().isEmpty());
    laterCopyIsRefused(next, key_);
}

void TestSingleInstance::livesInThePrivateRuntimeFolder_data()
{
    QTest::addColumn<Runtime>("runtime");
    QTest::addColumn<bool>("used");
    QTest::newRow("not set") << Runtime::Unset << false;
    QTest::newRow("private folder of the user") << Runtime::Good << true;
    QTest::newRow("missing folder") << Runtime::Missing << false;
    QTest::newRow("relative path") << Runtime::Relative << false;
    QTest::newRow("a file") << Runtime::File << false;
    QTest::newRow("symlink to a private folder") << Runtime::Symlink << false;
    QTest::newRow("writable by the group") << Runtime::GroupWritable << false;
    QTest::newRow("shared like the temporary folder") << Runtime::Shared << false;
    QTest::newRow("folder of another owner") << Runtime::OtherOwner << false;
}

// Lock and socket live where no other user can take their names first: the user's runtime
// folder when it is private, else a private folder beside the settings.
void TestSingleInstance::livesInThePrivateRuntimeFolder()
{
    QFETCH(Runtime, runtime);
    QFETCH(bool, used);
    const QString xdg = env_->dataRoot() + "/runtime";
    const QString fallback = platform::Paths::configFolder() + "/run";
    switch (runtime) {
    case Runtime::Unset: break;
    case Runtime::Good: makeFolder(xdg, 0700); break;
    case Runtime::Missing: break;
    case Runtime::Relative: break;
    case Runtime::File: writeFile(xdg, "x"); break;
    case Runtime::Symlink:
        makeFolder(env_->dataRoot() + "/real", 0700);
        QVERIFY(QFile::link(env_->dataRoot() + "/real", xdg));
        break;
    case Runtime::GroupWritable: makeFolder(xdg, 0770); break;
    case Runtime::Shared: makeFolder(xdg, 01777); break;
    case Runtime::OtherOwner:
        makeFolder(xdg, 0700);
        giveAway(xdg);
        break;
    }
    if (runtime != Runtime::Unset)
        qputenv("XDG_RUNTIME_DIR", runtime == Runtime::Relative ? QByteArray("runtime") : QFile::encodeName(xdg));
    const QString expected = used ? xdg : fallback;

    QCOMPARE(SingleInstance::runtimeFolder(), expected);
    SingleInstance first(key_);
    QVERIFY(first.acquire());
    QVERIFY(first.problem().isEmpty());
    QCOMPARE(first.lockFilePath(), expected + "/" + key_ + ".lock");
    QCOMPARE(first.socketPath(), expected + "/" + key_ + ".socket");
    QVERIFY(S_ISREG(modeOf(first.lockFilePath())));
    QVERIFY(S_ISSOCK(modeOf(first.socketPath())));
    QCOMPARE(modeOf(expected), mode_t(S_IFDIR | 0700));
    // Nothing in the shared temporary folder, where another user could have taken the name.
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/" + key_));
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/" + key_ + ".socket"));
    laterCopyIsRefused(first, key_);
}

void TestSingleInstance::theSocketIsTheUsersAlone_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("nothing masked") << 0;
    QTest::newRow("the usual mask") << 022;
    QTest::newRow("everything of the others masked") << 077;
}

// Whoever may connect to the socket may ask the running copy to show itself: only the user, with
// any umask, whatever the folder around it allows.
void TestSingleInstance::theSocketIsTheUsersAlone()
{
    QFETCH(int, umask);
    const platformtest::ScopedUmask mask(mode_t(umask & 0777));
    SingleInstance first(key_);
    QVERIFY(first.acquire());
    QVERIFY(first.problem().isEmpty());
    QCOMPARE(modeOf(first.socketPath()), mode_t(S_IFSOCK | 0700));
    laterCopyIsRefused(first, key_);
}

void TestSingleInstance::unusableFolderIsReportedAndStartGoesOn_data()
{
    QTest::addColumn<Broken>("broken");
    QTest::newRow("private folder is a file") << Broken::FolderIsFile;
    QTest::newRow("private folder is a symlink") << Broken::FolderIsSymlink;
    QTest::newRow("private folder of another owner") << Broken::FolderOfOtherOwner;
    QTest::newRow("socket path taken") << Broken::SocketPathTaken;
}

// The start is never blocked by a folder or socket this copy cannot use: the reason is
// warned about and told to the caller, and the copy runs.
void TestSingleInstance::unusableFolderIsReportedAndStartGoesOn()
{
    QFETCH(Broken, broken);
    const QString folder = platform::Paths::configFolder() + "/run";
    const QString elsewhere = env_->dataRoot() + "/elsewhere";
    makeFolder(elsewhere, 0700);
    switch (broken) {
    case Broken::FolderIsFile: writeFile(folder, "x"); break;
    case Broken::FolderIsSymlink: QVERIFY(QFile::link(elsewhere, folder)); break;
    case Broken::FolderOfOtherOwner:
        makeFolder(folder, 0700);
        giveAway(folder);
        break;
    case Broken::SocketPathTaken: makeFolder(folder + "/" + key_ + ".socket", 0700); break;
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".+"));
    SingleInstance first(key_);
    QVERIFY(first.acquire());
    QVERIFY(!first.problem().isEmpty());
    QVERIFY(QDir(elsewhere).isEmpty()); // nothing made through the link
    QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/" + key_));
}

// A runtime folder so deep that no socket name in it fits the system's limit, whatever the
// temporary folder's path: the copy runs and says why, and the lock alone still refuses a
// later copy (which then cannot ask the first one to show itself).
void TestSingleInstance::socketNameTooLongStillKeepsOneCopy()
{
    const QString xdg = env_->dataRoot() + "/" + QString(110, QLatin1Char('r'));
    makeFolder(xdg, 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
    SingleInstance first(key_);
    QVERIFY(QFile::encodeName(first.socketPath()).size() >= qsizetype(sizeof(sockaddr_un::sun_path)));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot listen"));
    QVERIFY(first.acquire());
    QVERIFY(first.isPrimary());
    QVERIFY2(first.problem().contains(first.socketPath()), qPrintable(first.problem()));
    SingleInstance later(key_);
    QVERIFY(!later.acquire());
    QVERIFY(!later.isPrimary());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
