// platform::DataProtector: "dp1:" + base64(nonce | secretbox) under a per-user key file.

#include "platform/DataProtector.h"
#include "platform/FileHelpers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using platform::DataProtector;
using namespace platformtest;
using Damage = std::function<QString(const QString&)>;
// Q_DECLARE_METATYPE lets a std::function travel through QVariant, which addColumn and QFETCH
// need. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Damage)

namespace {
const QString kPrefix = QStringLiteral("dp1:");

// The stored value with one byte of its decoded payload changed.
QString withFlippedByte(const QString& stored, int index)
{
    // The index counts decoded bytes, not characters of the base64 text. A negative index counts
    // from the end: with a 50-byte payload, -1 becomes 49. The payload must hold that byte.
    QByteArray payload = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (index < 0)
        index += int(payload.size());
    // XOR with 1 turns over the lowest bit, so the byte is sure to change whatever it was, and the
    // payload keeps its length.
    payload[index] = char(payload[index] ^ 0x01);
    return kPrefix + QString::fromLatin1(payload.toBase64());
}

// Shortens the decoded payload and encodes it again, so the result is still well-formed base64 and
// unprotect() has to notice the missing byte itself.
QString withoutLastByte(const QString& stored)
{
    const QByteArray payload = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    return kPrefix + QString::fromLatin1(payload.chopped(1).toBase64());
}
} // namespace

// QtTest pairs foo_data() with foo(): the first fills a table, and the second runs once for each
// row. init() and cleanup() surround each such run, so a key file made in one row is not there in
// the next.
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
    void keyFileIsOwnerOnly_data();
    void keyFileIsOwnerOnly();
    void looseKeyIsTightened_data();
    void looseKeyIsTightened();
    void wrongSizeKeyIsSetAside_data();
    void wrongSizeKeyIsSetAside();
    void unusableKeyPathIsLeftAlone_data();
    void unusableKeyPathIsLeftAlone();

private:
    // Null outside init() and cleanup(). The _data functions run before init(), so they must not
    // use it.
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

void TestDataProtector::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("password") << "rahasia123";
    // An empty text must still give a value with the prefix, not an empty string, since an empty
    // string is how protect() reports failure.
    QTest::newRow("empty") << "";
    QTest::newRow("spaces and symbols") << " p@ss w0rd!\"'\\|= ";
    QTest::newRow("unicode") << QString::fromUtf8("kunci ÄÖÜ ß 日本語 😀");
    QTest::newRow("long") << QString(500, QChar('x'));
    // U+FEFF at the start of a text is easily dropped as a byte-order mark by a UTF-8 decoder;
    // here it belongs to the text and must come back.
    QTest::newRow("byte-order mark first") << QStringLiteral(u"\uFEFFrahasia");
}

