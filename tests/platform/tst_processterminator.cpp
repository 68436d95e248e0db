// platform::ProcessTerminator. The matching rule is tested on tables of fake entries; the
// terminating calls run against TestEnvironment's fake process list and signal, so nothing
// is ever killed here.

#include "platform/ProcessTerminator.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <memory>
#include <unistd.h>

using platform::ProcessTerminator;
using Entry = ProcessTerminator::Entry;
using PidList = QList<qint64>;

namespace {
constexpr uid_t kMe = 1000;
constexpr uid_t kOther = 1001;
constexpr qint64 kOwnPid = 4242;

// One process of each kind the rule must tell apart.
QList<Entry> sampleProcesses(uid_t me, uid_t other, qint64 ownPid)
{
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
} // namespace

class TestProcessTerminator : public QObject {
    Q_OBJECT

private slots:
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

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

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
    QTest::addColumn<PidList>("pids");
    // 102 (another user's), 4242 (the own process) and 0 never match.
    QTest::newRow("ktn") << "ktn" << PidList{100, 101};
    QTest::newRow("KTN.exe") << "KTN.exe" << PidList{100, 101};
    QTest::newRow("ktn2") << "ktn2" << PidList{103};
    QTest::newRow("xktn") << "xktn" << PidList{104};
    QTest::newRow("bash") << "bash" << PidList{105};
    QTest::newRow("no such program") << "notepad.exe" << PidList{};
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
    QTest::addColumn<bool>("listHasOwnProcess");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<PidList>("terminated");
    QTest::addColumn<bool>("ownImage");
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
    QList<Entry> processes = sampleProcesses(::getuid(), ::getuid() + 1, self);
    if (!listHasOwnProcess)
        processes.removeIf([self](const Entry& e) { return e.pid == self; });
    env_->setProcesses(processes);

    const ProcessTerminator::Result result = ProcessTerminator::terminateByName(imageName);

    QCOMPARE(result.terminated, terminated);
    QCOMPARE(env_->terminated(), terminated);
    QCOMPARE(result.ownImage, ownImage);
}

void TestProcessTerminator::processThatIsGoneIsNotReported()
{
    const qint64 self = QCoreApplication::applicationPid();
    PidList signalled;
    ProcessTerminator::setHooks({[self] { return sampleProcesses(::getuid(), ::getuid() + 1, self); },
                                 [&signalled](qint64 pid) {
                                     signalled.append(pid);
                                     return pid != 101; // 101 ended on its own meanwhile
                                 }});

    const ProcessTerminator::Result result = ProcessTerminator::terminateByName("ktn");

    QCOMPARE(signalled, (PidList{100, 101}));
    QCOMPARE(result.terminated, PidList{100});
    QVERIFY(result.ownImage);
}

void TestProcessTerminator::neverTheOwnProcess()
{
    QVERIFY(!ProcessTerminator::terminateById(QCoreApplication::applicationPid()));
    QVERIFY(!ProcessTerminator::terminateById(0));
    QVERIFY(!ProcessTerminator::terminateById(-1)); // kill(-1) would reach every process
    QVERIFY(env_->terminated().isEmpty());
    QVERIFY(ProcessTerminator::terminateById(100)); // the fake signal otherwise answers
    QCOMPARE(env_->terminated(), PidList{100});
}

void TestProcessTerminator::snapshotSeesTheOwnProcess()
{
    // The real walk of /proc (only reading; the terminate hook stays a fake).
    ProcessTerminator::setHooks({{}, [](qint64) { return false; }});
    const QList<Entry> processes = ProcessTerminator::snapshot();

    const qint64 self = QCoreApplication::applicationPid();
    const auto own = std::find_if(processes.begin(), processes.end(), [self](const Entry& e) { return e.pid == self; });
    QVERIFY(own != processes.end());
    QCOMPARE(own->uid, ::getuid());
    QCOMPARE(own->exeBaseName, ownBinaryName());
}

QTEST_GUILESS_MAIN(TestProcessTerminator)
#include "tst_processterminator.moc"
