// platform::DataProtector: "dp1:" + base64(nonce | secretbox) under a per-user key file.

#include "platform/DataProtector.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTest>
#include <functional>
#include <memory>
#include <sys/stat.h>

using platform::DataProtector;
using Damage = std::function<QString(const QString&)>;
Q_DECLARE_METATYPE(Damage)

namespace {
const QString kPrefix = QStringLiteral("dp1:");

// The stored value with one byte of its decoded payload changed.
QString withFlippedByte(const QString& stored, int index)
{
    QByteArray payload = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (index < 0)
        index += int(payload.size());
    payload[index] = char(payload[index] ^ 0x01);
    return kPrefix + QString::fromLatin1(payload.toBase64());
}

mode_t permissionsOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

QString withoutLastByte(const QString& stored)
{
    const QByteArray payload = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    return kPrefix + QString::fromLatin1(payload.chopped(1).toBase64());
}
} // namespace

class TestDataProtector : public QObject {
    Q_OBJECT

private slots:
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void roundTrip_data();
    void roundTrip();
    void sameTextGivesDifferentValues();
    void damagedValueGivesEmpty_data();
    void damagedValueGivesEmpty();
    void valueUnderAnotherKeyGivesEmpty();
    void keyFileIsOwnerOnly();
    void damagedKeyFileIsReplaced();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

void TestDataProtector::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("password") << "rahasia123";
    QTest::newRow("empty") << "";
    QTest::newRow("spaces and symbols") << " p@ss w0rd!\"'\\|= ";
    QTest::newRow("unicode") << QString::fromUtf8("kunci ÄÖÜ ß 日本語 😀");
    QTest::newRow("long") << QString(500, QChar('x'));
}

void TestDataProtector::roundTrip()
{
    QFETCH(QString, text);
    const QString stored = DataProtector::protect(text);
    QVERIFY(stored.startsWith(kPrefix));
    if (!text.isEmpty())
        QVERIFY(!stored.contains(text));
    QCOMPARE(DataProtector::unprotect(stored), text);
}

void TestDataProtector::sameTextGivesDifferentValues()
{
    // A fresh nonce each time: equal passwords must not show as equal values.
    const QString a = DataProtector::protect("rahasia");
    const QString b = DataProtector::protect("rahasia");
    QVERIFY(a != b);
    QCOMPARE(DataProtector::unprotect(a), QString("rahasia"));
    QCOMPARE(DataProtector::unprotect(b), QString("rahasia"));
}

void TestDataProtector::damagedValueGivesEmpty_data()
{
    // Each row damages a value freshly protected under the test's own key.
    QTest::addColumn<Damage>("damage");
    QTest::newRow("nonce byte flipped") << Damage([](const QString& v) { return withFlippedByte(v, 0); });
    QTest::newRow("tag byte flipped") << Damage([](const QString& v) { return withFlippedByte(v, 30); });
    QTest::newRow("last byte flipped") << Damage([](const QString& v) { return withFlippedByte(v, -1); });
    QTest::newRow("last payload byte cut off") << Damage([](const QString& v) { return withoutLastByte(v); });
    QTest::newRow("last four characters cut off") << Damage([](const QString& v) { return v.chopped(4); });
    QTest::newRow("truncated by half") << Damage([](const QString& v) { return v.left(v.size() / 2); });
    QTest::newRow("prefix only") << Damage([](const QString&) { return kPrefix; });
    QTest::newRow("not base64") << Damage([](const QString&) { return kPrefix + "%%%%not*base64%%%%"; });
    QTest::newRow("no prefix") << Damage([](const QString& v) { return v.mid(kPrefix.size()); });
    QTest::newRow("other prefix") << Damage([](const QString& v) { return "dp2:" + v.mid(kPrefix.size()); });
    QTest::newRow("upper-case prefix") << Damage([](const QString& v) { return "DP1:" + v.mid(kPrefix.size()); });
    QTest::newRow("clear text") << Damage([](const QString&) { return QString("rahasia123"); });
    QTest::newRow("empty") << Damage([](const QString&) { return QString(); });
    QTest::newRow("non-Latin text") << Damage([](const QString&) { return QString::fromUtf8("dp1:日本語"); });
}

void TestDataProtector::damagedValueGivesEmpty()
{
    QFETCH(Damage, damage);
    const QString stored = DataProtector::protect("rahasia123");
    QCOMPARE(DataProtector::unprotect(stored), QString("rahasia123"));
    QCOMPARE(DataProtector::unprotect(damage(stored)), QString());
}

void TestDataProtector::valueUnderAnotherKeyGivesEmpty()
{
    const QString stored = DataProtector::protect("rahasia123");
    QVERIFY(QFile::remove(DataProtector::keyFilePath()));

    // No key at all: nothing can be opened, and unprotect makes no key.
    QCOMPARE(DataProtector::unprotect(stored), QString());
    QVERIFY(!QFile::exists(DataProtector::keyFilePath()));

    // A new key protects new values, but the old value stays closed.
    const QString fresh = DataProtector::protect("baru");
    QCOMPARE(DataProtector::unprotect(fresh), QString("baru"));
    QCOMPARE(DataProtector::unprotect(stored), QString());
}

void TestDataProtector::keyFileIsOwnerOnly()
{
    QVERIFY(!QFile::exists(DataProtector::keyFilePath()));
    DataProtector::protect("rahasia");
    QCOMPARE(DataProtector::keyFilePath(), env_->configFolder() + "/protect.key");

    QCOMPARE(permissionsOf(DataProtector::keyFilePath()), mode_t(0600));
    QCOMPARE(QFile(DataProtector::keyFilePath()).size(), qint64(32));
}

void TestDataProtector::damagedKeyFileIsReplaced()
{
    const QString stored = DataProtector::protect("lama");
    QFile key(DataProtector::keyFilePath());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    key.close();
    QVERIFY(key.setPermissions(key.permissions() | QFile::ReadOther));

    QCOMPARE(DataProtector::unprotect(stored), QString());
    const QString fresh = DataProtector::protect("baru");
    QVERIFY(fresh.startsWith(kPrefix));
    QCOMPARE(DataProtector::unprotect(fresh), QString("baru"));
    QCOMPARE(QFile(DataProtector::keyFilePath()).size(), qint64(32));
    QCOMPARE(permissionsOf(DataProtector::keyFilePath()), mode_t(0600));
}

QTEST_GUILESS_MAIN(TestDataProtector)
#include "tst_dataprotector.moc"
