// The browser's host as the browser runs it: the built program in its own process, its standard
// input and output standing for the browser, a socket the test listens on standing for ktn.
#include "support/Frames.h"
#include "support/TestEnvironment.h"
#include "wire/BridgeSocket.h"
#include "wire/MessageFrames.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

constexpr int kWaitMs = 10000;

using testsupport::framed;

const QByteArray kUnavailable = framed(R"({"type":"unavailable"})");

// Cuts `bytes` at the given offsets.
QList<QByteArray> cut(const QByteArray& bytes, const QList<int>& at)
{
    QList<QByteArray> pieces;
    int from = 0;
    for (int to : at) {
        pieces << bytes.mid(from, to - from);
        from = to;
    }
    pieces << bytes.mid(from);
    return pieces;
}

// ktn's side: every connection's bytes as they came, and its frames read as ktn reads them.
class FakeKtn : public QObject {
public:
    struct Connection {
        QLocalSocket* socket = nullptr;
        QByteArray bytes;
        wire::FrameReader reader;
        int messages = 0;
        bool gone = false;
    };

    bool listen()
    {
        QString why;
        if (!wire::prepareBridgeFolder(&why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        QLocalServer::removeServer(wire::bridgeSocketPath());
        connect(&server_, &QLocalServer::newConnection, this, &FakeKtn::accept, Qt::UniqueConnection);
        return server_.listen(wire::bridgeSocketPath());
    }
    void stopListening() { server_.close(); }

    QList<std::shared_ptr<Connection>> connections;

private:
    void accept()
    {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            auto c = std::make_shared<Connection>();
            c->socket = socket;
            connections << c;
            connect(socket, &QLocalSocket::readyRead, this, [c] {
                const QByteArray bytes = c->socket->readAll();
                c->bytes += bytes;
                for (const auto& read : c->reader.take(bytes))
                    c->messages += read.message ? 1 : 0;
            });
            connect(socket, &QLocalSocket::disconnected, this, [c] { c->gone = true; });
        }
    }

    QLocalServer server_;
};

} // namespace

class TestBrowserHost : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env_;
    std::unique_ptr<QProcess> host_;
    std::unique_ptr<FakeKtn> ktn_;
    QByteArray output_; // what the host wrote to the browser

    // The host as each browser starts it: the arguments are the browser's, never read.
    void startHost(const QStringList& arguments = {"chrome-extension://jeibjeainnpbpecmofahnfepfbekimjn/"})
    {
        host_ = std::make_unique<QProcess>();
        host_->setProcessChannelMode(QProcess::SeparateChannels);
        connect(host_.get(), &QProcess::readyReadStandardOutput, this,
                [this] { output_ += host_->readAllStandardOutput(); });
        host_->start(QStringLiteral(KTN_BROWSER_HOST), arguments);
        QVERIFY2(host_->waitForStarted(kWaitMs), qPrintable(host_->errorString()));
    }
    void send(const QByteArray& bytes)
    {
        host_->write(bytes);
        QVERIFY(host_->waitForBytesWritten(kWaitMs));
    }
    // Waits for the host to end on its own; its exit code, -1 when it crashed or did not end.
    int exitCode()
    {
        if (!host_->waitForFinished(kWaitMs))
            return -1;
        output_ += host_->readAllStandardOutput();
        return host_->exitStatus() == QProcess::NormalExit ? host_->exitCode() : -1;
    }
    QByteArray errors() { return host_->readAllStandardError(); }

