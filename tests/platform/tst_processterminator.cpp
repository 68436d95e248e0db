// platform::ProcessTerminator. The matching rule is tested on tables of fake entries; the
// terminating calls run against TestEnvironment's fake process list and signal. The real
// signal is sent only to children this test starts itself, from a copy of `sleep` under a
// name no other program has.

#include "platform/ProcessTerminator.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <unistd.h>

using platform::ProcessTerminator;
using Entry = ProcessTerminator::Entry;
using PidList = QList<qint64>;

namespace {
// These fixed ids serve only the table test of matching(), which is handed the user and the own
// pid as arguments. The tests of terminateByName() and terminate() use getuid() and the real
// application pid, because those calls are not told who is asking.
constexpr uid_t kMe = 1000;
constexpr uid_t kOther = 1001;
constexpr qint64 kOwnPid = 4242;

// One process of each kind the rule must tell apart.
QList<Entry> sampleProcesses(uid_t me, uid_t other, qint64 ownPid)
{
    // For "ktn" only 100 and 101 qualify: 102 fails on the user, 103, 104 and 106 on the name. The
    // own pid and 0 carry the right name and user, so only their pid can rule them out. The
    // expected lists follow the order of this table.
    return {
        {100, me, "ktn"},  {101, me, "KTN.EXE"},     {102, other, "ktn"}, {103, me, "ktn2"}, {104, me, "xktn"},
        {105, me, "bash"}, {106, me, "ktn.exe.bak"}, {ownPid, me, "ktn"}, {0, me, "ktn"}, // the kernel's idle task
                                                                                          // never qualifies
    };
}

QString ownBinaryName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// A copy of `sleep` under a name of its own in `folder`; "" when there is no sleep to copy.
QString sleeperNamed(const QString& folder, const QString& name)
{
    const QString sleep = QStandardPaths::findExecutable("sleep");
    const QString copy = folder + "/" + name;
    // The checks stop at the first failure, so nothing is copied when no sleep was found.
    // QFile::copy refuses to overwrite, so each name can be used once per folder. Callers skip
    // their test on "".
    if (sleep.isEmpty() || !QFile::copy(sleep, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return copy;
}

// Children that sleep until they are ended; whatever is still running at the end is killed.
class Children {
public:
    // A failing QVERIFY or QCOMPARE returns from the test function at once, so the clean-up sits
    // in a destructor, which runs on that path too. Waiting after the kill lets each QProcess see
    // its child end before it is destroyed.
    ~Children()
    {
        for (auto& p : processes_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    // The returned reference stays valid when later calls grow the vector, because the vector
    // moves only the pointers. The wait is there because callers read processId() and look the
    // child up by program name right afterwards. The 600 seconds outlast every wait in these
    // tests.
    QProcess& start(const QString& program)
    {
        processes_.push_back(std::make_unique<QProcess>());
        processes_.back()->start(program, {"600"});
        processes_.back()->waitForStarted(5000);
        return *processes_.back();
    }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// True when `child` ended by SIGTERM.
bool endedBySignal(QProcess& child)
{
    // On Unix, QProcess reports CrashExit for a child that a signal ended, whichever signal it
    // was; a sleep that ran its full time would give NormalExit. A child still running after 10
    // seconds gives false.
    return child.waitForFinished(10000) && child.exitStatus() == QProcess::CrashExit;
}

QString uniqueName()
{
    // This makes 9 + 12 = 21 characters. Linux keeps only 15 in a process's comm field, where this
    // name and the same name with an "x" added would look alike, so the tests on real children
    // need the full program name.
    return "ktnsleep-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
} // namespace

class TestProcessTerminator : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, so each row starts with a fresh
    // record of signalled pids. Tests that call setHooks() do not put the former hooks back
    // themselves; the next test counts on its new environment for the fakes.
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void sameImage_data();
    void sameImage();
    void matching_data();
    void matching();
    void terminateByNameSignalsTheMatches_data();
    void terminateByNameSignalsTheMatches();
    void processThatIsGoneIsNotReported();
    void neverTheOwnProcess();
    void snapshotSeesTheOwnProcess();
    void realSignalEndsOnlyTheMatches_data();
    void realSignalEndsOnlyTheMatches();
    void processThatChangedIsNotSignalled_data();
    void processThatChangedIsNotSignalled();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

// The rows pin down one rule: ignore case, drop one ".exe" ending from either side, then compare
// the whole names. "Ktn.Exe" and "kTN.eXE" both become "ktn" and match, while "ktn.exe.bak" keeps
// its ending and does not.
void TestProcessTerminator::sameImage_data()
{
    QTest::addColumn<QString>("exeBaseName");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<bool>("same");
    QTest::newRow("same name") << "ktn"
                               << "ktn" << true;
    QTest::newRow("other case") << "KTN"
                                << "ktn" << true;
    QTest::newRow(".exe on the image") << "ktn"
                                       << "ktn.exe" << true;
    QTest::newRow(".exe on the process") << "ktn.exe"
                                         << "ktn" << true;
    QTest::newRow(".EXE in any case on both") << "Ktn.Exe"
                                              << "kTN.eXE" << true;
    QTest::newRow("process name is longer") << "ktn2"
                                            << "ktn" << false;
    QTest::newRow("process name has a prefix") << "xktn"
                                               << "ktn" << false;
    QTest::newRow("image name is longer") << "ktn"
                                          << "ktn2" << false;
    QTest::newRow("other ending after .exe") << "ktn.exe.bak"
                                             << "ktn" << false;
    QTest::newRow("exe without dot") << "ktnexe"
                                     << "ktn" << false;
    QTest::newRow("empty process name") << ""
                                        << "ktn" << false;
    QTest::newRow("empty image name") << "ktn"
                                      << "" << false;
}

void TestProcessTerminator::sameImage()
{
    QFETCH(QString, exeBaseName);
    QFETCH(QString, imageName);
    QFETCH(bool, same);
    QCOMPARE(ProcessTerminator::sameImage(exeBaseName, imageName), same);
}

void TestProcessTerminator::matching_data()
{
    QTest::addColumn<QString>("imageName");
    // QCOMPARE on lists also compares the order, so matching() has to keep the order of the
    // entries.
    QTest::addColumn<PidList>("pids");
    // 102 (another user's), 4242 (the own process) and 0 never match.
    QTest::newRow("ktn") << "ktn" << PidList{100, 101};
    QTest::newRow("KTN.exe") << "KTN.exe" << PidList{100, 101};
    QTest::newRow("ktn2") << "ktn2" << PidList{103};
    QTest::newRow("xktn") << "xktn" << PidList{104};
    QTest::newRow("bash") << "bash" << PidList{105};
    QTest::newRow("no such program") << "notepad.exe" << PidList{};
    // An empty name must select nothing, not every process.
    QTest::newRow("empty name") << "" << PidList{};
}

void TestProcessTerminator::matching()
{
    QFETCH(QString, imageName);
    QFETCH(PidList, pids);
    QCOMPARE(ProcessTerminator::matching(sampleProcesses(kMe, kOther, kOwnPid), imageName, kMe, kOwnPid), pids);
}

void TestProcessTerminator::terminateByNameSignalsTheMatches_data()
{
    // When this is false the own entry is taken out of the list, so ownImage can then come only
    // from the name of the running binary.
    QTest::addColumn<bool>("listHasOwnProcess");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<PidList>("terminated");
    QTest::addColumn<bool>("ownImage");
    // ownImage is true although the own pid is missing from the expected list: the caller learns
    // that it named its own program, which is still not signalled.
    QTest::newRow("own image in the list") << true << "ktn.exe" << PidList{100, 101} << true;
    QTest::newRow("own process runs another image") << false << "ktn.exe" << PidList{100, 101} << false;
    QTest::newRow("other program") << true << "bash" << PidList{105} << false;
    // The own image is also recognised from the binary when the list cannot show it.
    QTest::newRow("own binary's name") << false << ownBinaryName() + ".exe" << PidList{} << true;
}

void TestProcessTerminator::terminateByNameSignalsTheMatches()
{
    QFETCH(bool, listHasOwnProcess);
    QFETCH(QString, imageName);
    QFETCH(PidList, terminated);
    QFETCH(bool, ownImage);
    const qint64 self = QCoreApplication::applicationPid();
    // The real pid takes the place of kOwnPid, and getuid() + 1 stands for some other user.
    QList<Entry> processes = sampleProcesses(::getuid(), ::getuid() + 1, self);
    if (!listHasOwnProcess)
        processes.removeIf([self](const Entry& e) { return e.pid == self; });
    env_->setProcesses(processes);

    const ProcessTerminator::Result result = ProcessTerminator::terminateByName(imageName);

    QCOMPARE(result.terminated, terminated);
    // The result and the fake signal's own record are compared separately, so a pid that is
    // reported but not signalled, or the reverse, fails the test.
    QCOMPARE(env_->terminated(), terminated);
    QCOMPARE(result.ownImage, ownImage);
}

void TestProcessTerminator::processThatIsGoneIsNotReported()
{
    const qint64 self = QCoreApplication::applicationPid();
    PidList signalled;
    ProcessTerminator::setHooks({[self] { return sampleProcesses(::getuid(), ::getuid() + 1, self); },
                                 [&signalled](qint64 pid) {
                                     // The pid is noted before the answer is given, so the list
                                     // holds attempts, including the one for 101 that fails.
                                     signalled.append(pid);
                                     return pid != 101; // 101 ended on its own meanwhile
                                 }});

    const ProcessTerminator::Result result = ProcessTerminator::terminateByName("ktn");

    QCOMPARE(signalled, (PidList{100, 101}));
    QCOMPARE(result.terminated, PidList{100});
    QVERIFY(result.ownImage);
}

// The refused entries carry the right user and the own binary's name, so nothing but the pid can
// be the reason for refusing them. Pid 0 matters because kill(0) signals the caller's whole
// process group.
void TestProcessTerminator::neverTheOwnProcess()
{
    const QString self = ownBinaryName();
    QVERIFY(!ProcessTerminator::terminate({QCoreApplication::applicationPid(), ::getuid(), self}));
    QVERIFY(!ProcessTerminator::terminate({0, ::getuid(), self}));
    QVERIFY(!ProcessTerminator::terminate({-1, ::getuid(), self})); // kill(-1) would reach every process
    QVERIFY(env_->terminated().isEmpty());
    QVERIFY(ProcessTerminator::terminate({100, ::getuid(), self})); // the fake signal otherwise answers
    QCOMPARE(env_->terminated(), PidList{100});
}

void TestProcessTerminator::snapshotSeesTheOwnProcess()
{
    // The real walk of /proc (only reading; the terminate hook stays a fake).
    ProcessTerminator::setHooks({{}, [](qint64) { return false; }});
    const QList<Entry> processes = ProcessTerminator::snapshot();

    const qint64 self = QCoreApplication::applicationPid();
    const auto own = std::find_if(processes.begin(), processes.end(), [self](const Entry& e) { return e.pid == self; });
    // This has to come before own is dereferenced; on failure QVERIFY leaves the function.
    QVERIFY(own != processes.end());
    QCOMPARE(own->uid, ::getuid());
    QCOMPARE(own->exeBaseName, ownBinaryName());
}

void TestProcessTerminator::realSignalEndsOnlyTheMatches_data()
{
    QTest::addColumn<bool>("withoutPidfd");
    // A process descriptor refers to one particular process, while a plain kill goes to whatever
    // holds the number at that moment. Both ways must give the same result.
    QTest::newRow("through a process descriptor") << false;
    QTest::newRow("plain kill where there is none") << true;
}

void TestProcessTerminator::realSignalEndsOnlyTheMatches()
{
    QFETCH(bool, withoutPidfd);
    const QString name = uniqueName();
    const QString matching = sleeperNamed(env_->dataRoot(), name);
    // One added letter makes a bystander that would be hit if names were compared by their
    // beginning.
    const QString other = sleeperNamed(env_->dataRoot(), name + "x");
    if (matching.isEmpty() || other.isEmpty())
        QSKIP("no sleep program to copy");
    Children children;
    QProcess& first = children.start(matching);
    QProcess& second = children.start(matching);
    QProcess& bystander = children.start(other);
    // The empty hooks select the real process walk and the real signal, replacing the
    // environment's fakes.
    ProcessTerminator::setHooks({{}, {}, withoutPidfd});

    // Upper case and an added ".exe" take the rule of sameImage() through the whole path with real
    // processes.
    ProcessTerminator::Result result = ProcessTerminator::terminateByName(name.toUpper() + ".exe");

    // The walk need not meet the children in the order they were started, so both lists are sorted
    // before they are compared.
    std::sort(result.terminated.begin(), result.terminated.end());
    PidList expected{first.processId(), second.processId()};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(result.terminated, expected);
    QVERIFY(!result.ownImage);
    QVERIFY(endedBySignal(first));
    QVERIFY(endedBySignal(second));
    QCOMPARE(bystander.state(), QProcess::Running);
}

void TestProcessTerminator::processThatChangedIsNotSignalled_data()
{
    QTest::addColumn<bool>("withoutPidfd");
    QTest::addColumn<bool>("sameName");
    QTest::addColumn<bool>("sameUser");
    for (const bool withoutPidfd : {false, true}) {
        const char* how = withoutPidfd ? "kill" : "descriptor";
        QTest::addRow("%s: still the same process", how) << withoutPidfd << true << true;
        QTest::addRow("%s: another program now", how) << withoutPidfd << false << true;
        QTest::addRow("%s: another user's now", how) << withoutPidfd << true << false;
    }
}

// The walk saw one program under a process id; if that id now runs another program (the
// first one ended and the id was reused), the signal must not reach it.
void TestProcessTerminator::processThatChangedIsNotSignalled()
{
    QFETCH(bool, withoutPidfd);
    QFETCH(bool, sameName);
    QFETCH(bool, sameUser);
    const QString name = uniqueName();
    const QString program = sleeperNamed(env_->dataRoot(), name);
    if (program.isEmpty())
        QSKIP("no sleep program to copy");
    Children children;
    QProcess& child = children.start(program);
    ProcessTerminator::setHooks({{}, {}, withoutPidfd});
    // The child itself never changes. Instead the entry is made to disagree with it in name or
    // user, which looks the same to terminate() as a reused pid.
    const Entry seen{child.processId(), sameUser ? ::getuid() : ::getuid() + 1, sameName ? name : "other-program"};

    const bool signalled = ProcessTerminator::terminate(seen);

    // A signal is expected only when both still agree, so one row in three for each way of
    // signalling.
    QCOMPARE(signalled, sameName && sameUser);
    if (signalled)
        QVERIFY(endedBySignal(child));
    else
        QVERIFY(!child.waitForFinished(500)); // still running
}

// This main creates a QCoreApplication, which applicationFilePath() needs, and does without a
// display.
QTEST_GUILESS_MAIN(TestProcessTerminator)
#include "tst_processterminator.moc"
