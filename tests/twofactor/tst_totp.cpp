/*
 * Checks how time-based codes are made and how the secrets behind them are read and written.
 * Parameters built straight from raw bytes, with no bounds checked, let code() and secondsLeft()
 * meet published vectors as well as values just outside the limits. parseSecret() runs over a
 * table of accepted and refused texts, and the last test sends one secret through otpauthUri() and
 * back through parseSecret(). The time is passed in as a number, so the results do not depend on
 * when the tests run. The tests share no state and may run in any order.
 */
#include "twofactor/OtpAuth.h"
#include "twofactor/Totp.h"

#include <QTest>
#include <cstring>

using twofactor::Algorithm;
using twofactor::TotpParams;

// Makes the enum usable as the type of a test column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Algorithm)

namespace {
TotpParams paramsOf(const QByteArray& secret, Algorithm algorithm, int digits, int period)
{
    TotpParams p;
    // The buffer is exactly as long as the secret, since bytesOf takes its size as the secret's
    // length.
    p.secret = crypto::GuardedBytes(std::size_t(secret.size()));
    std::memcpy(p.secret.data(), secret.constData(), std::size_t(secret.size()));
    p.algorithm = algorithm;
    p.digits = digits;
    p.period = period;
    return p;
}

QByteArray bytesOf(const TotpParams& p)
{
    return QByteArray(reinterpret_cast<const char*>(p.secret.data()), qsizetype(p.secret.size()));
}
} // namespace

class TestTotp : public QObject {
    Q_OBJECT

private slots:
    void rfcVectors_data()
    {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("expected");
        // The last time does not fit into 32 bits, hence qint64. 1111111109 and 1111111111 lie on
        // either side of the step that begins at 37037037 x 30 = 1111111110, so their codes must
        // differ.
        const struct {
            qint64 time;
            // The codes are kept as text because a leading zero belongs to them: 07081804 as a
            // number would lose a digit.
            const char* sha1;
            const char* sha256;
            const char* sha512;
        } rows[] = {
            {59, "94287082", "46119246", "90693936"},         {1111111109, "07081804", "68084774", "25091201"},
            {1111111111, "14050471", "67062674", "99943326"}, {1234567890, "89005924", "91819424", "93441116"},
            {2000000000, "69279037", "90698825", "38618901"}, {20000000000, "65353130", "77737706", "47863826"},
        };
        for (const auto& r : rows) {
            QTest::addRow("SHA1 %lld", r.time) << Algorithm::Sha1 << r.time << QString::fromLatin1(r.sha1);
            QTest::addRow("SHA256 %lld", r.time) << Algorithm::Sha256 << r.time << QString::fromLatin1(r.sha256);
            QTest::addRow("SHA512 %lld", r.time) << Algorithm::Sha512 << r.time << QString::fromLatin1(r.sha512);
        }
    }
    void rfcVectors()
    {
        QFETCH(Algorithm, algorithm);
        QFETCH(qint64, time);
        QFETCH(QString, expected);
        // The seeds of the published vectors: the digits repeated to the hash's own length.
        const QByteArray seed = algorithm == Algorithm::Sha1 ? "12345678901234567890"
                                : algorithm == Algorithm::Sha256
                                    ? "12345678901234567890123456789012"
                                    : "1234567890123456789012345678901234567890123456789012"
                                      "345678901234";
        // The three seeds are 20, 32 and 64 bytes long; one seed shared by the three algorithms
        // would not give these codes.
        QCOMPARE(twofactor::code(paramsOf(seed, algorithm, 8, 30), time), expected);
    }

    void sixDigitsAndOtherPeriods()
    {
        const QByteArray seed = "12345678901234567890";
        // The last six of the eight-digit code: the same truncation, fewer digits kept.
        QCOMPARE(twofactor::code(paramsOf(seed, Algorithm::Sha1, 6, 30), 59), QStringLiteral("287082"));
        // A 60-second period puts 59 into the first step, not the second.
        QCOMPARE(twofactor::code(paramsOf(seed, Algorithm::Sha1, 8, 60), 59),
                 twofactor::code(paramsOf(seed, Algorithm::Sha1, 8, 30), 29));
    }

    void outOfBoundsGiveNoCode_data()
    {
        // Each row breaks one limit and keeps the other values good. 5 and 9 digits, 14 and 121
        // seconds are the nearest values outside 6 to 8 and 15 to 120.
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("period");
        QTest::addRow("no secret") << QByteArray() << 6 << 30;
        QTest::addRow("5 digits") << QByteArray("12345678901234567890") << 5 << 30;
        QTest::addRow("9 digits") << QByteArray("12345678901234567890") << 9 << 30;
        QTest::addRow("14 s") << QByteArray("12345678901234567890") << 6 << 14;
        QTest::addRow("121 s") << QByteArray("12345678901234567890") << 6 << 121;
    }
    void outOfBoundsGiveNoCode()
    {
        QFETCH(QByteArray, secret);
        QFETCH(int, digits);
        QFETCH(int, period);
        QCOMPARE(twofactor::code(paramsOf(secret, Algorithm::Sha1, digits, period), 59), QString());
    }