private slots:
    void init()
    {
        env_ = std::make_unique<testsupport::TestEnvironment>();
        ktn_ = std::make_unique<FakeKtn>();
        output_.clear();
    }
    void cleanup()
    {
        if (host_ && host_->state() != QProcess::NotRunning) {
            host_->kill();
            host_->waitForFinished(kWaitMs);
        }
        host_.reset();
        ktn_.reset();
        env_.reset();
    }

    // Each frame goes on byte for byte (its spacing and key order kept, a frame that is no JSON
    // object dropped), in order, whatever pieces it came in.
    void framesPassBothWaysInOrder_data()
    {
        QTest::addColumn<QList<int>>("browserCuts");
        QTest::addColumn<QList<int>>("ktnCuts");
        // The browser's three frames: 4+24, 4+7 (malformed), 4+2.
        QTest::newRow("all at once") << QList<int>{} << QList<int>{};
        QTest::newRow("inside the lengths") << QList<int>{1, 30, 39} << QList<int>{2, 33};
        QTest::newRow("inside the json") << QList<int>{10, 20, 34} << QList<int>{12, 40};
        QTest::newRow("frame by frame") << QList<int>{28, 39} << QList<int>{31};
        QTest::newRow("byte by byte") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}
                                      << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    }
    void framesPassBothWaysInOrder()
    {
        QFETCH(QList<int>, browserCuts);
        QFETCH(QList<int>, ktnCuts);
        QVERIFY(ktn_->listen());
        startHost();
        const QByteArray fromBrowser = framed(R"({ "type" : "hello",  "n":1})") + framed("[1,2,3]") + framed("{}");
        for (const QByteArray& piece : cut(fromBrowser, browserCuts))
            send(piece);
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 1, kWaitMs);
        FakeKtn::Connection& c = *ktn_->connections.first();
        QTRY_COMPARE_WITH_TIMEOUT(c.messages, 2, kWaitMs);
        QCOMPARE(c.bytes, framed(R"({ "type" : "hello",  "n":1})") + framed("{}"));

        const QByteArray fromKtn = framed(R"({"type":"welcome","z":0,"a":"\u00e9"})") + framed(R"({"b":2})");
        for (const QByteArray& piece : cut(fromKtn, ktnCuts)) {
            c.socket->write(piece);
            QVERIFY(c.socket->waitForBytesWritten(kWaitMs));
        }
        QTRY_COMPARE_WITH_TIMEOUT(output_.size(), fromKtn.size(), kWaitMs);
        QCOMPARE(output_, framed(R"({"type":"welcome","z":0,"a":"\u00e9"})") + framed(R"({"b":2})"));
        QCOMPARE(ktn_->connections.size(), 1);
    }

    // Without a ktn to reach, each message gets its answer from the host, and the host stays.
    void unavailableForEachMessage_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("nothing listening") << true;
        QTest::newRow("no runtime folder") << false;
    }
    void unavailableForEachMessage()
    {
        QFETCH(bool, runtimeFolder);
        if (!runtimeFolder)
            qunsetenv("XDG_RUNTIME_DIR"); // the environment puts it back
        startHost({"/usr/lib/mozilla/native-messaging-hosts/id.kestrana.ktn.json", "ktn@kestrana.id"});
        send(framed(R"({"type":"hello"})"));
        QTRY_COMPARE_WITH_TIMEOUT(output_, kUnavailable, kWaitMs);
        send(framed(R"({"type":"msg"})") + framed(R"({"type":"msg"})"));
        QTRY_COMPARE_WITH_TIMEOUT(output_, kUnavailable + kUnavailable + kUnavailable, kWaitMs);
        QCOMPARE(host_->state(), QProcess::Running);
        host_->closeWriteChannel();
        QCOMPARE(exitCode(), 0);
    }

    // ktn goes away (locked, logged out, ended) and comes back: the message in between is
    // answered by the host, the next one reaches the new ktn.
    void ktnGoneThenBack()
    {
        QVERIFY(ktn_->listen());
        startHost();
        send(framed(R"({"n":1})"));
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections[0]->messages, 1, kWaitMs);
        ktn_->connections[0]->socket->write(framed(R"({"a":1})"));
        QTRY_COMPARE_WITH_TIMEOUT(output_, framed(R"({"a":1})"), kWaitMs);

        ktn_->stopListening();
        ktn_->connections[0]->socket->abort();
        send(framed(R"({"n":2})"));
        QTRY_COMPARE_WITH_TIMEOUT(output_, framed(R"({"a":1})") + kUnavailable, kWaitMs);

        QVERIFY(ktn_->listen());
        send(framed(R"({"n":3})"));
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections[1]->bytes, framed(R"({"n":3})"), kWaitMs);
        QCOMPARE(ktn_->connections[0]->bytes, framed(R"({"n":1})"));
        ktn_->connections[1]->socket->write(framed(R"({"a":3})"));
        QTRY_COMPARE_WITH_TIMEOUT(output_, framed(R"({"a":1})") + kUnavailable + framed(R"({"a":3})"), kWaitMs);
    }

    // ktn's connection dies in the middle of a frame: the browser never gets the half of it, and
    // the next message goes through a new connection.
    void ktnDiesMidFrame()
    {
        QVERIFY(ktn_->listen());
        startHost();
        send(framed(R"({"n":1})"));
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections[0]->messages, 1, kWaitMs);
        QLocalSocket* first = ktn_->connections[0]->socket;
        first->write(framed(R"({"a":1})") + framed(R"({"half":"of this"})").left(9));
        QVERIFY(first->waitForBytesWritten(kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(output_, framed(R"({"a":1})"), kWaitMs);
        first->abort();

        send(framed(R"({"n":2})"));
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections[1]->messages, 1, kWaitMs);
        ktn_->connections[1]->socket->write(framed(R"({"a":2})"));
        QTRY_COMPARE_WITH_TIMEOUT(output_, framed(R"({"a":1})") + framed(R"({"a":2})"), kWaitMs);
    }

    // The host killed in the middle of a frame: ktn sees the whole ones, and nothing of the half.
    void hostKilledMidFrame()
    {
        QVERIFY(ktn_->listen());
        startHost();
        send(framed(R"({"n":1})") + framed(R"({"n":2,"more":"to come"})").left(12));
        QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 1, kWaitMs);
        FakeKtn::Connection& c = *ktn_->connections.first();
        QTRY_COMPARE_WITH_TIMEOUT(c.messages, 1, kWaitMs);
        host_->kill();
        QVERIFY(host_->waitForFinished(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(c.gone, kWaitMs);
        QCOMPARE(c.messages, 1);
        QCOMPARE(c.reader.pending(), 0);
        QCOMPARE(c.bytes, framed(R"({"n":1})"));
    }

    // How the host ends: the browser closing its input (what came before it still delivered),
    // or a length beyond the bound, after which nothing can be framed.
    void ends_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("delivered");
        QTest::newRow("input closed") << true << QByteArray() << 0 << framed(R"({"n":1})");
        QTest::newRow("input closed, no ktn") << false << QByteArray() << 0 << QByteArray();
        QTest::newRow("a length beyond the bound")
            << true << QByteArray::fromHex("01001000") + "{" << 1 << framed(R"({"n":1})");
        QTest::newRow("a length beyond the bound, no ktn")
            << false << QByteArray::fromHex("01001000") << 1 << QByteArray();
    }
    void ends()
    {
        QFETCH(bool, listening);
        QFETCH(QByteArray, last);
        QFETCH(int, code);
        QFETCH(QByteArray, delivered);
        if (listening)
            QVERIFY(ktn_->listen());
        startHost();
        send(framed(R"({"n":1})") + last);
        if (last.isEmpty())
            host_->closeWriteChannel();
        QCOMPARE(exitCode(), code);
        QCOMPARE(output_, listening ? QByteArray() : kUnavailable);
        if (listening) {
            QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections.size(), 1, kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(ktn_->connections[0]->bytes, delivered, kWaitMs);
        }
        // Short reasons only: nothing of a message's content.
        QVERIFY(!errors().contains("\"n\""));
    }
};

QTEST_GUILESS_MAIN(TestBrowserHost)
#include "tst_browserhost.moc"
