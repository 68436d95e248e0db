/*
 * Checks the key agreement, key derivation, message sealing and pairing code shared by ktn and the
 * browser. The chain runs from an X25519 secret and the other side's public key to a pair key,
 * from there with a session value to a session key, and with that key to sealed messages bound to
 * direction, number and pair id. Published vectors and a fixture file fix the exact bytes; the
 * other tests change or shorten one input and expect an empty or missing result. The sealing
 * refusals start from the constants kSessionKey and kPairId.
 */
#include "crypto/PairChannel.h"

#include "support/KeyBytes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using testsupport::bytesOf;
using testsupport::guarded;

// QByteArray::fromHex() skips characters that are not hex digits, so a mistyped vector comes out
// shorter or shifted instead of raising an error.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Lets the tests pass and compare plain byte arrays: the input key is handed over as pointer and
// size, and the result is taken out with bytesOf(). A refused length shows as an empty array.
QByteArray hkdf(const QByteArray& salt, const QByteArray& ikm, const QByteArray& info, std::size_t length)
{
    return bytesOf(crypto::hkdfSha256(salt, reinterpret_cast<const unsigned char*>(ikm.constData()),
                                      static_cast<std::size_t>(ikm.size()), info, length));
}

// Both ends are included, so range(0x00, 0x0c) gives 13 bytes. The counter is an int because an
// unsigned char would wrap after 0xff and the loop up to 0xff would never end.
QByteArray range(int from, int to)
{
    QByteArray out;
    for (int b = from; b <= to; ++b)
        out.append(static_cast<char>(b));
    return out;
}

// The fixed keys and seal the refusals start from.
const QByteArray kSessionKey = hex("b5efd403a9a98fc1c2de9908400cf957a5c4d5fce9880dbcfa9591d2ad3762da");
const QString kPairId = QStringLiteral("3f2a9c0d5e7b41a8b6c4d2e0f1a3b5c7");

} // namespace