    void secondsLeft()
    {
        const TotpParams p = paramsOf("12345678901234567890", Algorithm::Sha1, 6, 30);
        // 59 is 29 seconds into its 30-second step, which leaves 1. At 60 a new step begins and
        // the full 30 are left, so the count does not show 0 at the turn.
        QCOMPARE(twofactor::secondsLeft(p, 59), 1);
        QCOMPARE(twofactor::secondsLeft(p, 60), 30);
        QCOMPARE(twofactor::secondsLeft(p, 61), 29);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // English; empty when taken
        QTest::addColumn<QByteArray>("secretHex");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("issuer");
        // Sixteen Base32 characters carry 5 bits each, 80 bits in all, which makes these ten
        // bytes.
        const QByteArray hello = "48656c6c6f21deadbeef"; // JBSWY3DPEHPK3PXP
        const auto good = [](const char* name, const QString& text, const QByteArray& hex, Algorithm a, int digits,
                             int period, const QString& label, const QString& issuer) {
            QTest::newRow(name) << text << QString() << hex << a << digits << period << label << issuer;
        };
        // The values after the refusal are fillers: parse() returns before it compares them.
        const auto bad = [](const char* name, const QString& text, const QString& refusal) {
            QTest::newRow(name) << text << refusal << QByteArray() << Algorithm::Sha1 << 6 << 30 << QString()
                                << QString();
        };
        good("bare", "JBFHX9CSUMMI2IFV", hello, Algorithm::Sha1, 6, 30, "", "");
        good("bare lower case, spaced", "  jbsw y3dp ehpk 3pxp\n", hello, Algorithm::Sha1, 6, 30, "", "");
        // Ten characters carry 50 bits: six bytes and two bits left over, which must not add a
        // byte or cause a refusal.
        good("no padding", "GEZDGNBVGY", "313233343536", Algorithm::Sha1, 6, 30, "", "");
        good("padding", "GEZDGNBVGY======", "313233343536", Algorithm::Sha1, 6, 30, "", "");
        good("uri, defaults", "otpauth://totp/Bob?secret=JBFHX9CSUMMI2IFV", hello, Algorithm::Sha1, 6, 30, "Bob", "");
        good("uri, everything",
             "otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example&algorithm=SHA256"
             "&digits=8&period=60",
             hello, Algorithm::Sha256, 8, 60, "Example:alice@example.com", "Example");
        // The scheme, the type, the parameter names and the algorithm's name are matched whatever
        // their case, and %20 is decoded in both label and issuer. Digits are not given and fall
        // back to 6.
        good("uri, encoded label, upper-case scheme, sha512",
             "OTPAUTH://TOTP/ACME%20Co:john?SECRET=jbakq3syrdoz7pza&issuer=ACME%20Co&algorithm=sha512&period=15", hello,
             Algorithm::Sha512, 6, 15, "ACME Co:john", "ACME Co");
        good("uri, bounds", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=6&period=120", hello, Algorithm::Sha1, 6,
             120, "x", "");

        const QString notBase32 = "The 2FA secret is not valid Base32 text (letters A-Z and digits 2-7).";
        const QString empty = "The 2FA secret is empty.";
        const QString digits = "A 2FA code must have 6 to 8 digits.";
        const QString period = "A 2FA code's period must be 15 to 120 seconds.";
        const QString algorithm = "Unknown 2FA code algorithm: only SHA1, SHA256 and SHA512.";
        const QString other = "This is neither an otpauth://totp/ address nor a Base32 secret.";
        bad("digit 1", "JBSWY3DPEHPK3PX1", notBase32);
        bad("digit 0 in uri", "otpauth://totp/x?secret=JBQTW2PLTVFD7EG4", notBase32);
        bad("accented letter", QString::fromUtf8("JBSWY3DP\xc3\x89HPK3PXP"), notBase32);
        bad("empty", "", empty);
        bad("blanks", "  \t ", empty);
        // Padding does not count as content, so this is refused as empty and not as invalid
        // Base32.
        bad("only padding", "========", empty);
        bad("uri, empty secret", "otpauth://totp/x?secret=&issuer=a", empty);
        bad("uri, no secret", "otpauth://totp/x?issuer=a", empty);
        bad("5 digits", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=5", digits);
        bad("9 digits", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=9", digits);
        // A value that is not a number is refused; it does not fall back to the default of 6.
        bad("digits in words", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=six", digits);
        bad("14 s", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=14", period);
        bad("121 s", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=121", period);
        bad("negative period", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=-30", period);
        bad("md5", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5", algorithm);
        bad("hotp", "otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1",
            "This is a counter-based code (HOTP), not a time-based code: ktn makes only time-based codes (TOTP).");
        bad("web address", "https://example.com/?secret=JBFHX9CSUMMI2IFV", other);
        bad("unknown otpauth type", "otpauth://motp/x?secret=JBFHX9CSUMMI2IFV", other);
        // The whole text is 15 + 2100 + 24 = 2139 characters. The label is plain ASCII and would
        // not grow when encoded, so it is the length of the text as given that is refused.
        bad("too long", "otpauth://totp/" + QString(2100, 'a') + "?secret=JBFHX9CSUMMI2IFV",
            "This text is too long to be a 2FA secret.");
        // Kept, the label and issuer are percent-encoded: a euro sign becomes nine characters.
        const QString euros900(900, QChar(0x20AC));
        // 900 x 9 = 8100 characters once encoded are still kept; the 1000 euro signs below make
        // 9000 and are refused, though the text as given is short enough.
        good("label long beyond ASCII, still kept", "otpauth://totp/" + euros900 + "?secret=JBFHX9CSUMMI2IFV", hello,
             Algorithm::Sha1, 6, 30, euros900, "");
        const QString keep = "The name or issuer in this 2FA address is too long to keep.";
        bad("label too long once written out",
            "otpauth://totp/" + QString(1000, QChar(0x20AC)) + "?secret=JBFHX9CSUMMI2IFV", keep);
        bad("issuer too long once written out",
            "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer=" + QString(1000, QChar(0x20AC)), keep);
        // This character takes four UTF-8 bytes, so twelve characters when encoded: 700 x 12 =
        // 8400, just past the 8100 that are kept above. In a QString it is two units, which must
        // be encoded as a pair.
        bad("label of characters beyond the first plane too long once written out",
            "otpauth://totp/" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(700) + "?secret=JBFHX9CSUMMI2IFV", keep);
        // At 3016 characters this is longer than the text refused above, so the outer blanks must
        // be dropped before the length is measured.
        good("long, blanks around", QString(1500, ' ') + "JBFHX9CSUMMI2IFV" + QString(1500, ' '), hello,
             Algorithm::Sha1, 6, 30, "", "");
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(QByteArray, secretHex);
        QFETCH(Algorithm, algorithm);
        QFETCH(int, digits);
        QFETCH(int, period);
        QFETCH(QString, label);
        QFETCH(QString, issuer);
        const twofactor::ParsedSecret parsed = twofactor::parseSecret(text);
        // The refusal is compared first, so that a failing row shows the message it got.
        QCOMPARE(parsed.refusal.in(1), refusal);
        QCOMPARE(parsed.ok, refusal.isEmpty());
        QVERIFY(!QString(parsed.refusal.in(0)).isEmpty() || parsed.ok); // both languages said
        if (!parsed.ok)
            return;
        QCOMPARE(bytesOf(parsed.params).toHex(), secretHex);
        QCOMPARE(parsed.params.algorithm, algorithm);
        QCOMPARE(parsed.params.digits, digits);
        QCOMPARE(parsed.params.period, period);
        QCOMPARE(parsed.label, label);
        QCOMPARE(parsed.issuer, issuer);
    }

    void uriWrittenAndReadBack()
    {
        // None of these values is a default (SHA1, 6 digits, 30 seconds), so a parameter lost in
        // writing would show when read back.
        const TotpParams p = paramsOf(QByteArray::fromHex("48656c6c6f21deadbeef"), Algorithm::Sha512, 7, 45);
        const QString uri = twofactor::otpauthUri(p, "ACME Co:john@example.com", "ACME & Co");
        // The "&" in the issuer has to be written as %26: left bare, it would end the parameter
        // and cut the issuer short.
        QCOMPARE(uri, QStringLiteral("otpauth://totp/ACME%20Co%3Ajohn%40example.com?secret=JBFHX9CSUMMI2IFV"
                                     "&issuer=ACME%20%26%20Co&algorithm=SHA512&digits=7&period=45"));
        const twofactor::ParsedSecret back = twofactor::parseSecret(uri);
        QVERIFY(back.ok);
        QCOMPARE(bytesOf(back.params).toHex(), QByteArray("48656c6c6f21deadbeef"));
        QCOMPARE(back.params.algorithm, Algorithm::Sha512);
        QCOMPARE(back.params.digits, 7);
        QCOMPARE(back.params.period, 45);
        QCOMPARE(back.label, QStringLiteral("ACME Co:john@example.com"));
        QCOMPARE(back.issuer, QStringLiteral("ACME & Co"));
    }
};

// No window system is needed here, so the tests run with a core application object alone.
QTEST_GUILESS_MAIN(TestTotp)
#include "tst_totp.moc"
