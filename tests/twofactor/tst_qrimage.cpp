// Reading QR codes from a picture file: a code drawn here from a known text is read back, and
// every file that is not such a picture is refused cleanly, mutated pictures included.
// The fuzz case prints its seed; KTN_FUZZ_SEED replays it.
#include "twofactor/QrImage.h"

#include "support/FuzzRandom.h"
#include "twofactor/QrPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// This text is drawn into the pictures and expected back character for character; its parameters
// are never parsed here.
const QString kUri = QStringLiteral(
    "otpauth://totp/Contoh:budi@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Contoh&algorithm=SHA1&digits=6&period=30");

using testsupport::pngOf;
using testsupport::qrPicture;

// Returns the path, or an empty string when the file cannot be opened or takes fewer bytes than
// given. QVERIFY needs a function without a return value, so the tests check the path they are
// about to read instead.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A PNG whose header claims `width` x `height` pixels and holds nothing else of worth.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A real PNG is the base, so the signature and the other IHDR fields stay valid and the
    // claimed size is what the reader has to judge.
    QByteArray png = pngOf(QImage(8, 8, QImage::Format_RGB32));
    // The IHDR chunk's width and height follow the signature, its length and its type; its
    // CRC-32 (over type and data) follows them, so that a reader takes the header as sound.
    const auto put = [&png](int at, quint32 value) {
        // PNG stores its numbers big-endian: 20000 is 0x4E20, so shifts of 24, 16, 8 and 0 write
        // the bytes 00 00 4E 20.
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    quint32 crc = 0xFFFFFFFF;
    // Bytes 12 to 28 are the 4 of the chunk type and the 13 of its data; the length before them is
    // not summed. The CRC's own place follows at 12 + 17 = 29.
    for (int at = 12; at < 29; ++at) {
        crc ^= quint8(png[at]);
        // With a low bit of 1 the subtraction gives a mask of all ones and the polynomial is mixed
        // in; with 0 the mask is zero and the value is just shifted.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    put(29, ~crc);
    return png;
}

} // namespace