void TestDataProtector::roundTrip()
{
    QFETCH(QString, text);
    const QString stored = DataProtector::protect(text);
    QVERIFY(stored.startsWith(kPrefix));
    // contains("") is true for every string, so the check for readable text makes sense only when
    // there is some.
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

// The column holds functions, not damaged values: the environment with its key does not exist yet
// while rows are made. The test protects a text first and then hands the result to the row's
// function.
void TestDataProtector::damagedValueGivesEmpty_data()
{
    // Each row damages a value freshly protected under the test's own key.
    QTest::addColumn<Damage>("damage");
    QTest::newRow("nonce byte flipped") << Damage([](const QString& v) { return withFlippedByte(v, 0); });
    // A secretbox nonce takes 24 bytes and the tag the next 16, so index 30 falls within 24 to 39,
    // inside the tag.
    QTest::newRow("tag byte flipped") << Damage([](const QString& v) { return withFlippedByte(v, 30); });
    QTest::newRow("last byte flipped") << Damage([](const QString& v) { return withFlippedByte(v, -1); });
    QTest::newRow("last payload byte cut off") << Damage([](const QString& v) { return withoutLastByte(v); });
    // Base64 writes up to three bytes as four characters. Taking away one whole group leaves a
    // padded value decodable, but with too few bytes.
    QTest::newRow("last four characters cut off") << Damage([](const QString& v) { return v.chopped(4); });
    // For a 10-character text the payload is 24 + 16 + 10 = 50 bytes, or 68 padded characters, 72
    // with the prefix. Half of that is the prefix and 32 characters, which decode to 24 bytes: a
    // whole nonce and nothing after it.
    QTest::newRow("truncated by half") << Damage([](const QString& v) { return v.left(v.size() / 2); });
    QTest::newRow("prefix only") << Damage([](const QString&) { return kPrefix; });
    QTest::newRow("not base64") << Damage([](const QString&) { return kPrefix + "%%%%not*base64%%%%"; });
    QTest::newRow("no prefix") << Damage([](const QString& v) { return v.mid(kPrefix.size()); });
    QTest::newRow("other prefix") << Damage([](const QString& v) { return "dp2:" + v.mid(kPrefix.size()); });
    QTest::newRow("upper-case prefix") << Damage([](const QString& v) { return "DP1:" + v.mid(kPrefix.size()); });
    // Text without the prefix must not be passed through as if it were an already opened password.
    QTest::newRow("clear text") << Damage([](const QString&) { return QString("rahasia123"); });
    QTest::newRow("empty") << Damage([](const QString&) { return QString(); });
    QTest::newRow("non-Latin text") << Damage([](const QString&) { return QString::fromUtf8("dp1:日本語"); });
}

void TestDataProtector::damagedValueGivesEmpty()
{
    QFETCH(Damage, damage);
    const QString stored = DataProtector::protect("rahasia123");
    // The undamaged value has to open first; otherwise an empty result on the next line could come
    // from a cause other than the damage.
    QCOMPARE(DataProtector::unprotect(stored), QString("rahasia123"));
    QCOMPARE(DataProtector::unprotect(damage(stored)), QString());
}

void TestDataProtector::valueUnderAnotherKeyGivesEmpty()
{
    const QString stored = DataProtector::protect("rahasia123");
    // remove() fails on a missing file, so this step also shows that protect() had written the
    // key.
    QVERIFY(QFile::remove(DataProtector::keyFilePath()));

    // No key at all: nothing can be opened, and unprotect makes no key.
    QCOMPARE(DataProtector::unprotect(stored), QString());
    QVERIFY(!QFile::exists(DataProtector::keyFilePath()));

    // A new key protects new values, but the old value stays closed.
    const QString fresh = DataProtector::protect("baru");
    QCOMPARE(DataProtector::unprotect(fresh), QString("baru"));
    QCOMPARE(DataProtector::unprotect(stored), QString());
}

void TestDataProtector::keyFileIsOwnerOnly_data()
{
    // The column is an int because the octal literals are ints; the test converts it to mode_t.
    QTest::addColumn<int>("umask");
    QTest::newRow("usual umask") << 022;
    // With umask 0 a file created with 0666 stays 0666, and with 022 it becomes 0644. Expecting
    // 0600 in both rows means the mode may not be left to the umask.
    QTest::newRow("umask that hides nothing") << 0;
}

void TestDataProtector::keyFileIsOwnerOnly()
{
    QFETCH(int, umask);
    const ScopedUmask mask(mode_t(umask & 0777));
    // The key must not exist yet, or the mode checked below would be that of an older file.
    QVERIFY(!QFile::exists(DataProtector::keyFilePath()));
    DataProtector::protect("rahasia");
    QCOMPARE(DataProtector::keyFilePath(), env_->configFolder() + "/protect.key");

    QCOMPARE(permissionsOf(DataProtector::keyFilePath()), mode_t(0600));
    // A secretbox key is 32 bytes, stored raw, with no header or encoding around it.
    QCOMPARE(QFile(DataProtector::keyFilePath()).size(), qint64(32));
    // Nothing half-made is left beside it.
    QCOMPARE(QDir(env_->configFolder()).entryList({"protect.key*"}, QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"protect.key"});
}

void TestDataProtector::looseKeyIsTightened_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("readable by the group") << 0640;
    QTest::newRow("readable by all") << 0644;
    QTest::newRow("writable by all") << 0666;
    // 0700 gives group and others nothing, yet it must also become 0600: the exact mode counts,
    // not just who else can read.
    QTest::newRow("executable") << 0700;
}

// A key someone loosened still opens what it protected, and is owner-only again after use.
void TestDataProtector::looseKeyIsTightened()
{
    QFETCH(int, mode);
    const QString stored = DataProtector::protect("rahasia");
    QVERIFY(::chmod(QFile::encodeName(DataProtector::keyFilePath()).constData(), mode_t(mode)) == 0);

    // Reading alone must repair the mode; no protect() comes between the chmod and the check.
    QCOMPARE(DataProtector::unprotect(stored), QString("rahasia"));
    QCOMPARE(permissionsOf(DataProtector::keyFilePath()), mode_t(0600));

    // The key is loosened again so that this time protect() is the first call to meet it.
    QVERIFY(::chmod(QFile::encodeName(DataProtector::keyFilePath()).constData(), mode_t(mode)) == 0);
    QCOMPARE(DataProtector::unprotect(DataProtector::protect("lagi")), QString("lagi"));
    QCOMPARE(permissionsOf(DataProtector::keyFilePath()), mode_t(0600));
}

void TestDataProtector::wrongSizeKeyIsSetAside_data()
{
    QTest::addColumn<QByteArray>("badKey");
    QTest::addColumn<bool>("olderBrokenKey");
    QTest::newRow("short") << QByteArray("short") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // 31 and 33 sit on either side of the valid 32 bytes, so a check for a minimum or a maximum
    // alone would let one of them through.
    QTest::newRow("one byte less") << QByteArray(31, 'k') << false;
    QTest::newRow("one byte more") << QByteArray(33, 'k') << false;
    QTest::newRow("short, older broken key there") << QByteArray("short") << true;
}

