// platform::SettingsStore: section -> key -> text in the user's settings file.

#include "platform/FileHelpers.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include "platform/Paths.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed); // fixed seed: the same garbage on every run
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

} // namespace

using platform::SettingsStore;
using namespace platformtest;

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init() { env_ = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void fileLivesInTheSettingsFolder();
    void missingKeyReadsAsDefault();
    void valueReadsBackExactly_data();
    void valueReadsBackExactly();
    void overwriteKeepsLastValue();
    void sectionsAreIndependent();
    void damagedFileGivesDefaultsAndIsSetAside_data();
    void damagedFileGivesDefaultsAndIsSetAside();
    void folderAndFileAreOwnerOnly_data();
    void folderAndFileAreOwnerOnly();
    void linkedFileIsNeverWrittenThrough_data();
    void linkedFileIsNeverWrittenThrough();
    void theCopyInPlaceOfALinkIsPrivateWhenMade_data() { linkedFileIsNeverWrittenThrough_data(); }
    void theCopyInPlaceOfALinkIsPrivateWhenMade();
    void staleLockIsCleared_data();
    void staleLockIsCleared();
    void heldLockIsKept();

private:
    std::unique_ptr<testsupport::TestEnvironment> env_;
};

void TestSettingsStore::fileLivesInTheSettingsFolder()
{
    QCOMPARE(SettingsStore::filePath(), env_->configFolder() + "/vtktnv1.0.ini");
}

void TestSettingsStore::missingKeyReadsAsDefault()
{
    // No file at all yet.
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa", "0"), QString("0"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa"), QString());
    QVERIFY(!SettingsStore::contains("pengaturanUtama", "cmbBahasa"));
    QVERIFY(!QFile::exists(SettingsStore::filePath())); // reading makes no file

    // The file exists and the section too, but not the key.
    QVERIFY(SettingsStore::write("pengaturanUtama", "chkSelaluDiAtas", "1"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa", "0"), QString("0"));
    QVERIFY(!SettingsStore::contains("pengaturanUtama", "cmbBahasa"));
}

void TestSettingsStore::valueReadsBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("one") << "1";
    QTest::newRow("zero") << "0";
    QTest::newRow("True") << "True";
    QTest::newRow("lower-case false") << "false";
    QTest::newRow("leading zeros") << "007";
    QTest::newRow("empty") << "";
    QTest::newRow("spaces inside") << "Agency FB Bold";
    QTest::newRow("spaces around") << "  padded  ";
    QTest::newRow("comma and space") << "a, b, c";
    QTest::newRow("comma") << "a,b";
    QTest::newRow("equals sign") << "key=value";
    QTest::newRow("semicolon") << "one;two";
    QTest::newRow("quotes") << "say \"hi\"";
    QTest::newRow("backslashes") << "C:\\Program Files\\ktn";
    QTest::newRow("section look-alike") << "[pengaturanUtama]";
    QTest::newRow("comment look-alike") << "# not a comment";
    QTest::newRow("at sign") << "@Invalid()";
    QTest::newRow("line break") << "first\nsecond";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("unicode") << QString::fromUtf8("Kata sandi ÄÖÜ ß 日本語 😀");
}

void TestSettingsStore::valueReadsBackExactly()
{
    QFETCH(QString, value);
    QVERIFY(SettingsStore::write("pengaturanUtama", "txtNilai", value));
    QVERIFY(SettingsStore::contains("pengaturanUtama", "txtNilai"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "txtNilai", "default"), value);
}

void TestSettingsStore::overwriteKeepsLastValue()
{
    QVERIFY(SettingsStore::write("FormLogin", "textPengguna", "ana"));
    QVERIFY(SettingsStore::write("FormLogin", "textPengguna", "budi"));
    QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("budi"));
}

