// platform::SingleInstance: one running copy per key; a later copy asks the first to show
// itself. Every test uses a key of its own, so runs never meet each other's lock or socket.

#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <memory>
#include <unistd.h>

using platform::SingleInstance;

namespace {
QString uniqueKey()
{
    return "ktn-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        env_ = std::make_unique<testsupport::TestEnvironment>();
        key_ = uniqueKey();
    }
    void cleanup() { env_.reset(); }

    void defaultKeyIsPerUser();
    void secondCopyAsksFirstToShowItself();
    void eachLaterCopyAsksAgain();
    void freedWhenFirstCopyEnds();
    void differentKeysDoNotMeet();
    void copyThatCrashedDoesNotBlock();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
    QString key_;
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
    const QString lockPath = platform::Paths::configFolder() + "/" + key_ + ".lock";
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
    QVERIFY(leftover.listen(key_));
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

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