class TestQrImage : public QObject {
    Q_OBJECT

private slots:
    // A row holds an encoded file, the texts expected from it in order, and the one firstOtpauth
    // should pick, empty where none is an otpauth address.
    void readsTheCodesOfAPicture_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("otpauth");
        QTest::newRow("a code alone, PNG") << pngOf(qrPicture(kUri.toUtf8())) << QStringList{kUri} << kUri;
        QImage screenshot(900, 700, QImage::Format_RGB32);
        screenshot.fill(QColor(0xE0, 0xE8, 0xF0));
        {
            // The block ends the painter before the picture is encoded below it.
            QPainter painter(&screenshot);
            painter.drawImage(QPoint(310, 180), qrPicture(kUri.toUtf8(), 3));
            painter.drawText(QPoint(20, 40), QStringLiteral("Scan this code with your app"));
        }
        QTest::newRow("a code inside a screenshot") << pngOf(screenshot) << QStringList{kUri} << kUri;
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            qrPicture(kUri.toUtf8(), 6).save(&buffer, "JPG", 90);
        }
        QTest::newRow("a code in a JPEG") << jpeg << QStringList{kUri} << kUri;
        const QString site = QStringLiteral("https://example.com/login");
        QTest::newRow("a code of another kind of text")
            << pngOf(qrPicture(site.toUtf8())) << QStringList{site} << QString();
        // Just under the program's 40 megapixels: 160 MB once decoded, beyond Qt's own default.
        {
            // 6320 x 6320 is 39,942,400 pixels, 57,600 short of 40,000,000; RGB32 takes 4 bytes
            // for each.
            QImage large(6320, 6320, QImage::Format_RGB32);
            large.fill(Qt::white);
            QPainter painter(&large);
            painter.drawImage(QPoint(3000, 3000), qrPicture(kUri.toUtf8(), 8));
            // Ended by hand, because here the picture is encoded while the painter is still in
            // scope.
            painter.end();
            QTest::newRow("a code in a picture of 39.9 megapixels") << pngOf(large) << QStringList{kUri} << kUri;
        }
        QImage blank(320, 240, QImage::Format_RGB32);
        blank.fill(Qt::white);
        // A readable picture without a code is a success with an empty list, not a refusal.
        QTest::newRow("no code") << pngOf(blank) << QStringList{} << QString();
    }
    void readsTheCodesOfAPicture()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, texts);
        QFETCH(QString, otpauth);
        QTemporaryDir dir;
        // The PNG and JPEG rows share this name, whose suffix names neither format, so the format
        // has to come from the content.
        const QString path = writeFile(dir, QStringLiteral("kode.img"), file);
        QVERIFY(!path.isEmpty());
        const twofactor::QrReading reading = twofactor::readQrCodes(path);
        QVERIFY2(reading.ok, qPrintable(reading.refusal.in(1)));
        QCOMPARE(reading.texts, texts);
        QCOMPARE(twofactor::firstOtpauth(reading.texts), otpauth);
    }

    void firstOtpauthTakesTheFirstOtpauthText()
    {
        // The second text must win: its scheme counts although in upper case, and it comes back
        // without the blanks around it but with its letters unchanged. The third shows that the
        // first match is taken, not the last.
        const QStringList texts{QStringLiteral("https://example.com"), QStringLiteral(" OTPAUTH://totp/a?secret=AA "),
                                QStringLiteral("otpauth://totp/b?secret=BB")};
        QCOMPARE(twofactor::firstOtpauth(texts), QStringLiteral("OTPAUTH://totp/a?secret=AA"));
        QCOMPARE(twofactor::firstOtpauth({QStringLiteral("otpauth")}), QString());
    }

    void refusesWhatIsNotAPicture_data()
    {
        // The rows name a kind instead of holding bytes, because a link, a folder or a FIFO has to
        // be made inside the test's temporary directory.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("text") << "text"
                              << "This file is not a picture that can be read.";
        QTest::newRow("empty") << "empty"
                               << "This file is not a picture that can be read.";
        QTest::newRow("PNG cut short") << "truncated"
                                       << "This file is not a picture that can be read.";
        QTest::newRow("header claims a huge picture") << "huge"
                                                      << "The picture is too large (over 40 megapixels).";
        QTest::newRow("file over the size limit") << "bigfile"
                                                  << "The picture file is too large (over 40 MB).";
        QTest::newRow("link to a good picture") << "link"
                                                << "The chosen picture is a link: choose the picture file itself.";
        QTest::newRow("folder") << "folder"
                                << "The chosen item is not a regular file.";
        QTest::newRow("FIFO") << "fifo"
                              << "The chosen item is not a regular file.";
        QTest::newRow("missing") << "missing"
                                 << "The picture file cannot be opened.";
    }
    void refusesWhatIsNotAPicture()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QByteArray good = pngOf(qrPicture(kUri.toUtf8()));
        // The "missing" kind has no branch below: it keeps this path, with nothing at it.
        QString path = dir.filePath(QStringLiteral("gambar.png"));
        if (kind == "text") {
            path = writeFile(dir, QStringLiteral("gambar.png"), "otpauth://totp/a?secret=JBFHX9CSUMMI2IFV\n");
        } else if (kind == "empty") {
            path = writeFile(dir, QStringLiteral("gambar.png"), {});
        } else if (kind == "truncated") {
            // The signature (8 bytes) and the IHDR chunk (25) fit into these 40 bytes, so the
            // header is whole and the picture data is missing.
            path = writeFile(dir, QStringLiteral("gambar.png"), good.left(40));
        } else if (kind == "huge") {
            // This claims 400,000,000 pixels, ten times the limit, in a tiny file, so the file's
            // own size cannot cause the refusal.
            path = writeFile(dir, QStringLiteral("gambar.png"), pngClaiming(20000, 20000));
        } else if (kind == "bigfile") {
            // The file starts as a good picture and exceeds the limit by exactly that picture's
            // length, so its size is the reason left to refuse it.
            QByteArray big = good;
            big.append(QByteArray(twofactor::kMaxQrFileBytes, '\0'));
            path = writeFile(dir, QStringLiteral("gambar.png"), big);
        } else if (kind == "link") {
            // The target could be read if the link were followed, so the refusal must come from
            // the link itself.
            const QString target = writeFile(dir, QStringLiteral("asli.png"), good);
            QVERIFY(QFile::link(target, path));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gambar.png")));
        } else if (kind == "fifo") {
            // A plain open of a FIFO for reading waits for a writer, and none ever comes here: a
            // reader that opened it that way would hang the test.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        QVERIFY(!path.isEmpty());
        const twofactor::QrReading reading = twofactor::readQrCodes(path);
        QVERIFY(!reading.ok);
        QVERIFY(reading.texts.isEmpty());
        QCOMPARE(reading.refusal.in(1), refusal);
        QVERIFY(!reading.refusal.in(0).isEmpty());
    }

    // Mutated pictures are read or refused, never a crash or a hang.
    void mutatedPicturesNeverCrash()
    {
        testsupport::FuzzRandom random;
        const QByteArray good = pngOf(qrPicture(kUri.toUtf8(), 2));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("acak.png"));
        for (int round = 0; round < 300; ++round) {
            // A fresh copy for each round keeps the damage from piling up.
            QByteArray bytes = good;
            const qsizetype edits = 1 + random.below(8);
            for (qsizetype e = 0; e < edits; ++e) {
                const qsizetype at = random.below(bytes.size());
                // The edits overwrite a byte, flip one bit, cut 1 to 16 bytes, or insert 1 to 16
                // equal bytes. A cut that would pass the end stops there, as QByteArray::remove
                // does.
                switch (random.below(4)) {
                case 0: bytes[at] = char(random.below(256)); break;
                case 1: bytes[at] = char(bytes[at] ^ (1 << random.below(8))); break;
                case 2: bytes.remove(at, 1 + random.below(16)); break;
                default: bytes.insert(at, QByteArray(1 + random.below(16), char(random.below(256)))); break;
                }
            }
            // The rounds share one path; truncating keeps the tail of a longer earlier picture out
            // of a shorter one.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            const twofactor::QrReading reading = twofactor::readQrCodes(path);
            // Damage may leave the picture readable, so success is accepted without comparing the
            // texts; a refusal must say why.
            QVERIFY(reading.ok || !reading.refusal.in(1).isEmpty());
        }
    }
};

QTEST_MAIN(TestQrImage)
#include "tst_qrimage.moc"