void TestSettingsStore::sectionsAreIndependent()
{
    QVERIFY(SettingsStore::write("FormLogin", "cmbBahasa", "1"));
    QVERIFY(SettingsStore::write("pengaturanUtama", "cmbBahasa", "0"));
    QCOMPARE(SettingsStore::read("FormLogin", "cmbBahasa"), QString("1"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa"), QString("0"));

    QVERIFY(SettingsStore::write("FormLogin", "cmbBahasa", "0"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa"), QString("0"));
    QVERIFY(!SettingsStore::contains("Riwayat", "cmbBahasa"));
    QCOMPARE(SettingsStore::read("Riwayat", "cmbBahasa", "x"), QString("x"));
}

void TestSettingsStore::damagedFileGivesDefaultsAndIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("random bytes") << randomBytes(4096, 20261217);
    QTest::newRow("zero bytes") << QByteArray(512, '\0');
    QTest::newRow("unterminated section") << QByteArray("[pengaturanUtama\ncmbBahasa=1\n");
    QTest::newRow("line without equals sign") << QByteArray("[pengaturanUtama]\nthis is no setting\n");
    QTest::newRow("broken UTF-8") << QByteArray("\xff\xfe\xc3");
    // The key itself parses, but the file around it is damaged: one rule for the whole file.
    QTest::newRow("good key beside garbage") << QByteArray("[pengaturanUtama]\ncmbBahasa=1\n%%%%\n[x]\ny=\"z\n");
}

void TestSettingsStore::damagedFileGivesDefaultsAndIsSetAside()
{
    QFETCH(QByteArray, content);
    const QString path = SettingsStore::filePath();
    const QString aside = path + ".broken";
    writeFile(path, content);

    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa", "0"), QString("0"));
    QVERIFY(!SettingsStore::contains("pengaturanUtama", "cmbBahasa"));
    // Nothing is lost: the damaged file is kept, byte for byte.
    QCOMPARE(fileContent(aside), content);

    QVERIFY(SettingsStore::write("pengaturanUtama", "cmbBahasa", "1"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa", "0"), QString("1"));
    QVERIFY(SettingsStore::write("FormLogin", "textPengguna", "ana"));
    QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("ana"));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa"), QString("1"));
    // The new file holds what was written since, and none of the garbage.
    QSettings written(path, QSettings::IniFormat);
    QCOMPARE(written.allKeys(), QStringList({"FormLogin/textPengguna", "pengaturanUtama/cmbBahasa"}));
    QCOMPARE(fileContent(aside), content); // set aside once, not again
}

void TestSettingsStore::folderAndFileAreOwnerOnly_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("existingMode");       // of a file already there; -1: no file yet
    QTest::addColumn<int>("existingFolderMode"); // of the settings folder; -1: made by the store
    QTest::newRow("first write, usual umask") << 022 << -1 << -1;
    QTest::newRow("first write, umask that hides nothing") << 0 << -1 << -1;
    QTest::newRow("file readable by all") << 022 << 0644 << -1;
    QTest::newRow("file writable by all") << 0 << 0666 << -1;
    QTest::newRow("folder open to all") << 022 << 0644 << 0755;
    QTest::newRow("folder open to the group") << 022 << -1 << 0770;
}

// The settings hold the remembered password's protected form: only the user may read them.
void TestSettingsStore::folderAndFileAreOwnerOnly()
{
    QFETCH(int, umask);
    QFETCH(int, existingMode);
    QFETCH(int, existingFolderMode);
    const ScopedUmask mask(mode_t(umask & 0777));
    const QString folder = env_->configFolder() + "/fresh/vtktn";
    if (existingFolderMode >= 0) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(existingFolderMode)) == 0);
    }
    platform::Paths::setConfigFolder(folder);
    const QString path = SettingsStore::filePath();
    if (existingMode >= 0) {
        writeFile(path, "[FormLogin]\ntextPengguna=ana\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(existingMode)) == 0);
    }

    QVERIFY(SettingsStore::write("pengaturanUtama", "cmbBahasa", "1"));
    if (existingFolderMode < 0)
        QCOMPARE(permissionsOf(env_->configFolder() + "/fresh"), mode_t(0700));
    QCOMPARE(permissionsOf(folder), mode_t(0700));
    QCOMPARE(permissionsOf(path), mode_t(0600));
    QVERIFY(SettingsStore::write("pengaturanUtama", "cmbBahasa", "0"));
    QCOMPARE(permissionsOf(path), mode_t(0600));
    QCOMPARE(SettingsStore::read("pengaturanUtama", "cmbBahasa"), QString("0"));
    if (existingMode >= 0)
        QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("ana"));
}