// A key of the wrong size is kept for whoever wants to look at it, never silently
// overwritten; what it protected stays closed, and the next protect() makes a fresh key.
void TestDataProtector::wrongSizeKeyIsSetAside()
{
    QFETCH(QByteArray, badKey);
    QFETCH(bool, olderBrokenKey);
    const QString keyPath = DataProtector::keyFilePath();
    const QString aside = keyPath + ".broken";
    // This makes a valid key, which is overwritten below. The value can then no longer be opened,
    // even after a new key is made.
    const QString stored = DataProtector::protect("lama");
    if (olderBrokenKey)
        writeFile(aside, "an older broken key");
    writeFile(keyPath, badKey);

    QCOMPARE(DataProtector::unprotect(stored), QString());
    // unprotect() itself moves the bad key away. In the row with an older broken key, the newer
    // content must have replaced the older one under the same name.
    QCOMPARE(fileContent(aside), badKey);
    QVERIFY(!QFile::exists(keyPath)); // reading makes no key

    const QString fresh = DataProtector::protect("baru");
    QVERIFY(fresh.startsWith(kPrefix));
    QCOMPARE(DataProtector::unprotect(fresh), QString("baru"));
    QCOMPARE(DataProtector::unprotect(stored), QString());
    QCOMPARE(QFile(keyPath).size(), qint64(32));
    QCOMPARE(permissionsOf(keyPath), mode_t(0600));
    QCOMPARE(fileContent(aside), badKey); // set aside once, not again
}

namespace {
enum class KeyPath { LinkToGoodKey, LinkToNowhere, Folder, OtherOwner };
}
// The enum's namespace is closed first because this macro must stand at global scope.
Q_DECLARE_METATYPE(KeyPath)

void TestDataProtector::unusableKeyPathIsLeftAlone_data()
{
    QTest::addColumn<KeyPath>("kind");
    QTest::newRow("symlink to a good key") << KeyPath::LinkToGoodKey;
    QTest::newRow("symlink to a missing file") << KeyPath::LinkToNowhere;
    QTest::newRow("folder") << KeyPath::Folder;
    QTest::newRow("file of another owner") << KeyPath::OtherOwner;
}

// Whatever stands at the key path that is not the user's own regular file is neither
// read nor replaced: nothing is protected (the caller then remembers no password) and
// nothing opens, even when a link leads to the very key that protected the value.
void TestDataProtector::unusableKeyPathIsLeftAlone()
{
    QFETCH(KeyPath, kind);
    const QString keyPath = DataProtector::keyFilePath();
    const QString stored = DataProtector::protect("rahasia");
    // These bytes are put back behind the link and in the other owner's file, so a refusal there
    // cannot be blamed on a wrong key.
    const QByteArray goodKey = fileContent(keyPath);
    QCOMPARE(goodKey.size(), 32);
    QVERIFY(QFile::remove(keyPath));

    const QString target = env_->dataRoot() + "/elsewhere.key";
    switch (kind) {
    case KeyPath::LinkToGoodKey:
        writeFile(target, goodKey);
        QVERIFY(QFile::link(target, keyPath));
        break;
    // A symbolic link can be made without its target. Creating a file through it would make the
    // target, which is checked at the end.
    case KeyPath::LinkToNowhere: QVERIFY(QFile::link(target, keyPath)); break;
    case KeyPath::Folder: QVERIFY(QDir().mkdir(keyPath)); break;
    case KeyPath::OtherOwner:
        // The skip ends this row when the process lacks the rights for chown.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another owner");
        writeFile(keyPath, goodKey);
        QVERIFY(::chown(QFile::encodeName(keyPath).constData(), 65534, 65534) == 0);
        break;
    }
    const QFileInfo before(keyPath);

    QCOMPARE(DataProtector::unprotect(stored), QString());
    // An empty result is the failure signal, distinct from an empty text, which gives a value with
    // the prefix.
    QCOMPARE(DataProtector::protect("baru"), QString());
    // Asked again because the protect() before it must not have put a usable key in place.
    QCOMPARE(DataProtector::unprotect(stored), QString());

    const QFileInfo after(keyPath);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.ownerId(), before.ownerId());
    if (kind == KeyPath::LinkToGoodKey)
        QCOMPARE(fileContent(target), goodKey);
    if (kind == KeyPath::LinkToNowhere)
        QVERIFY(!QFile::exists(target));
    if (kind == KeyPath::OtherOwner)
        QCOMPARE(fileContent(keyPath), goodKey);
    // Setting aside is for a key of the wrong size; nothing found at an unusable path may be
    // renamed that way.
    QVERIFY(!QFile::exists(keyPath + ".broken"));
}

// No widgets are used here, so a QCoreApplication is enough. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDataProtector)
#include "tst_dataprotector.moc"
