#include "crypto/Secrets.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <sodium.h>

class TestSecrets : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void hashVerifiesOnlyTheSamePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << "rahasia123"
                              << "rahasia123" << true;
        QTest::newRow("case differs") << "rahasia123"
                                      << "Rahasia123" << false;
        QTest::newRow("trailing blank") << "rahasia123"
                                        << "rahasia123 " << false;
        QTest::newRow("empty typed") << "rahasia123"
                                     << "" << false;
        QTest::newRow("unicode") << QString::fromUtf8("kata sandi ✓ é") << QString::fromUtf8("kata sandi ✓ é") << true;
    }
    void hashVerifiesOnlyTheSamePassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        const QString stored = crypto::hashPassword(password);
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(!stored.contains(password));
        QCOMPARE(crypto::verifyPassword(stored, typed), match);
    }

    void sameInputGivesDifferentHashes() { QVERIFY(crypto::hashPassword("abc") != crypto::hashPassword("abc")); }

    void malformedStoredHashNeverMatches_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("clear text") << "abc";
        QTest::newRow("truncated") << crypto::hashPassword("abc").left(30);
        QTest::newRow("garbage") << QString(300, 'x');
    }
    void malformedStoredHashNeverMatches()
    {
        QFETCH(QString, stored);
        QVERIFY(!crypto::verifyPassword(stored, "abc"));
        QVERIFY(!crypto::verifyPassword(stored, stored));
    }

    void recordKeyIsStableAndEqualsNothingStored()
    {
        const QString stored = crypto::hashPassword("pw");
        const crypto::RecordKey a = crypto::RecordKey::derive("pw", stored);
        const crypto::RecordKey b = crypto::RecordKey::derive("pw", stored);
        const crypto::RecordKey other = crypto::RecordKey::derive("pw2", stored);
        QVERIFY(a.isValid() && b.isValid() && other.isValid());
        const QByteArray ka(reinterpret_cast<const char*>(a.data()), crypto::RecordKey::kSize);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.data()), crypto::RecordKey::kSize), ka);
        QVERIFY(QByteArray(reinterpret_cast<const char*>(other.data()), crypto::RecordKey::kSize) != ka);

        // Neither the key nor any 16-byte piece of it appears in the stored hash, raw or encoded.
        const QStringList parts = stored.split('$');
        const QByteArray salt = crypto::saltOfHash(stored);
        const QByteArray hash = QByteArray::fromBase64(parts.last().toLatin1(), QByteArray::OmitTrailingEquals);
        QVERIFY(!salt.isEmpty());
        for (const QByteArray& storedBytes : {salt, hash, stored.toLatin1()})
            QVERIFY(!storedBytes.contains(ka.left(16)) && !ka.contains(storedBytes.left(16)));
        QVERIFY(!stored.contains(QString::fromLatin1(ka.toBase64(QByteArray::OmitTrailingEquals))));
    }

    void recordKeyFollowsTheCostOfItsHash()
    {
        const QString stored = crypto::hashPassword("pw"); // made at the (test) cost of the day
        const crypto::RecordKey before = crypto::RecordKey::derive("pw", stored);
        const auto cost = crypto::costOfHash(stored);
        QVERIFY(cost);
        QCOMPARE(cost->opslimit, crypto::currentCost().opslimit);
        QCOMPARE(cost->memlimit, crypto::currentCost().memlimit);
        QString tampered = stored;
        tampered.replace(QRegularExpression("t=\\d+"), "t=0");
        QVERIFY(!crypto::RecordKey::derive("pw", tampered).isValid());
        QVERIFY(!crypto::costOfHash("$argon2id$v=19$m=x,t=1,p=1$c2FsdHNhbHQ$aGFzaA").has_value());
        QVERIFY(before.isValid());
    }

    // The costs a stored record may name, checked before anything is derived: from the program's
    // own up to the ceiling. An edited record of 2 GiB cost 11.6 s and 2.1 GB per attempt, and one
    // of 4294967295 passes hours; one below the program's cost may have been weakened to be
    // attacked. Nothing derives here, so a broken bound fails at once.
    void storedCostsAreHeldBetweenTheFloorAndTheCeiling_data()
    {
        QTest::addColumn<QString>("cost");       // as a stored record writes it
        QTest::addColumn<bool>("dearerProgram"); // the program's own cost raised to 16 KiB, 2 passes
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the program's own") << "m=8,t=1,p=1" << false << true;
        QTest::newRow("the ceiling") << "m=1048576,t=32,p=1" << false << true;
        QTest::newRow("1 KiB past the memory ceiling") << "m=1048577,t=1,p=1" << false << false;
        QTest::newRow("2 GiB") << "m=2097152,t=3,p=1" << false << false;
        QTest::newRow("one pass past the ceiling") << "m=8,t=33,p=1" << false << false;
        QTest::newRow("4294967295 passes") << "m=65536,t=4294967295,p=1" << false << false;
        QTest::newRow("the raised cost") << "m=16,t=2,p=1" << true << true;
        QTest::newRow("less memory than the raised cost") << "m=8,t=2,p=1" << true << false;
        QTest::newRow("fewer passes than the raised cost") << "m=16,t=1,p=1" << true << false;
        QTest::newRow("no cost named") << "p=1" << false << false;
    }
    void storedCostsAreHeldBetweenTheFloorAndTheCeiling()
    {
        QFETCH(QString, cost);
        QFETCH(bool, dearerProgram);
        QFETCH(bool, accepted);
        if (dearerProgram)
            crypto::useTestCost({2, 16 * 1024});
        // A libsodium hash string and a key verifier read their cost alike.
        for (const char* form : {"$argon2id$v=19$%1$gFc1a8yj9wUDgiJ9FQ6jQw$0rkmkMfGH5CmtTiRpCYF19y",
                                 "$ktn-argon2id-key$v=19$%1$DMmsNe6/qvnu3VB/BbaChA$xjpKjr3yWY2q4uzLkw4xl5u0"})
            QCOMPARE(crypto::hasAcceptedCost(QString::fromLatin1(form).arg(cost)), accepted);
    }

    // The whole road from a login password to an open secret is pinned: a stored hash and a
    // secret written by this version must open in every later one. A change of any step of the
    // derivation (its context, the salt taken from the hash, the cost read from it) would make
    // every stored secret of every user unreadable after an upgrade.
    void recordKeyDerivationIsPinned_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("clear");
        QTest::newRow("the account's password")
            << QString::fromUtf8("kata-sandi Ω 1") << QString::fromUtf8("jawaban ✓ rahasia");
        QTest::newRow("another password") << QString::fromUtf8("kata-sandi Ω 2") << QString();
    }
    void recordKeyDerivationIsPinned()
    {
        QFETCH(QString, password);
        QFETCH(QString, clear);
        const QString storedHash = QStringLiteral(
            "$argon2id$v=19$m=8,t=1,p=1$gFc1a8yj9wUDgiJ9FQ6jQw$0rkmkMfGH5CmtTiRpCYF19y/K705X922Qyqhxd0dgms");
        const QString storedSecret =
            QStringLiteral("enc1:+UJfghAfRRhPQzeY0q+a/gK39fposjRjPsJoDcY9xRylTOH1cfs4bgQx8O8fWMPUxVhDFM87R8OHCI8=");
        const crypto::RecordKey key = crypto::RecordKey::derive(password, storedHash);
        QVERIFY(key.isValid());
        QCOMPARE(crypto::decryptField(key, "tbElectronicMail", "Jawaban_Pertanyaan", storedSecret), clear);
    }

    void recordKeyNeedsASaltedHash()
    {
        QVERIFY(!crypto::RecordKey::derive("pw", "not a hash").isValid());
        QVERIFY(!crypto::RecordKey::derive("pw", "").isValid());
    }

    void clearedKeyIsGone()
    {
        crypto::RecordKey k = crypto::RecordKey::derive("pw", crypto::hashPassword("pw"));
        QVERIFY(k.isValid());
        crypto::RecordKey moved = std::move(k);
        QVERIFY(!k.isValid());
        moved.clear();
        QVERIFY(!moved.isValid());
        QCOMPARE(crypto::encryptField(moved, "tbFTP", "Password", "x"), QString());
    }

    void fieldRoundTripAndBinding_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("plain") << "s3cr3t";
        QTest::newRow("empty") << "";
        QTest::newRow("unicode") << QString::fromUtf8("sandi-Ωé✓");
        QTest::newRow("254 chars") << QString(254, 'k');
        QTest::newRow("254 three-byte chars") << QString(254, QChar(0x20AC)); // 762 UTF-8 bytes
        QTest::newRow("byte-order mark alone") << QStringLiteral(u"\uFEFF");
        QTest::newRow("byte-order mark first") << QStringLiteral(u"\uFEFFabc");
    }
    void fieldRoundTripAndBinding()
    {
        QFETCH(QString, clear);
        const crypto::RecordKey key = crypto::RecordKey::fromBytes(QByteArray(32, 'K'));
        const crypto::RecordKey otherKey = crypto::RecordKey::fromBytes(QByteArray(32, 'L'));
        const QString stored = crypto::encryptField(key, "tbFTP", "Password", clear);
        QVERIFY(crypto::looksEncrypted(stored));
        QCOMPARE(stored.size(), crypto::sealedFieldLength(clear.toUtf8().size()));
        if (!clear.isEmpty())
            QVERIFY(!stored.contains(clear));
        QCOMPARE(crypto::decryptField(key, "tbFTP", "Password", stored), clear);
        QVERIFY(crypto::encryptField(key, "tbFTP", "Password", clear) != stored); // fresh nonce each time
        // Bound to its key and its place: another key, table or column opens nothing.
        QCOMPARE(crypto::decryptField(otherKey, "tbFTP", "Password", stored), QString());
        QCOMPARE(crypto::decryptField(key, "tbBlogging", "Password", stored), QString());
        QCOMPARE(crypto::decryptField(key, "tbFTP", "Keterangan", stored), QString());
    }

    // The stored form of a secret is pinned: a value that this version wrote must open in every
    // later one, or every stored secret would become unreadable.
    void storedFormOpens()
    {
        const crypto::RecordKey key = crypto::RecordKey::fromBytes(QByteArray(32, 'K'));
        const QString stored =
            QStringLiteral("enc1:W/0jtaQ2vqtGVGykr+SfOImTkrTB/hqQBl9Fo4m0/wPavpXXNycOvltJVlkqdE3gfotgRKRUXw==");
        QCOMPARE(crypto::decryptField(key, "tbFTP", "Password", stored), QString::fromUtf8("sandi-Ωé✓ 7"));
        QCOMPARE(crypto::decryptField(key, "tbBlogging", "Password", stored), QString());
    }

    void tamperedFieldOpensAsEmpty_data()
    {
        const crypto::RecordKey key = crypto::RecordKey::fromBytes(QByteArray(32, 'K'));
        const QString stored = crypto::encryptField(key, "tbFTP", "Password", "s3cr3t");
        QString flipped = stored;
        flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
        QTest::addColumn<QString>("stored");
        QTest::newRow("flipped byte") << flipped;
        QTest::newRow("truncated") << stored.left(stored.size() - 4);
        QTest::newRow("prefix only") << "enc1:";
        QTest::newRow("bad base64") << "enc1:@@@@";
        QTest::newRow("clear text") << "s3cr3t";
    }
    void tamperedFieldOpensAsEmpty()
    {
        QFETCH(QString, stored);
        const crypto::RecordKey key = crypto::RecordKey::fromBytes(QByteArray(32, 'K'));
        QCOMPARE(crypto::decryptField(key, "tbFTP", "Password", stored), QString());
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