void TestSettingsStore::linkedFileIsNeverWrittenThrough_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("the usual mask") << 022;
    QTest::newRow("the group's own mask") << 002;
    QTest::newRow("nothing masked") << 0;
    QTest::newRow("everything of the others masked") << 077;
}

// A settings file that is a link is never written through: a file of the user's own takes its
// place, with the settings the link led to, and the link's target stays exactly as it was. The
// copy is the user's alone from its first moment, whatever the umask: one that came out open to
// others, even for a moment, could be held open by them, and is never used.
void TestSettingsStore::linkedFileIsNeverWrittenThrough()
{
    QFETCH(int, umask);
    const ScopedUmask mask(mode_t(umask & 0777));
    const QString target = env_->configFolder() + "/../elsewhere.ini";
    const QByteArray targetContent = "[FormLogin]\ntextPengguna=ana\n";
    writeFile(target, targetContent);
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
    const QString path = SettingsStore::filePath();
    QVERIFY(QFile::link(target, path));

    QVERIFY(SettingsStore::write("login", "textPassword", "dp1:rahasia"));

    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(permissionsOf(path), mode_t(0600));
    QCOMPARE(fileContent(target), targetContent);
    QCOMPARE(permissionsOf(target), mode_t(0644));
    QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("ana"));
    QCOMPARE(SettingsStore::read("login", "textPassword"), QString("dp1:rahasia"));
}

// The copy that takes a link's place is the user's alone as it is made, before the store sets the
// settings file's mode again: a copy made with the umask's mode could be opened by others in
// between, and they would keep reading it.
void TestSettingsStore::theCopyInPlaceOfALinkIsPrivateWhenMade()
{
    QFETCH(int, umask);
    const ScopedUmask mask(mode_t(umask & 0777));
    const QString target = env_->configFolder() + "/../elsewhere.ini";
    writeFile(target, "[FormLogin]\ntextPengguna=ana\n");
    const QString path = SettingsStore::filePath();
    QVERIFY(QFile::link(target, path));

    QVERIFY(platform::safefiles::replaceLinkWithCopy(path));

    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(permissionsOf(path), mode_t(0600));
    QCOMPARE(fileContent(path), QByteArray("[FormLogin]\ntextPengguna=ana\n"));
}

void TestSettingsStore::staleLockIsCleared_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << randomBytes(64, 7);
    QTest::newRow("process that is gone") << "2147483646\nktn\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QTest::newRow("another host") << QByteArray("1\nktn\nanother-host.example\n");
}

// A lock file that nobody holds, left by a crash, is cleared before the settings file is
// touched (the settings' own lock would otherwise wait on it for half a minute).
void TestSettingsStore::staleLockIsCleared()
{
    QFETCH(QByteArray, lock);
    const QString lockPath = SettingsStore::filePath() + ".lock";
    QVERIFY(SettingsStore::write("FormLogin", "textPengguna", "ana"));

    writeFile(lockPath, lock);
    QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("ana"));
    QVERIFY(!QFile::exists(lockPath));

    writeFile(lockPath, lock);
    QVERIFY(SettingsStore::write("FormLogin", "textPengguna", "budi"));
    QVERIFY(!QFile::exists(lockPath));
    QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("budi"));
}

// A lock that a live writer holds is its business: it is never cleared from under it.
void TestSettingsStore::heldLockIsKept()
{
    QVERIFY(SettingsStore::write("FormLogin", "textPengguna", "ana"));
    QLockFile writer(SettingsStore::filePath() + ".lock");
    QVERIFY(writer.tryLock(0));
    writeFile(SettingsStore::filePath() + ".lock", "garbage"); // whatever it says

    QCOMPARE(SettingsStore::read("FormLogin", "textPengguna"), QString("ana"));
    QVERIFY(QFile::exists(SettingsStore::filePath() + ".lock"));
    QVERIFY(writer.isLocked());
    writer.unlock();
    QVERIFY(!QFile::exists(SettingsStore::filePath() + ".lock"));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