class TestPairChannel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first, and a skip here skips every test of the class, including those that
    // need no AES.
    void initTestCase()
    {
        if (!crypto::aeadAvailable())
            QSKIP("this processor has no AES instructions, so libsodium has no AES-256-GCM");
    }

    // RFC 7748, section 6.1: each side's public key, and the pair's key over their shared secret.
    void x25519()
    {
        const QByteArray alice = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
        const QByteArray alicePublic = hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
        const QByteArray bob = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
        const QByteArray bobPublic = hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
        const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
        QCOMPARE(crypto::publicKeyOf(guarded(alice)).toHex(), alicePublic.toHex());
        QCOMPARE(crypto::publicKeyOf(guarded(bob)).toHex(), bobPublic.toHex());

        // Alice as ktn, Bob as the browser: both ends reach the same key, bound to both publics.
        const QByteArray expected = hkdf("ktn browser pair 1", shared, bobPublic + alicePublic, 32);
        // ktn passes its own public key along, while browserPairKey() gets only the secret and the
        // other side's key. Both must still put the browser's public key before ktn's in the
        // derivation's info; the other order would give a different pair key.
        const std::optional<crypto::GuardedBytes> asKtn = crypto::pairKey(guarded(alice), bobPublic, alicePublic);
        const std::optional<crypto::GuardedBytes> asBrowser = crypto::browserPairKey(guarded(bob), alicePublic);
        // Both calls can refuse and return nothing, so this has to come before the values are
        // taken out.
        QVERIFY(asKtn && asBrowser);
        // Compared as hex so that a failure prints readable text.
        QCOMPARE(bytesOf(*asKtn).toHex(), expected.toHex());
        QCOMPARE(bytesOf(*asBrowser).toHex(), expected.toHex());
    }

    void freshKeysAreTheirOwn()
    {
        const crypto::PairKeys a = crypto::newPairKeys();
        const crypto::PairKeys b = crypto::newPairKeys();
        QCOMPARE(a.secret.size(), std::size_t(32));
        // The public half must be the one that belongs to the secret, not merely some 32 bytes.
        QCOMPARE(a.publicKey, crypto::publicKeyOf(a.secret));
        QVERIFY(a.publicKey != b.publicKey);
        QCOMPARE(crypto::randomBytes(16).size(), 16);
        // Two equal draws of 32 random bytes are too unlikely to ever disturb this test.
        QVERIFY(crypto::randomBytes(32) != crypto::randomBytes(32));
    }

    // RFC 5869, appendix A, test cases 1 to 3.
    void hkdfSha256_data()
    {
        QTest::addColumn<QByteArray>("ikm");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("okm");
        QTest::newRow("basic")
            << QByteArray(22, '\x0b') << range(0x00, 0x0c) << range(0xf0, 0xf9) << 42
            << hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b8871858"
                   "65");
        // 82 bytes take three SHA-256 blocks, 32 + 32 + 18, so this row covers the chaining of
        // blocks and the cut of the last one.
        QTest::newRow("longer inputs") << range(0x00, 0x4f) << range(0x60, 0xaf) << range(0xb0, 0xff) << 82
                                       << hex("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99"
                                              "cac7827271cb41c65e590e09da3275"
                                              "600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87");
        // Empty salt and info are valid input and must not be refused as missing.
        QTest::newRow("no salt, no info")
            << QByteArray(22, '\x0b') << QByteArray() << QByteArray() << 42
            << hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395"
                   "faa4b61a96c8");
    }
    void hkdfSha256()
    {
        QFETCH(QByteArray, ikm);
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, info);
        QFETCH(int, length);
        QFETCH(QByteArray, okm);
        QCOMPARE(hkdf(salt, ikm, info, static_cast<std::size_t>(length)).toHex(), okm.toHex());
    }

    void hkdfRefusesLengthsOutOfBounds()
    {
        // HKDF numbers its 32-byte blocks with a single byte, so 255 * 32 = 8160 bytes is the most
        // it can give. 8161 is refused, 8160 must work, and a length of 0 is refused as well.
        QVERIFY(hkdf("s", "ikm", "i", 0).isEmpty());
        QVERIFY(hkdf("s", "ikm", "i", 32 * 255 + 1).isEmpty());
        QCOMPARE(hkdf("s", "ikm", "i", 32 * 255).size(), 32 * 255);
    }

    // The file the extension's tests read too, computed there by the browser's WebCrypto: every step
    // from the fixed secrets and nonces must come out the same here.
    void sameAsTheExtension()
    {
        // KTN_BROWSER_FIXTURES must be defined by the build as a string literal, since it is
        // joined to the file name at compile time.
        QFile file(QString::fromUtf8(KTN_BROWSER_FIXTURES "/pair-channel-vectors.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject v = QJsonDocument::fromJson(file.readAll()).object();
        // A name missing from the file gives empty bytes and no error of its own; it shows only in
        // the comparison that uses it.
        const auto field = [&v](const char* name) { return QByteArray::fromHex(v.value(name).toString().toLatin1()); };
        const QString pairId = v.value("pairId").toString();

        const crypto::GuardedBytes browserSecret = guarded(field("browserSecret"));
        const crypto::GuardedBytes ktnSecret = guarded(field("ktnSecret"));
        QCOMPARE(crypto::publicKeyOf(browserSecret).toHex(), field("browserPublic").toHex());
        QCOMPARE(crypto::publicKeyOf(ktnSecret).toHex(), field("ktnPublic").toHex());
        const std::optional<crypto::GuardedBytes> pairKey =
            crypto::pairKey(ktnSecret, field("browserPublic"), field("ktnPublic"));
        QVERIFY(pairKey);
        QCOMPARE(bytesOf(*pairKey).toHex(), field("pairKey").toHex());
        // The session key comes from the pair key and the session's own bytes, so one pairing
        // gives a different key for each session value.
        const crypto::GuardedBytes sessionKey = crypto::sessionKey(*pairKey, field("session"));
        QCOMPARE(bytesOf(sessionKey).toHex(), field("sessionKey").toHex());

        // Both directions are sealed under the same session key, and AES-GCM must not meet one
        // nonce twice under one key. That is why messageNonce() takes the direction along with the
        // number.
        for (const auto& [name, direction] : {std::pair{"fromBrowser", crypto::Direction::FromBrowser},
                                              std::pair{"fromKtn", crypto::Direction::FromKtn}}) {
            const QJsonObject m = v.value(name).toObject();
            const quint64 number = static_cast<quint64>(m.value("number").toInteger());
            const QByteArray clear = m.value("clear").toString().toUtf8();
            const QByteArray sealed = QByteArray::fromHex(m.value("sealed").toString().toLatin1());
            // The nonce is compared with the file's text as it stands, so the file must hold it in
            // lower-case hex, as toHex() writes it. The sealed bytes are decoded first and may use
            // either case.
            QCOMPARE(crypto::messageNonce(direction, number).toHex(), m.value("nonce").toString().toLatin1());
            QCOMPARE(crypto::sealMessage(sessionKey, direction, number, pairId, clear).toHex(), sealed.toHex());
            // If the message is refused, "none" takes its place and the comparison fails, without
            // reading an empty optional.
            QCOMPARE(crypto::openMessage(sessionKey, direction, number, pairId, sealed).value_or("none"), clear);
        }
        // The commitment is made from ktn's public key and the nonce alone; the code below takes
        // in the browser's public key as well.
        QCOMPARE(crypto::pairCommitment(field("ktnPublic"), field("pairNonce")).toHex(), field("commitment").toHex());
        QCOMPARE(crypto::pairCode(field("ktnPublic"), field("browserPublic"), field("pairNonce")),
                 v.value("code").toString());
    }

    // The browser's message of the file above, opened with one input changed.
    void sealRefused_data()
    {
        // 38 bytes: 22 of encrypted text followed by the 16-byte tag.
        const QByteArray sealed = hex("fa1e692b8bfdff90828f18f2f7eed4f52f2df45f4787e5ce6960252261b906f51f1dd4f6b775");
        QByteArray tampered = sealed;
        // Byte 3 lies in the encrypted text, while the last byte, changed below, lies in the tag.
        // One flipped bit in either must be enough for a refusal.
        tampered[3] = static_cast<char>(tampered[3] ^ 0x01);
        QByteArray tamperedTag = sealed;
        tamperedTag[sealed.size() - 1] = static_cast<char>(tamperedTag[sealed.size() - 1] ^ 0x80);

        QTest::addColumn<QByteArray>("key");
        // The direction travels through the table as an int and is cast back in sealRefused().
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("pairId");
        QTest::addColumn<QByteArray>("sealed");
        QTest::addColumn<bool>("opens");
        const int fromBrowser = int(crypto::Direction::FromBrowser);
        const int fromKtn = int(crypto::Direction::FromKtn);
        // The unchanged message has to open; otherwise the refusals below would prove nothing, as
        // a wrong key or text would refuse them all.
        QTest::newRow("as sealed") << kSessionKey << fromBrowser << 1 << kPairId << sealed << true;
        QTest::newRow("a byte changed") << kSessionKey << fromBrowser << 1 << kPairId << tampered << false;
        QTest::newRow("the tag changed") << kSessionKey << fromBrowser << 1 << kPairId << tamperedTag << false;
        QTest::newRow("cut short") << kSessionKey << fromBrowser << 1 << kPairId << sealed.left(sealed.size() - 1)
                                   << false;
        // 15 bytes cannot even hold the tag, so the length must be checked before 16 is taken off
        // it.
        QTest::newRow("shorter than a tag") << kSessionKey << fromBrowser << 1 << kPairId << sealed.left(15) << false;
        QTest::newRow("another number") << kSessionKey << fromBrowser << 2 << kPairId << sealed << false;
        QTest::newRow("the other direction") << kSessionKey << fromKtn << 1 << kPairId << sealed << false;
        // Only the last digit of the pair id differs. The id is no part of messageNonce()'s input,
        // so the seal itself has to cover it.
        QTest::newRow("another pair") << kSessionKey << fromBrowser << 1
                                      << QStringLiteral("3f2a9c0d5e7b41a8b6c4d2e0f1a3b5c8") << sealed << false;
        QByteArray otherKey = kSessionKey;
        // The key's first byte is b5, so setting it to 0 really changes the key.
        otherKey[0] = 0;
        QTest::newRow("another key") << otherKey << fromBrowser << 1 << kPairId << sealed << false;
        QTest::newRow("a key too short") << kSessionKey.left(31) << fromBrowser << 1 << kPairId << sealed << false;
    }
    void sealRefused()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, direction);
        QFETCH(int, number);
        QFETCH(QString, pairId);
        QFETCH(QByteArray, sealed);
        QFETCH(bool, opens);
        const std::optional<QByteArray> clear =
            crypto::openMessage(guarded(key), crypto::Direction(direction), quint64(number), pairId, sealed);
        // Checked before the text is read, so a message that wrongly fails to open ends the test
        // here.
        QCOMPARE(clear.has_value(), opens);
        if (opens)
            QCOMPARE(*clear, QByteArray(R"({"id":1,"op":"status"})"));
    }

    void emptyMessageSealsToItsTag()
    {
        const crypto::GuardedBytes key = guarded(kSessionKey);
        const QByteArray sealed = crypto::sealMessage(key, crypto::Direction::FromKtn, 1, kPairId, {});
        // GCM adds no padding: no text leaves just the 16-byte tag.
        QCOMPARE(sealed.size(), 16);
        // An empty message that opens is a value holding no bytes, which is not the same as a
        // refusal; "none" keeps the two apart.
        QCOMPARE(crypto::openMessage(key, crypto::Direction::FromKtn, 1, kPairId, sealed).value_or("none"),
                 QByteArray());
        // A key of the wrong size gives an empty result. A real seal has at least its 16 tag
        // bytes, so empty can only mean refused.
        QVERIFY(
            crypto::sealMessage(guarded(kSessionKey.left(16)), crypto::Direction::FromKtn, 1, kPairId, "x").isEmpty());
    }

    // Public keys whose exchange gives all zeroes (of small order, RFC 7748 section 7), and one of a
    // wrong length: no pair key, whatever the secret.
    void smallOrderKeyRefused_data()
    {
        QTest::addColumn<QByteArray>("browserPublic");
        QTest::newRow("zero") << hex("0000000000000000000000000000000000000000000000000000000000000000");
        QTest::newRow("one") << hex("0100000000000000000000000000000000000000000000000000000000000000");
        QTest::newRow("order 8") << hex("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800");
        QTest::newRow("order 8, other") << hex("5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157");
        QTest::newRow("p - 1") << hex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
        // The bytes are little-endian, so p = 2^255 - 19 starts with ed. Modulo p, this row and
        // the next are 0 and 1 again in other bytes, which a comparison with the plain zero and
        // one above would miss.
        QTest::newRow("p") << hex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
        QTest::newRow("p + 1") << hex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
        // The first test's alicePublic without its last byte: only the length is wrong.
        QTest::newRow("31 bytes") << hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e");
    }
    void smallOrderKeyRefused()
    {
        QFETCH(QByteArray, browserPublic);
        const crypto::PairKeys own = crypto::newPairKeys();
        // Both ends must refuse, as each computes the exchange through its own function.
        QVERIFY(!crypto::pairKey(own.secret, browserPublic, own.publicKey));
        QVERIFY(!crypto::browserPairKey(own.secret, browserPublic));
    }

    void sessionKeyNeedsItsSizes()
    {
        const crypto::GuardedBytes pair = guarded(kSessionKey);
        // The session value must have 16 bytes and the pair key 32; one byte less in either gives
        // an empty key.
        QVERIFY(crypto::sessionKey(pair, QByteArray(15, 'x')).isEmpty());
        QVERIFY(crypto::sessionKey(guarded(kSessionKey.left(31)), QByteArray(16, 'x')).isEmpty());
        // Same pair key, different session values: the keys must differ.
        QVERIFY(bytesOf(crypto::sessionKey(pair, QByteArray(16, 'x'))) !=
                bytesOf(crypto::sessionKey(pair, QByteArray(16, 'y'))));
    }

    void pairCode_data()
    {
        QTest::addColumn<QByteArray>("ktnPublic");
        QTest::addColumn<QByteArray>("browserPublic");
        QTest::addColumn<QByteArray>("nonce");
        // The code is text, not a number, so that its leading zeroes count.
        QTest::addColumn<QString>("code");
        const QByteArray ktn = hex("a60c99fbb1b6e13456e62b92e2ff3928cbdcbbb2ff8f349a2d27489f8fc34774");
        const QByteArray browser = hex("35141890cfc513e30b7876e2b7784afd6a874b668d260942b00483a18f88bf3b");
        const QByteArray nonce = hex("a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
        QTest::newRow("as paired") << ktn << browser << nonce << "823258";
        // A host that swaps the keys makes each end see another code.
        QTest::newRow("keys swapped") << browser << ktn << nonce << "460856";
        // This nonce gives a code whose value is 542; it must still be shown with all six digits.
        QTest::newRow("leading zeroes kept")
            << ktn << browser << hex("d603000000000000000000000000000000000000000000000000000000000000") << "000542";
    }
    void pairCode()
    {
        QFETCH(QByteArray, ktnPublic);
        QFETCH(QByteArray, browserPublic);
        QFETCH(QByteArray, nonce);
        QFETCH(QString, code);
        QCOMPARE(crypto::pairCode(ktnPublic, browserPublic, nonce), code);
    }
};

QTEST_GUILESS_MAIN(TestPairChannel)
#include "tst_pairchannel.moc"
