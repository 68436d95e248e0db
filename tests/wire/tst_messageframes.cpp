// The browser's native-message framing, read from whatever bytes come: whole messages in order,
// a frame that is not one JSON object dropped, a length beyond the bound ending the stream.
#include "wire/MessageFrames.h"
#include "support/Frames.h"
#include "support/FuzzRandom.h"

#include <QJsonDocument>
#include <QTest>

namespace {

using testsupport::framed;

// What a reader gave, one line each: the message's compact JSON, or its problem.
QStringList told(const QList<wire::FrameReader::Read>& reads)
{
    QStringList lines;
    for (const auto& read : reads) {
        // A read without a message holds a problem instead, and every problem but TooLong is told
        // as malformed.
        if (read.message)
            lines << QString::fromUtf8(QJsonDocument(*read.message).toJson(QJsonDocument::Compact));
        else
            lines << (read.problem == wire::FrameReader::Problem::TooLong ? "too long" : "malformed");
    }
    return lines;
}

} // namespace

class TestMessageFrames : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the bytes handed over in one call, the lines told() should make of the
    // result, and whether the stream is over afterwards.
    void readsWhatCame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<bool>("ended");
        QTest::newRow("one message") << framed(R"({"type":"fill"})") << QStringList{R"({"type":"fill"})"} << false;
        QTest::newRow("two at once") << framed(R"({"a":1})") + framed(R"({"b":2})")
                                     << QStringList{R"({"a":1})", R"({"b":2})"} << false;
        // The explicit size keeps the zero byte, which would otherwise end the literal. Two bytes
        // of a four-byte length tell nothing yet, so the reader waits without a problem.
        QTest::newRow("half a length") << QByteArray("\x05\x00", 2) << QStringList{} << false;
        // The body is 7 bytes behind a 4-byte length, so the first 7 bytes hold the length and
        // only three bytes of the body.
        QTest::newRow("half a message") << framed(R"({"a":1})").left(7) << QStringList{} << false;
        QTest::newRow("not JSON, then a message") << framed("{nope") + framed(R"({"a":1})")
                                                  << QStringList{"malformed", R"({"a":1})"} << false;
        QTest::newRow("an array is no message") << framed("[1,2]") << QStringList{"malformed"} << false;
        QTest::newRow("an empty frame") << framed("") << QStringList{"malformed"} << false;
        // The length is read lowest byte first: 00 00 10 00 is 0x100000, or 1048576. It is
        // accepted, and with no body yet there is nothing to give.
        QTest::newRow("the longest length taken") << QByteArray("\x00\x00\x10\x00", 4) << QStringList{} << false;
        // 1048577 is refused from the length alone. The good message behind it must not appear,
        // since the stream ends there.
        QTest::newRow("one byte beyond the bound, then a message")
            << QByteArray("\x01\x00\x10\x00", 4) + framed(R"({"a":1})") << QStringList{"too long"} << true;
        QTest::newRow("a length of four gigabytes") << QByteArray("\xff\xff\xff\xff", 4) << QStringList{"too long"}
                                                    << true;
    }
    void readsWhatCame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, read);
        QFETCH(bool, ended);
        wire::FrameReader reader;
        QCOMPARE(told(reader.take(bytes)), read);
        QCOMPARE(reader.ended(), ended);
        // An ended reader stays ended: a good frame given later yields nothing and is not stored
        // either.
        if (ended) {
            QCOMPARE(told(reader.take(framed(R"({"a":1})"))), QStringList());
            QCOMPARE(reader.pending(), 0);
        }
    }

    void writesWhatItReads()
    {
        const std::optional<QByteArray> one = wire::frame(QJsonObject{{"type", "fill"}, {"id", 7}});
        QVERIFY(one);
        // QJsonObject keeps its keys sorted, so id comes before type although it was inserted
        // second.
        QCOMPARE(*one, framed(R"({"id":7,"type":"fill"})"));
        // The text alone fills the bound, so the braces, key and quotes around it push the JSON
        // over and no frame is made.
        QJsonObject large{{"x", QString(wire::kMaxMessageBytes, u'a')}};
        QVERIFY(!wire::frame(large));
    }

    // Random bytes never crash the reader nor leave it holding more than one frame's bound; whole
    // frames split anywhere read back as they were written.
    void fuzzedStreams()
    {
        testsupport::FuzzRandom random;
        for (int round = 0; round < 300; ++round) {
            wire::FrameReader noise;
            for (int piece = 0; piece < 8 && !noise.ended(); ++piece) {
                QByteArray bytes(random.below(64), '\0');
                for (char& c : bytes)
                    c = char(random.below(256));
                noise.take(bytes);
                // The 4 allows for the length in front of a body of the largest size.
                QVERIFY(noise.pending() <= wire::kMaxMessageBytes + 4);
            }
            QByteArray stream;
            QStringList written;
            // Counting down to and including zero writes at least one message: a draw of 2 gives
            // three.
            for (int m = int(random.below(5)); m >= 0; --m) {
                const QJsonObject message{{"n", round}, {"text", QString::number(random.generate())}};
                written << QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
                stream += *wire::frame(message);
            }
            wire::FrameReader reader;
            QStringList read;
            for (qsizetype at = 0; at < stream.size();) {
                // The step is at least 1, so the loop always advances, and never passes the end.
                // Cuts may fall inside a length or a body, and one piece may hold several frames.
                const qsizetype step = 1 + random.below(stream.size() - at);
                read << told(reader.take(stream.mid(at, step)));
                at += step;
            }
            QCOMPARE(read, written);
            QCOMPARE(reader.pending(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestMessageFrames)
#include "tst_messageframes.moc"
