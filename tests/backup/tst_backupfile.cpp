// The backup file and the restore without windows: a round trip onto a fresh data root, refusals
// of damaged and hostile files, the restore over the logged-in account, and the automatic backup
// at log-out with its rotation.
#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFile.h"
#include "backup/LastBackup.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TwoFactor.h"
#include "login/Account.h"
#include "login/FormLogin.h"
#include "platform/SettingsStore.h"
#include "support/FreshDataRoot.h"
#include "support/FuzzRandom.h"
#include "support/OutOfRoom.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::Secrets;
using testsupport::TestEnvironment;

namespace {

const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-1");
const QString kTwoFactorUri =
    QStringLiteral("otpauth://totp/ftp?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A backup of budi (password rahasia-1, one FTP record) as the first release wrote it.
QString olderReleasesBackup()
{
    return QStringLiteral(KTN_BACKUP_FIXTURES "/budi-v1.ktnbackup");
}

// Every file and folder below `root`, with the size of each file: what "nothing changed" compares.
QStringList treeOf(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        entries << QDir(root).relativeFilePath(info.filePath()) + QLatin1Char(':') +
                       (info.isDir() ? QStringLiteral("dir") : QString::number(info.size()));
    }
    entries.sort();
    return entries;
}

// The message a restore of `path` is refused with, or "taken" when the file was taken; the tree
// of the data root below `root` must be as it was either way.
QString refusalOf(const QString& path, const QString& password, const QString& root)
{
    const QStringList before = treeOf(root);
    QString message = QStringLiteral("taken");
    try {
        backup::PreparedRestore::prepare(path, password);
    } catch (const backup::BackupError& error) {
        message = error.text();
    }
    if (treeOf(root) != before)
        message += QStringLiteral(" (and the data root changed)");
    return message;
}

// `bytes`, a backup written with `key`, encrypted again with each chunk tagged as `tagOf` says:
// only a file made with the right key shows whether a reader checks where the stream ends.
QByteArray restreamed(const QByteArray& bytes, qsizetype headerSize, qsizetype nameBytes, const unsigned char* key,
                      const std::function<unsigned char(qsizetype chunk, qsizetype chunks)>& tagOf)
{
    constexpr qsizetype kChunk = 64 * 1024 + crypto_secretstream_xchacha20poly1305_ABYTES;
    constexpr qsizetype kStreamHeader = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
    const qsizetype streamHeaderAt = headerSize - nameBytes - kStreamHeader;
    const QByteArray fileSalt = bytes.mid(streamHeaderAt - 16 - 32, 32);
    const char context[] = "ktn backup file key v1";
    unsigned char fileKey[crypto_secretstream_xchacha20poly1305_KEYBYTES];
    crypto_generichash_state hash;
    crypto_generichash_init(&hash, key, 32, sizeof fileKey);
    crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(context), sizeof context - 1);
    crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(fileSalt.constData()), 32);
    crypto_generichash_final(&hash, fileKey, sizeof fileKey);

    crypto_secretstream_xchacha20poly1305_state in;
    crypto_secretstream_xchacha20poly1305_init_pull(
        &in, reinterpret_cast<const unsigned char*>(bytes.constData() + streamHeaderAt), fileKey);
    QByteArray header = bytes.left(headerSize);
    QList<QByteArray> chunks;
    for (qsizetype at = headerSize; at < bytes.size(); at += kChunk) {
        const QByteArray cipher = bytes.mid(at, kChunk);
        QByteArray plain(cipher.size(), '\0');
        unsigned long long length = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(
                &in, reinterpret_cast<unsigned char*>(plain.data()), &length, &tag,
                reinterpret_cast<const unsigned char*>(cipher.constData()), std::size_t(cipher.size()),
                chunks.isEmpty() ? reinterpret_cast<const unsigned char*>(header.constData()) : nullptr,
                chunks.isEmpty() ? std::size_t(header.size()) : 0) != 0)
            return {};
        chunks << plain.left(qsizetype(length));
    }

    crypto_secretstream_xchacha20poly1305_state out;
    crypto_secretstream_xchacha20poly1305_init_push(
        &out, reinterpret_cast<unsigned char*>(header.data() + streamHeaderAt), fileKey);
    QByteArray result = header;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        QByteArray cipher(chunks.at(i).size() + crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
        crypto_secretstream_xchacha20poly1305_push(
            &out, reinterpret_cast<unsigned char*>(cipher.data()), nullptr,
            reinterpret_cast<const unsigned char*>(chunks.at(i).constData()), std::size_t(chunks.at(i).size()),
            i == 0 ? reinterpret_cast<const unsigned char*>(header.constData()) : nullptr,
            i == 0 ? std::size_t(header.size()) : 0, tagOf(i, chunks.size()));
        result += cipher;
    }
    return result;
}

} // namespace

class TestBackupFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripOnAFreshDataRoot();
    void restoresFilesEarlierReleasesWrote_data();
    void restoresFilesEarlierReleasesWrote();
    void aLinkAtTheNameIsReplacedNotFollowed();
    void aBackupOutOfRoomKeepsTheOldOne_data();
    void aBackupOutOfRoomKeepsTheOldOne();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();
    void refusesHostileHeaderBeforeDeriving_data();
    void refusesHostileHeaderBeforeDeriving();
    void refusesATakenName_data();
    void refusesATakenName();
    void restoresAnOlderAccountWhoseNameLooksOdd_data();
    void restoresAnOlderAccountWhoseNameLooksOdd();
    void removesWhatAnUnfinishedRestoreLeft();
    void aWriteLeavesTheSnapshotOfAnotherWriteAlone();
    void aRestoreKilledAtEachStepIsSettled_data();
    void aRestoreKilledAtEachStepIsSettled();
    void mergesPickListsAsTheyCompare_data();
    void mergesPickListsAsTheyCompare();
    void aCancelledReadLeavesNothing();
    void theSnapshotIsTheOwnersAlone_data();
    void theSnapshotIsTheOwnersAlone();
    void restoreOverTheLoggedInAccountKeepsABackupFirst();
    void refusesABackupOfTheSameNameWithAnotherPassword();
    void backsUpAtLogOutOnlyAfterChanges();
    void theLastBackupIsRecorded_data();
    void theLastBackupIsRecorded();
    void aLockedSessionSaysWhyItMadeNoBackup();
    void keepsTheNewestBackups_data();
    void keepsTheNewestBackups();
    void aBackupItNamesReplacesNothing_data();
    void aBackupItNamesReplacesNothing();
    void settingsOutOfRangeReadAsDefaults_data();
    void settingsOutOfRangeReadAsDefaults();
    void refusalTextsInBothLanguages();
    void anErrorKeepsBothLanguages_data();
    void anErrorKeepsBothLanguages();
    void survivesFuzzedFiles();

private:
    // A logged-in account with two rows in every category table (secrets encrypted as stored)
    // and a backup of it at backupPath().
    void makeBackedUpAccount();
    // Leaves the session and the data root behind: the next steps run on an empty data root, as
    // on a new computer.
    void moveToFreshDataRoot();
    QString backupPath() const { return env_->configFolder() + QStringLiteral("/budi.ktnbackup"); }
    // Every row of every user table of `user`, secrets in clear (a session must be logged in).
    QMap<QString, QList<QStringList>> everyRecord(const QString& user);
    void addRecord(const QString& table, const QString& mark);

    std::unique_ptr<TestEnvironment> env_;
    QMap<QString, QList<QStringList>> original_;
    std::unique_ptr<testsupport::FreshDataRoot> otherRoot_;
    db::RecordId twoFactorId_; // the FTP record that keeps a two-factor secret
};

void TestBackupFile::initTestCase()
{
    // East of UTC, so that a backup named in local time is told from one named in UTC.
    qputenv("TZ", "WIT-9");
}

void TestBackupFile::init()
{
    env_ = std::make_unique<TestEnvironment>();
}

void TestBackupFile::cleanup()
{
    env_.reset();
    otherRoot_.reset();
    original_.clear();
}

void TestBackupFile::addRecord(const QString& table, const QString& mark)
{
    testsupport::storeRecord(table, mark + QStringLiteral(" ü"));
}

QMap<QString, QList<QStringList>> TestBackupFile::everyRecord(const QString& user)
{
    QMap<QString, QList<QStringList>> all;
    for (const db::TableSchema& table : db::userTables())
        all.insert(table.name, env_->rows(db::userDatabasePath(user), table.name, Secrets::Clear));
    return all;
}

void TestBackupFile::makeBackedUpAccount()
{
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    for (const db::TableSchema& table : db::userTables()) {
        if (table.name == QLatin1String("tbDataLogin"))
            continue;
        addRecord(table.name, QStringLiteral("satu"));
        addRecord(table.name, QStringLiteral("dua"));
    }
    {
        db::Recordset ftp(core::UserConnection());
        ftp.open(db::Query::all(QStringLiteral("tbFTP")));
        twoFactorId_ = db::recordFacts(core::UserConnection(), QStringLiteral("tbFTP"), ftp.rowidAt(0))->id;
        db::setTwoFactorSecret(core::UserConnection(), twoFactorId_, kTwoFactorUri);
    }
    original_ = everyRecord(kUser);
    QVERIFY(env_->rows(db::userDatabasePath(kUser), QStringLiteral("tbFTP")).constFirst().join(' ').contains("enc1:"));
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(backupPath()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
}

void TestBackupFile::moveToFreshDataRoot()
{
    otherRoot_ = std::make_unique<testsupport::FreshDataRoot>(env_->configFolder());
}

void TestBackupFile::roundTripOnAFreshDataRoot()
{
    makeBackedUpAccount();
    moveToFreshDataRoot();
    QVERIFY(!QFileInfo::exists(db::userFolder(kUser)));

    const auto restore = backup::PreparedRestore::prepare(backupPath(), kPassword);
    QCOMPARE(restore->target(), backup::PreparedRestore::Target::NewAccount);
    QCOMPARE(restore->userName(), kUser);
    QCOMPARE(restore->createAccount(), QStringList());

    // The account logs in with its password, and every record is there, secrets in clear.
    QVERIFY(env_->logIn(kUser, kPassword));
    const auto restored = everyRecord(kUser);
    QCOMPARE(restored.value("tbFTP").size(), 2);
    QCOMPARE(restored.value("tbFTP").at(1).at(db::findTable("tbFTP")->columns.indexOf("Password")),
             QStringLiteral("Password dua ü"));
    QCOMPARE(restored, original_);
    QCOMPARE(db::recordIdsWithTwoFactor(core::UserConnection()), std::vector<db::RecordId>{twoFactorId_});
    QCOMPARE(db::twoFactorSecret(core::UserConnection(), twoFactorId_), std::optional<QString>(kTwoFactorUri));
    // Nothing of the work is left beside the data.
    QCOMPARE(QDir(otherRoot_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"pggn", "vtdln"}));
}

void TestBackupFile::restoresFilesEarlierReleasesWrote_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("kind"); // -1: not recorded
    QTest::addColumn<quint64>("sequence");
    // Each written once by the release that wrote that version, for the account budi with the
    // password rahasia-1, one FTP record, at Argon2's least cost. Every backup people keep must
    // go on opening: the file key's derivation, the magic and the layout are pinned by these.
    QTest::newRow("version 1") << "budi-v1.ktnbackup" << 1 << -1 << quint64(0);
    QTest::newRow("version 2, an automatic backup") << "budi-v2.ktnbackup" << 2 << 1 << quint64(7);
}

void TestBackupFile::restoresFilesEarlierReleasesWrote()
{
    QFETCH(QString, fixture);
    QFETCH(int, version);
    QFETCH(int, kind);
    QFETCH(quint64, sequence);
    moveToFreshDataRoot();
    const QString path = env_->configFolder() + QLatin1Char('/') + fixture;
    QVERIFY(QFile::copy(QStringLiteral(KTN_BACKUP_FIXTURES "/") + fixture, path));

    backup::Header header;
    QCOMPARE(backup::readHeader(path, &header), backup::Refusal::None);
    QCOMPARE(header.version, quint16(version));
    QCOMPARE(header.userName, kUser);
    QCOMPARE(header.opslimit, 1ull);
    QCOMPARE(header.memlimit, std::size_t(8192));
    QCOMPARE(header.origin.has_value(), kind >= 0);
    if (header.origin) {
        QCOMPARE(int(header.origin->kind), kind);
        QCOMPARE(header.origin->sequence, sequence);
    }

    std::unique_ptr<backup::PreparedRestore> restore;
    try {
        restore = backup::PreparedRestore::prepare(path, kPassword);
    } catch (const backup::BackupError& error) {
        QFAIL(qPrintable(error.text()));
    }
    QCOMPARE(restore->target(), backup::PreparedRestore::Target::NewAccount);
    QCOMPARE(restore->createAccount(), QStringList());
    QVERIFY(env_->logIn(kUser, kPassword));
    QCOMPARE(env_->rows(db::userDatabasePath(kUser), QStringLiteral("tbFTP"), Secrets::Clear),
             QList<QStringList>({{"Nama_Host satu", "Port satu", "Nama_Server satu", "Nama_Pengguna satu",
                                  "Alamat_Email satu", "Password satu", "Tanggal satu", "Keterangan satu"}}));
    // Laid out as its release kept it, the record comes back with an id of its own.
    db::Database user;
    testsupport::openSealed(user, db::userDatabasePath(kUser));
    db::Statement facts = user.prepare(QStringLiteral("SELECT count(*) FROM tbFaktaData WHERE Tabel = 'tbFTP'"));
    QVERIFY(facts.step());
    QCOMPARE(facts.int64(0), 1);
}

void TestBackupFile::aLinkAtTheNameIsReplacedNotFollowed()
{
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    const QString elsewhere = env_->configFolder() + QStringLiteral("/elsewhere.txt");
    writeAll(elsewhere, "kept");
    QVERIFY(QFile::link(elsewhere, backupPath()));
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    QCOMPARE(readAll(elsewhere), QByteArray("kept"));
    QVERIFY(!QFileInfo(backupPath()).isSymLink());
    QCOMPARE(backup::readHeader(backupPath(), nullptr), backup::Refusal::None);
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(backupPath()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
}

void TestBackupFile::aBackupOutOfRoomKeepsTheOldOne_data()
{
    using testsupport::OutOfRoom;
    QTest::addColumn<OutOfRoom>("room");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message"); // after the folder
    QTest::newRow("file-size limit")
        << OutOfRoom::FileSizeLimit << 0
        << "/budi.ktnbackup tidak dapat ditulis: file terlalu besar (melebihi batas ukuran file).";
    QTest::newRow("full disk") << OutOfRoom::FullDisk << 1 << "/budi.ktnbackup cannot be written: disk full.";
}

// A backup that runs out of room is never reported as made: the backup that was there stays byte
// for byte and still opens, nothing is left beside it, and the message names the cause.
void TestBackupFile::aBackupOutOfRoomKeepsTheOldOne()
{
    QFETCH(testsupport::OutOfRoom, room);
    QFETCH(int, language);
    QFETCH(QString, message);
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
    const backup::BackupKey key = backup::BackupKey::derive(kPassword, QByteArray(crypto_pwhash_SALTBYTES, 's'),
                                                            {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    QVERIFY(key.isValid());
    const auto writeWith = [&key](const QString& path, const QByteArray& database, QString* error) {
        QBuffer buffer;
        buffer.setData(database);
        buffer.open(QIODevice::ReadOnly);
        return backup::writeBackupFile(path, key, kUser, "{}", buffer, error);
    };
    const QString folder = env_->dataRoot() + QStringLiteral("/cadangan");
    const testsupport::OutOfRoomWrite r = testsupport::writeOutOfRoom(
        room, folder, "budi.ktnbackup", 1024,
        [&writeWith](const QString& path) { writeWith(path, QByteArray(1000, 'a'), nullptr); },
        [&writeWith](const QString& path, QString* error) { return writeWith(path, QByteArray(3000, 'b'), error); });
    if (!r.skipped.isEmpty())
        QSKIP(qPrintable("no file system of its own can be made here: " + r.skipped));
    QVERIFY2(r.broken.isEmpty(), qPrintable(r.broken));
    QVERIFY(!r.reportedWritten);
    QCOMPARE(r.after, r.before);
    QCOMPARE(r.leftovers, QStringList());
    QCOMPARE(r.message, folder + message);
    const QString kept = env_->dataRoot() + QStringLiteral("/kept.ktnbackup");
    writeAll(kept, r.after);
    QByteArray manifest;
    QBuffer database;
    database.open(QIODevice::WriteOnly);
    QCOMPARE(backup::readBackupFile(kept, kPassword, &manifest, database), backup::Refusal::None);
    QCOMPARE(database.data(), QByteArray(1000, 'a'));
    // A reader that only checks the file asks for no manifest.
    QBuffer checked;
    checked.open(QIODevice::WriteOnly);
    QCOMPARE(backup::readBackupFile(kept, kPassword, nullptr, checked), backup::Refusal::None);
}

void TestBackupFile::refusesDamagedFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    const QString altered = QStringLiteral("Berkas cadangan rusak atau telah diubah.");
    QTest::newRow("wrong password") << ""
                                    << "rahasia-2"
                                    << "Password salah: password ini tidak membuka berkas cadangan.";
    QTest::newRow("a byte of the user name in the header") << "name" << kPassword << altered;
    QTest::newRow("a byte of the stream header") << "stream" << kPassword << altered;
    QTest::newRow("a byte in the middle") << "middle" << kPassword << altered;
    QTest::newRow("the last byte") << "last" << kPassword << altered;
    QTest::newRow("a byte added at the end") << "append" << kPassword << altered;
    // Damage is told before the password matters: a wrong password would send the person hunting
    // for another one.
    QTest::newRow("a byte added at the end, wrong password") << "append"
                                                             << "rahasia-2" << altered;
    // The stream written again with the right key: as written it is taken, with the end tag
    // anywhere else it is not.
    QTest::newRow("written again, the end tag on the last chunk") << "final last" << kPassword << "taken";
    QTest::newRow("written again, the end tag on the first of two chunks") << "final first" << kPassword << altered;
    QTest::newRow("written again, no end tag") << "final none" << kPassword << altered;
    QTest::newRow("the magic") << "magic" << kPassword << "Berkas ini bukan berkas cadangan program ini.";
    QTest::newRow("the version") << "version" << kPassword
                                 << "Berkas cadangan ini dibuat oleh versi program yang lebih baru.";
    QTest::newRow("cut in the middle") << "cut" << kPassword << "Berkas cadangan terpotong: isinya tidak lengkap.";
    QTest::newRow("cut in the header") << "cut header" << kPassword
                                       << "Berkas cadangan terpotong: isinya tidak lengkap.";
    QTest::newRow("empty") << "empty" << kPassword << "Berkas cadangan kosong.";
    QTest::newRow("a text file") << "text" << kPassword << "Berkas ini bukan berkas cadangan program ini.";
    QTest::newRow("a folder") << "folder" << kPassword << "Berkas cadangan tidak dapat dibaca.";
    QTest::newRow("a FIFO") << "fifo" << kPassword << "Berkas cadangan tidak dapat dibaca.";
}

void TestBackupFile::refusesDamagedFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, password);
    QFETCH(QString, message);

    makeBackedUpAccount();
    QByteArray bytes = readAll(backupPath());
    backup::Header header;
    QCOMPARE(backup::readHeader(backupPath(), &header), backup::Refusal::None);
    QCOMPARE(header.userName, kUser);
    const qsizetype nameAt = header.size - kUser.size();
    const auto flip = [&bytes](qsizetype at) { bytes[at] = char(bytes.at(at) ^ 0x01); };
    if (damage == "name")
        flip(nameAt + 1);
    else if (damage == "stream")
        flip(nameAt - 3);
    else if (damage == "middle")
        flip(bytes.size() / 2);
    else if (damage == "last")
        flip(bytes.size() - 1);
    else if (damage == "append")
        bytes.append('\0');
    else if (damage.startsWith("final")) {
        // Records enough for two chunks.
        for (int i = 0; i < 60; ++i)
            addRecord(QStringLiteral("tbAgenda"), QString(200, QLatin1Char('x')));
        const core::Session& s = core::Session::instance();
        const backup::BackupKey key = backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash());
        backup::backUpAccount(backupPath(), key);
        bytes = readAll(backupPath());
        constexpr unsigned char kFinal = crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        bytes = restreamed(bytes, header.size, kUser.size(), key.data(), [&damage](qsizetype i, qsizetype chunks) {
            if (damage == "final first")
                return i == 0 ? kFinal : 0;
            if (damage == "final none")
                return 0;
            return i == chunks - 1 ? kFinal : 0;
        });
        QVERIFY(bytes.size() > header.size + 64 * 1024); // two chunks at least
    } else if (damage == "magic")
        flip(0);
    else if (damage == "version")
        flip(8 + 1);
    else if (damage == "cut")
        bytes.truncate(bytes.size() / 2);
    else if (damage == "cut header")
        bytes.truncate(40);
    else if (damage == "empty")
        bytes.clear();
    else if (damage == "text")
        bytes = "Nama_Pengguna,Password\r\nbudi,rahasia\r\n";
    QString path = backupPath();
    if (damage == "folder") {
        path = env_->configFolder() + QStringLiteral("/folder.ktnbackup");
        QVERIFY(QDir().mkpath(path));
    } else if (damage == "fifo") {
        path = env_->configFolder() + QStringLiteral("/fifo.ktnbackup");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        writeAll(path, bytes);
    }

    moveToFreshDataRoot();
    QCOMPARE(refusalOf(path, password, otherRoot_->path()), message);
}

void TestBackupFile::refusesHostileHeaderBeforeDeriving_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("width");

    // magic 8, version 2, name length 2, opslimit 4, memlimit 8, payload size 8, sequence 8, kind 1
    QTest::newRow("memlimit of 1 TiB") << 16 << (quint64(1) << 40) << 8;
    QTest::newRow("memlimit 1 KiB over the limit") << 16 << quint64((1 << 30) + 1024) << 8;
    QTest::newRow("memlimit below Argon2's least") << 16 << quint64(1024) << 8;
    QTest::newRow("opslimit of 4 billion") << 12 << quint64(0xFFFFFFFFu) << 4;
    QTest::newRow("opslimit zero") << 12 << quint64(0) << 4;
    QTest::newRow("payload of 16 EiB") << 24 << ~quint64(0) << 8;
    QTest::newRow("name of 0 bytes") << 10 << quint64(0) << 2;
    QTest::newRow("name of 60000 bytes") << 10 << quint64(60000) << 2;
    QTest::newRow("a kind of backup not known") << 40 << quint64(3) << 1;
}

void TestBackupFile::refusesHostileHeaderBeforeDeriving()
{
    QFETCH(int, offset);
    QFETCH(quint64, value);
    QFETCH(int, width);

    makeBackedUpAccount();
    QByteArray bytes = readAll(backupPath());
    if (width == 8)
        qToLittleEndian(value, bytes.data() + offset);
    else if (width == 4)
        qToLittleEndian(quint32(value), bytes.data() + offset);
    else if (width == 2)
        qToLittleEndian(quint16(value), bytes.data() + offset);
    else
        bytes[offset] = char(value);
    writeAll(backupPath(), bytes);

    // Refused from the header alone: no Argon2 of that size is ever asked for.
    QCOMPARE(backup::readHeader(backupPath(), nullptr), backup::Refusal::BadHeader);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QByteArray manifest;
    QCOMPARE(backup::readBackupFile(backupPath(), kPassword, &manifest, sink), backup::Refusal::BadHeader);
    QCOMPARE(sink.size(), 0);
}

// The backup's account is "budi"; another account lives on this computer under `other`.
void TestBackupFile::refusesATakenName_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("message");
    const QString taken = QStringLiteral("Akun dengan nama budi sudah ada di komputer ini. Datanya tidak "
                                         "ditimpa; untuk memulihkannya, login sebagai budi.");
    const QString alike = QStringLiteral("Nama pengguna ini terlalu mirip dengan akun yang sudah ada. Silahkan "
                                         "pilih Nama Pengguna yang lain!");
    QTest::newRow("the same name in capitals") << QStringLiteral("BUDI") << taken;
    QTest::newRow("a Cyrillic i") << QStringLiteral(u"bud\u0456") << alike;
    QTest::newRow("a capital I in small letters") << QStringLiteral("BUDl") << alike;
    QTest::newRow("a zero-width space inside, made before") << QStringLiteral(u"bu\u200Bdi") << alike;
}

void TestBackupFile::refusesATakenName()
{
    QFETCH(QString, other);
    QFETCH(QString, message);
    makeBackedUpAccount();
    moveToFreshDataRoot();
    env_->createOlderAccount(other, QStringLiteral("lain-lain"));
    QCOMPARE(refusalOf(backupPath(), kPassword, otherRoot_->path()), message);
}

// Names a new account may no longer take, but which older accounts have and still log in with:
// their backups restore as they are.
void TestBackupFile::restoresAnOlderAccountWhoseNameLooksOdd_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a space before") << QStringLiteral(" budi");
    QTest::newRow("a Hangul filler") << QStringLiteral("budi\u3164");
    QTest::newRow("a no-break space inside") << QStringLiteral("budi\u00A0santoso");
}

void TestBackupFile::restoresAnOlderAccountWhoseNameLooksOdd()
{
    QFETCH(QString, name);
    env_->createOlderAccount(name, kPassword);
    QVERIFY(env_->logIn(name, kPassword));
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    core::Session::instance().logOut();
    moveToFreshDataRoot();

    const auto restore = backup::PreparedRestore::prepare(backupPath(), kPassword);
    QCOMPARE(restore->target(), backup::PreparedRestore::Target::NewAccount);
    QCOMPARE(restore->userName(), name);
    QCOMPARE(restore->createAccount(), QStringList());
    QVERIFY(env_->logIn(name, kPassword));
}

void TestBackupFile::removesWhatAnUnfinishedRestoreLeft()
{
    makeBackedUpAccount();
    // The program ended half-way through a backup and a restore.
    const QString snapshot = db::userFolder(kUser) + QStringLiteral("/.snapshot-AbCdEf");
    writeAll(snapshot, "records");
    const QString leftover = env_->dataRoot() + QStringLiteral("/.restore-AbCdEf");
    QVERIFY(QDir().mkpath(leftover));
    writeAll(leftover + QStringLiteral("/data.vtd"), "records");
    // A link of that name is removed, never what it leads to.
    const QString linked = env_->configFolder() + QStringLiteral("/kept");
    QVERIFY(QDir().mkpath(linked));
    writeAll(linked + QStringLiteral("/data.vtd"), "kept");
    QVERIFY(QFile::link(linked, env_->dataRoot() + QStringLiteral("/.restore-link")));

    backup::testing::forgetSnapshotCleanups(); // the program starts again
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    QVERIFY(!QFileInfo::exists(snapshot));
    QCOMPARE(backup::PreparedRestore::prepare(backupPath(), kPassword)->target(),
             backup::PreparedRestore::Target::CurrentAccount);
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(readAll(linked + QStringLiteral("/data.vtd")), QByteArray("kept"));
    QCOMPARE(QDir(env_->dataRoot()).entryList({".restore-*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{".restore-link"});
}

// A backup and a device's sync file can be written at once on two threads: once the program has
// cleared what a crash left, a write never removes the snapshot another write is making.
void TestBackupFile::aWriteLeavesTheSnapshotOfAnotherWriteAlone()
{
    makeBackedUpAccount();
    const QString other = db::userFolder(kUser) + QStringLiteral("/.snapshot-Other1");
    writeAll(other, "being written");
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    QCOMPARE(readAll(other), QByteArray("being written"));
}

void TestBackupFile::aRestoreKilledAtEachStepIsSettled_data()
{
    using Step = backup::PreparedRestore::Step;
    QTest::addColumn<int>("step");     // where the restore is killed
    QTest::addColumn<QString>("next"); // what runs next: the start, a restore, an account creation
    QTest::addColumn<bool>("created"); // the account exists after all
    QTest::newRow("marked, then the start") << int(Step::Marked) << "start" << false;
    QTest::newRow("moved, then the start") << int(Step::Moved) << "start" << false;
    QTest::newRow("row inserted, then the start") << int(Step::Inserted) << "start" << false;
    QTest::newRow("committed, then the start") << int(Step::Committed) << "start" << true;
    QTest::newRow("moved, then a restore") << int(Step::Moved) << "restore" << false;
    QTest::newRow("committed, then a restore") << int(Step::Committed) << "restore" << true;
    QTest::newRow("moved, then an account creation") << int(Step::Moved) << "create" << false;
}

// A restore as a new account killed at each of its steps leaves a state that the next start, or
// the next look at the name, finishes or undoes: the name is never held by a folder without its
// account.
void TestBackupFile::aRestoreKilledAtEachStepIsSettled()
{
    using Step = backup::PreparedRestore::Step;
    QFETCH(int, step);
    QFETCH(QString, next);
    QFETCH(bool, created);
    makeBackedUpAccount();
    moveToFreshDataRoot();
    const QString folder = db::userFolder(kUser);
    const QString marker = login::unfinishedRestoreMarker(folder);
    const auto loginRows = [this] { return env_->rows(db::loginDatabasePath(), QStringLiteral("tbLogin")); };

    core::LoginConnection().close(); // the child opens its own
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        backup::PreparedRestore::setStepHookForTests([step](Step reached) {
            if (int(reached) == step)
                ::raise(SIGKILL);
        });
        try {
            backup::PreparedRestore::prepare(backupPath(), kPassword)->createAccount();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the restore was not killed at its step");
    // What the kill left: between the move and the commit, a folder that no account claims.
    if (step == int(Step::Moved) || step == int(Step::Inserted)) {
        QVERIFY(QFileInfo::exists(marker));
        QCOMPARE(loginRows().size(), 0);
    }

    if (next == "start") {
        if (!created) // no account here: the account window comes first
            testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        login::FormLogin window(nullptr, login::FormLogin::Load::Later);
        window.load();
    }
    if (created) {
        // The account stands; a restore of it is refused as for any account here (the look at
        // the name takes the marker away).
        if (next == "restore") {
            QString said;
            try {
                backup::PreparedRestore::prepare(backupPath(), kPassword);
            } catch (const backup::BackupError& error) {
                said = error.text();
            }
            QCOMPARE(said, QStringLiteral("Akun dengan nama budi sudah ada di komputer ini. Datanya tidak ditimpa; "
                                          "untuk memulihkannya, login sebagai budi."));
        }
        QVERIFY(!QFileInfo::exists(marker));
        QVERIFY(env_->logIn(kUser, kPassword));
        QCOMPARE(everyRecord(kUser), original_);
    } else {
        if (next == "start") {
            QVERIFY(!QFileInfo::exists(folder));
            QCOMPARE(loginRows().size(), 0);
        }
        // The name is free: restored again, or created anew.
        if (next == "create") {
            env_->createAccount(kUser, QStringLiteral("lain-lain"));
            QVERIFY(env_->logIn(kUser, QStringLiteral("lain-lain")));
            QCOMPARE(env_->rows(db::userDatabasePath(kUser), "tbFTP").size(), 0);
        } else {
            QCOMPARE(backup::PreparedRestore::prepare(backupPath(), kPassword)->createAccount(), QStringList());
            QVERIFY(env_->logIn(kUser, kPassword));
            QCOMPARE(everyRecord(kUser), original_);
        }
        QVERIFY(!QFileInfo::exists(marker));
    }
    QCOMPARE(loginRows().size(), 1);
    QCOMPARE(QDir(otherRoot_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"pggn", "vtdln"}));
}

void TestBackupFile::mergesPickListsAsTheyCompare_data()
{
    QTest::addColumn<QStringList>("here");   // tbAgama's entries on this computer beside the seeds
    QTest::addColumn<QStringList>("backup"); // those in the backup beside the seeds
    QTest::addColumn<QStringList>("added");
    QTest::newRow("a new entry") << QStringList() << QStringList{"Kaharingan"} << QStringList{"tbAgama: Kaharingan"};
    QTest::newRow("here in other letter case")
        << QStringList{"KAHARINGAN"} << QStringList{"Kaharingan"} << QStringList();
    // The lists compare as the program's NOCASE does: every letter's case aside, accents kept.
    QTest::newRow("other case of a letter beyond Z") << QStringList{"ÄRZTE"} << QStringList{"ärzte"} << QStringList();
    QTest::newRow("an accent of its own")
        << QStringList{"Arzte"} << QStringList{"Ärzte"} << QStringList{"tbAgama: Ärzte"};
    QTest::newRow("twice in the backup, letter case aside")
        << QStringList() << QStringList{"Baru", "BARU", "baru "} << QStringList{"tbAgama: Baru", "tbAgama: baru "};
}

void TestBackupFile::mergesPickListsAsTheyCompare()
{
    QFETCH(QStringList, here);
    QFETCH(QStringList, backup);
    QFETCH(QStringList, added);
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    const auto append = [](const QStringList& entries) {
        for (const QString& entry : entries) {
            db::Statement insert = core::LoginConnection().prepare("INSERT INTO tbAgama (Entry_Text) VALUES (?1)");
            insert.bind(1, entry);
            insert.step();
        }
    };
    core::OpenLoginDatabase();
    append(backup);
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    moveToFreshDataRoot();
    core::OpenLoginDatabase();
    append(here);
    QCOMPARE(backup::PreparedRestore::prepare(backupPath(), kPassword)->createAccount(), added);
}

// A read cancelled while it runs stops and leaves nothing in the data root.
void TestBackupFile::aCancelledReadLeavesNothing()
{
    makeBackedUpAccount();
    moveToFreshDataRoot();
    const QStringList before = treeOf(otherRoot_->path());
    qint64 done = -1;
    qint64 total = 0;
    QString said;
    try {
        backup::PreparedRestore::read(backupPath(), kPassword, [&done, &total](qint64 d, qint64 t) {
            done = d;
            total = t;
            return false; // cancelled
        });
    } catch (const backup::BackupError& error) {
        said = error.text();
    }
    QVERIFY(!said.isEmpty());
    QCOMPARE(done, qint64(0));
    QVERIFY(total > 0);
    QCOMPARE(treeOf(otherRoot_->path()), before);
}

// A snapshot of a database lands in a file of the owner's alone, whatever stood at its name, and
// never goes through a link; a cancel stops it.
void TestBackupFile::theSnapshotIsTheOwnersAlone_data()
{
    QTest::addColumn<QString>("there"); // "nothing", "open to others" (0644), "link"
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a new file") << "nothing" << false << true;
    QTest::newRow("a file open to others") << "open to others" << false << true;
    QTest::newRow("a link") << "link" << false << false;
    QTest::newRow("cancelled") << "nothing" << true << false;
}

void TestBackupFile::theSnapshotIsTheOwnersAlone()
{
    QFETCH(QString, there);
    QFETCH(bool, cancelled);
    QFETCH(bool, taken);
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    addRecord("tbFTP", "satu");
    const QString path = env_->configFolder() + QStringLiteral("/snapshot");
    const QString elsewhere = env_->configFolder() + QStringLiteral("/elsewhere");
    if (there == "open to others") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    } else if (there == "link") {
        // Empty: what SQLite would take for a new database if it followed the link.
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.close();
        QVERIFY(QFile::link(elsewhere, path));
    }
    bool took = false;
    try {
        took = core::UserConnection().snapshotTo(path, [cancelled](qint64, qint64) { return !cancelled; });
    } catch (const db::Error&) {
        took = false;
    }
    QCOMPARE(took, taken);
    if (there == "link") {
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(QFileInfo(elsewhere).size(), 0);
        return;
    }
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    if (!taken)
        return;
    db::Database snapshot;
    db::openUserDatabase(snapshot, path, {kUser, core::Session::instance().passwordHash()},
                         core::Session::instance().sharedRecordKey());
    QCOMPARE(env_->rows(snapshot, "tbFTP").size(), 1);
}

void TestBackupFile::restoreOverTheLoggedInAccountKeepsABackupFirst()
{
    makeBackedUpAccount();
    // After the backup: one record more, one changed.
    addRecord("tbBlogging", "tiga");
    db::Recordset ftp(core::UserConnection());
    ftp.open(db::Query::all("tbFTP"));
    QStringList changed = ftp.values();
    changed[0] = QStringLiteral("diubah");
    ftp.replaceCurrent(changed);
    const auto beforeRestore = everyRecord(kUser);

    // A connection the program holds keeps serving, on the restored records.
    db::Database& shared = core::UserConnection();
    const auto restore = backup::PreparedRestore::prepare(backupPath(), kPassword);
    QCOMPARE(restore->target(), backup::PreparedRestore::Target::CurrentAccount);
    backup::BackupSettings settings;
    settings.folder = env_->configFolder() + QStringLiteral("/kept");
    // As many automatic backups of the account as are kept, all named after now (a clock that ran
    // ahead).
    for (int i = 0; i < settings.keep; ++i)
        QVERIFY(QFile::rename(backup::writeAutomaticBackup(settings, backup::BackupKind::Automatic),
                              settings.folder + QStringLiteral("/budi-20271217-10203%1Z.ktnbackup").arg(i)));
    QString kept;
    QCOMPARE(restore->replaceCurrentAccount(settings, &kept), QStringList());
    QVERIFY(QFileInfo(kept).isFile());
    QCOMPARE(everyRecord(kUser), original_);
    QCOMPARE(env_->rows(shared, "tbBlogging").size(), 2);
    QVERIFY(shared.isOpen());

    // The automatic backup holds the records as they were just before.
    QCOMPARE(QFileInfo(kept).path(), settings.folder);
    QVERIFY(QFileInfo(kept).fileName().startsWith(QStringLiteral("budi-20")));
    // It is the way back from this restore: the rotation never takes it.
    settings.keep = 1;
    QVERIFY(backup::saveBackupSettings(settings));
    for (const char* mark : {"empat", "lima"}) {
        addRecord("tbBlogging", mark);
        QVERIFY(!backup::backUpAtLogOut().isEmpty());
    }
    QVERIFY(QFileInfo(kept).isFile());
    QCOMPARE(QDir(settings.folder).entryList(QDir::Files).size(), 2);
    moveToFreshDataRoot();
    backup::PreparedRestore::prepare(kept, kPassword)->createAccount();
    QVERIFY(env_->logIn(kUser, kPassword));
    QCOMPARE(everyRecord(kUser), beforeRestore);
}

void TestBackupFile::refusesABackupOfTheSameNameWithAnotherPassword()
{
    makeBackedUpAccount();
    moveToFreshDataRoot();
    env_->createAccount(kUser, QStringLiteral("lain-lain"));
    QVERIFY(env_->logIn(kUser, QStringLiteral("lain-lain")));
    addRecord("tbFTP", "milik");
    QCOMPARE(refusalOf(backupPath(), kPassword, otherRoot_->path()),
             QStringLiteral("Cadangan ini milik akun budi dengan password lain. Data akun Anda "
                            "tidak diubah."));
}

// Each road that writes a backup of the account records it as the last one, with its kind; a
// record that is a link is not read.
void TestBackupFile::theLastBackupIsRecorded_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("by hand") << int(backup::BackupKind::ByHand);
    QTest::newRow("automatic") << int(backup::BackupKind::Automatic);
    QTest::newRow("before a restore") << int(backup::BackupKind::BeforeRestore);
}

void TestBackupFile::theLastBackupIsRecorded()
{
    QFETCH(int, kind);
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    QVERIFY(!backup::lastBackup(kUser));
    backup::BackupSettings settings;
    settings.folder = env_->configFolder() + QStringLiteral("/kept");
    QString path = backupPath();
    if (backup::BackupKind(kind) == backup::BackupKind::ByHand) {
        const core::Session& s = core::Session::instance();
        QString notRecorded;
        QVERIFY(backup::writeBackupByHand(backup::PendingBackup::ofSession(), path,
                                          backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()), {},
                                          &notRecorded));
        QCOMPARE(notRecorded, QString());
    } else {
        path = backup::writeAutomaticBackup(settings, backup::BackupKind(kind));
    }
    const std::optional<backup::LastBackup> last = backup::lastBackup(kUser);
    QVERIFY(last);
    QCOMPARE(last->path, path);
    QCOMPARE(int(last->kind), kind);
    QVERIFY(last->at.isValid());

    const QString record = db::userFolder(kUser) + QStringLiteral("/backup.last");
    QVERIFY(QFile::rename(record, record + QStringLiteral(".kept")));
    QVERIFY(QFile::link(record + QStringLiteral(".kept"), record));
    QVERIFY(!backup::lastBackup(kUser));
}

void TestBackupFile::backsUpAtLogOutOnlyAfterChanges()
{
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    const QString folder = db::userFolder(kUser) + QStringLiteral("/backup");

    const QString first = backup::backUpAtLogOut();
    // Named in UTC, the zone marked: 10:20:30 at UTC+9.
    QCOMPARE(TestEnvironment::fixedNow().toString("yyyyMMdd-HHmmss"), QStringLiteral("20261217-102030"));
    QCOMPARE(first, folder + QStringLiteral("/budi-20261217-012030Z.ktnbackup"));
    QVERIFY(QFileInfo(first).isFile());
    // Nothing changed since: no backup. The history is no record.
    core::AppendActivityEntry(ui::InBoth{QStringLiteral("Lihat"), QStringLiteral("View")});
    QCOMPARE(backup::backUpAtLogOut(), QString());
    // A changed record, and one deleted, each make the next one.
    addRecord("tbAgenda", "baru");
    const QString second = backup::backUpAtLogOut();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    db::Recordset agenda(core::UserConnection());
    agenda.open(db::Query::all("tbAgenda"));
    agenda.deleteCurrent();
    QVERIFY(!backup::backUpAtLogOut().isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    // What changes beside a category's rows counts as well: a record's two-factor secret set,
    // and the bin emptied of what the last backup still held. (The clock stands still, so the
    // record's changed time stays as it was.)
    addRecord("tbFTP", "server");
    QVERIFY(!backup::backUpAtLogOut().isEmpty());
    const auto ftp = db::recordFacts(core::UserConnection(), "tbFTP", 1);
    QVERIFY(ftp);
    db::setTwoFactorSecret(core::UserConnection(), ftp->id, "otpauth://totp/x?secret=GEZDGNBVGY3TQOJQ");
    QVERIFY(!backup::backUpAtLogOut().isEmpty());
    QCOMPARE(backup::backUpAtLogOut(), QString());
    db::deleteFromBin(core::UserConnection(), db::binEntries(core::UserConnection()).front().entry);
    QVERIFY(!backup::backUpAtLogOut().isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 6);

    // Off: never.
    backup::BackupSettings off;
    off.automatic = false;
    QVERIFY(backup::saveBackupSettings(off));
    addRecord("tbAgenda", "lagi");
    QCOMPARE(backup::backUpAtLogOut(), QString());
}

// A log-out from the unlock dialog has no record key: the changed records are not backed up, and
// the box says so rather than a technical failure.
void TestBackupFile::aLockedSessionSaysWhyItMadeNoBackup()
{
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    addRecord("tbAgenda", "baru");
    core::Session::instance().lock();
    QString said;
    try {
        backup::backUpAtLogOut();
    } catch (const backup::BackupError& error) {
        said = error.text();
    }
    QCOMPARE(said, QStringLiteral("Sesi sedang terkunci, jadi data yang berubah sejak cadangan otomatis terakhir "
                                  "tidak dapat dicadangkan tanpa password."));
    QVERIFY(QDir(db::userFolder(kUser) + QStringLiteral("/backup")).entryList(QDir::Files).isEmpty());
}

void TestBackupFile::keepsTheNewestBackups_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("minutes"); // the clock between two log-outs
    // Files in the folder before, "<name>:<what>": "older" this account's backup as an earlier
    // release wrote it (no write order in its header), "hand" one made by hand, "siti" another
    // account's automatic backup, "text" no backup at all, "at:<n>" this account's automatic
    // backup at place n of the write order (the largest, 18446744073709551615, has no next one),
    // "edited:<n>" one whose header was changed to place n after it was written, "stranger:<n>"
    // the automatic backup at place n of another account of this name (another password).
    QTest::addColumn<QStringList>("planted");
    QTest::addColumn<QStringList>("plantedLeft");

    QTest::newRow("3") << 3 << 1 << QStringList() << QStringList();
    QTest::newRow("10, the default") << 10 << 1 << QStringList() << QStringList();
    QTest::newRow("3, the clock set back an hour each time") << 3 << -60 << QStringList() << QStringList();
    QTest::newRow("1, an older release's backup dated next year")
        << 1 << 1 << QStringList{"budi-20271217-102030.ktnbackup:older"} << QStringList();
    QStringList ahead;
    for (int i = 0; i < 10; ++i)
        ahead << QStringLiteral("budi-20271217-10203%1.ktnbackup:older").arg(i);
    QTest::newRow("10, ten of an older release dated ahead") << 10 << 1 << ahead << QStringList();
    QTest::newRow("3, older releases' backups go first")
        << 3 << 1 << QStringList{"budi-20261201-000000.ktnbackup:older", "budi-20261201-000000-2.ktnbackup:older"}
        << QStringList();
    const QStringList notAutomatic = {"budi-20200101-000000.ktnbackup:text", "budi-20200101-000001Z.ktnbackup:hand",
                                      "budi-20200101-000002Z.ktnbackup:siti", "budi-lama.ktnbackup:older"};
    QStringList names;
    for (const QString& file : notAutomatic)
        names << file.section(QLatin1Char(':'), 0, 0);
    QTest::newRow("3, a write order that cannot be followed, dated ahead")
        << 3 << 1 << QStringList{"budi-20991231-235959Z.ktnbackup:at:18446744073709551615"} << QStringList();
    QTest::newRow("3, a header edited to a write order that cannot be followed, dated ahead")
        << 3 << 1 << QStringList{"budi-20991231-235959Z.ktnbackup:edited:18446744073709551615"}
        << QStringList{"budi-20991231-235959Z.ktnbackup"};
    QTest::newRow("3, a header edited to one place short of the largest")
        << 3 << 1 << QStringList{"budi-20261201-000000Z.ktnbackup:edited:18446744073709551614"}
        << QStringList{"budi-20261201-000000Z.ktnbackup"};
    QTest::newRow("3, a header edited to a huge place")
        << 3 << 1 << QStringList{"budi-20261201-000000Z.ktnbackup:edited:18446744073709551612"}
        << QStringList{"budi-20261201-000000Z.ktnbackup"};
    QTest::newRow("3, another account of this name one place short of the largest")
        << 3 << 1 << QStringList{"budi-20261201-000000Z.ktnbackup:stranger:18446744073709551614"}
        << QStringList{"budi-20261201-000000Z.ktnbackup"};
    QTest::newRow("1, another account of this name early in its write order, dated ahead")
        << 1 << 1 << QStringList{"budi-20991231-235959Z.ktnbackup:stranger:1"}
        << QStringList{"budi-20991231-235959Z.ktnbackup"};
    QTest::newRow("1, files named like backups that are no automatic ones of this account")
        << 1 << 1 << notAutomatic << names;
}

void TestBackupFile::keepsTheNewestBackups()
{
    QFETCH(int, keep);
    QFETCH(int, minutes);
    QFETCH(QStringList, planted);
    QFETCH(QStringList, plantedLeft);
    env_->createAccount(QStringLiteral("siti"), kPassword);
    // The account whose backup an earlier release wrote: that backup is the account's own.
    backup::PreparedRestore::prepare(olderReleasesBackup(), kPassword)->createAccount();
    backup::BackupSettings settings;
    settings.keep = keep;
    settings.folder = env_->configFolder() + QStringLiteral("/sync");
    QVERIFY(backup::saveBackupSettings(settings));
    // Other files in the folder are never touched, nor another account's backups.
    QVERIFY(QDir().mkpath(settings.folder));
    const QStringList others = {"budiman-20200101-000000.ktnbackup", "budi-catatan.txt",
                                "budi-20200101-000000.ktnbackup.txt"};
    for (const QString& name : others)
        writeAll(settings.folder + '/' + name, "x");
    for (const QString& file : planted) {
        const QString path = settings.folder + '/' + file.section(QLatin1Char(':'), 0, 0);
        const QString what = file.section(QLatin1Char(':'), 1, 1);
        const quint64 place = file.section(QLatin1Char(':'), 2).toULongLong();
        if (what == "older") {
            QVERIFY(QFile::copy(olderReleasesBackup(), path));
        } else if (what == "text") {
            writeAll(path, "Nama_Pengguna,Password\r\nbudi,rahasia\r\n");
        } else if (what == "at") {
            QVERIFY(env_->logIn(kUser, kPassword));
            const core::Session& s = core::Session::instance();
            QVERIFY(backup::PendingBackup::ofSession().write(
                path, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()),
                {backup::BackupKind::Automatic, place}));
        } else if (what == "edited") {
            QVERIFY(env_->logIn(kUser, kPassword));
            QVERIFY(QFile::rename(backup::writeAutomaticBackup(settings, backup::BackupKind::Automatic), path));
            QByteArray bytes = readAll(path);
            qToLittleEndian(place, bytes.data() + 32); // the header's sequence
            writeAll(path, bytes);
        } else if (what == "stranger") {
            QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
            randombytes_buf(salt.data(), std::size_t(salt.size()));
            QBuffer database;
            database.setData("SQLite format 3");
            QVERIFY(database.open(QIODevice::ReadOnly));
            ui::KeptPhrase failure;
            QVERIFY(
                backup::writeBackup(path,
                                    backup::BackupKey::derive(QStringLiteral("lain-lain"), salt,
                                                              {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}),
                                    kUser, "{}", database, &failure, {backup::BackupKind::Automatic, place}));
        } else if (what == "hand") {
            QVERIFY(env_->logIn(kUser, kPassword));
            const core::Session& s = core::Session::instance();
            backup::backUpAccount(path, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
        } else {
            QVERIFY(env_->logIn(what, kPassword));
            QVERIFY(QFile::rename(backup::writeAutomaticBackup(settings, backup::BackupKind::Automatic), path));
        }
    }
    QVERIFY(env_->logIn(kUser, kPassword));

    QStringList written;
    for (int i = 0; i < keep + 2; ++i) {
        addRecord("tbAgenda", QString::number(i));
        const QString path = backup::backUpAtLogOut();
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path)); // what the log-out names is there
        written << QFileInfo(path).fileName();
        env_->advanceClock(std::chrono::minutes(minutes));
    }
    // What stayed is what the next log-out compares with: nothing changed, no backup.
    QCOMPARE(backup::backUpAtLogOut(), QString());
    QStringList expected = written.mid(2) + others + plantedLeft;
    expected.sort();
    QStringList present = QDir(settings.folder).entryList(QDir::Files);
    present.sort();
    QCOMPARE(present, expected);
}

// An automatic backup's name is free when chosen, but another write may take it before the backup
// is done: another automatic backup of the same second, or any file put there. The backup then
// takes the next name and what stands at the first stays as it is.
void TestBackupFile::aBackupItNamesReplacesNothing_data()
{
    QTest::addColumn<QString>("meanwhile"); // "backup": another automatic one; else the bytes of a file
    QTest::addColumn<QStringList>("names"); // in the folder afterwards
    QTest::newRow("another automatic backup of the same second")
        << "backup" << QStringList{"budi-20261217-012030Z-2.ktnbackup", "budi-20261217-012030Z.ktnbackup"};
    QTest::newRow("a file of the person's")
        << "catatan" << QStringList{"budi-20261217-012030Z-2.ktnbackup", "budi-20261217-012030Z.ktnbackup"};
}

void TestBackupFile::aBackupItNamesReplacesNothing()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, names);
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    backup::BackupSettings settings;
    settings.folder = env_->configFolder() + QStringLiteral("/cadangan");
    QVERIFY(backup::saveBackupSettings(settings));
    const QString first = settings.folder + QStringLiteral("/budi-20261217-012030Z.ktnbackup");
    QString other;
    bool done = false;
    const auto progress = [&](qint64, qint64) {
        // Once the backup is under way: its folder made, its name chosen.
        if (QFileInfo(settings.folder).isDir() && !std::exchange(done, true)) {
            if (meanwhile == "backup")
                other = backup::writeAutomaticBackup(settings, backup::BackupKind::Automatic);
            else
                writeAll(first, meanwhile.toUtf8());
        }
        return true;
    };
    const QString written = backup::AutomaticBackup::now(settings, backup::BackupKind::Automatic).run(progress);
    QCOMPARE(written, settings.folder + QStringLiteral("/budi-20261217-012030Z-2.ktnbackup"));
    QCOMPARE(QDir(settings.folder).entryList(QDir::Files), names);
    QCOMPARE(backup::readHeader(written, nullptr), backup::Refusal::None);
    if (meanwhile == "backup") {
        QCOMPARE(other, first);
        QCOMPARE(backup::readHeader(first, nullptr), backup::Refusal::None);
    } else {
        QCOMPARE(readAll(first), QByteArray("catatan"));
    }
}

void TestBackupFile::settingsOutOfRangeReadAsDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("folder");

    QTest::newRow("off") << "AutoBackup"
                         << "0" << false << 10 << "";
    QTest::newRow("on as text") << "AutoBackup"
                                << "True" << true << 10 << "";
    QTest::newRow("keep 1") << "BackupKeep"
                            << "1" << true << 1 << "";
    QTest::newRow("keep 100") << "BackupKeep"
                              << "100" << true << 100 << "";
    QTest::newRow("keep 0") << "BackupKeep"
                            << "0" << true << 10 << "";
    QTest::newRow("keep 101") << "BackupKeep"
                              << "101" << true << 10 << "";
    QTest::newRow("keep words") << "BackupKeep"
                                << "sepuluh" << true << 10 << "";
    QTest::newRow("an absolute folder") << "BackupFolder"
                                        << "/srv/sync" << true << 10 << "/srv/sync";
    QTest::newRow("a relative folder") << "BackupFolder"
                                       << "sync" << true << 10 << "";
}

void TestBackupFile::settingsOutOfRangeReadAsDefaults()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, automatic);
    QFETCH(int, keep);
    QFETCH(QString, folder);

    QVERIFY(platform::SettingsStore::write(QStringLiteral("Backup"), key, stored));
    const backup::BackupSettings read = backup::loadBackupSettings();
    QCOMPARE(read.automatic, automatic);
    QCOMPARE(read.keep, keep);
    QCOMPARE(read.folder, folder);
    // What cannot be read back is never stored.
    backup::BackupSettings wrong;
    wrong.keep = 0;
    QVERIFY(!backup::saveBackupSettings(wrong));
    QCOMPARE(platform::SettingsStore::read(QStringLiteral("Backup"), key), stored);
}

void TestBackupFile::refusalTextsInBothLanguages()
{
    QCOMPARE(backup::refusalText(backup::Refusal::WrongPassword, 1),
             QStringLiteral("Wrong password: this password does not open the backup file."));
    QCOMPARE(backup::refusalText(backup::Refusal::Altered, 1),
             QStringLiteral("The backup file is damaged or was altered."));
    QCOMPARE(backup::refusalText(backup::Refusal::Cut, 1),
             QStringLiteral("The backup file is cut short: its content is incomplete."));
    QCOMPARE(backup::refusalText(backup::Refusal::Empty, 1), QStringLiteral("The backup file is empty."));
    QCOMPARE(backup::refusalText(backup::Refusal::OtherKind, 1),
             QStringLiteral("This file is not a backup file of this program."));
    QCOMPARE(backup::refusalText(backup::Refusal::BadHeader, 0),
             QStringLiteral("Kepala berkas cadangan rusak atau telah diubah."));
    QCOMPARE(backup::refusalText(backup::Refusal::BadContent, 0),
             QStringLiteral("Isi berkas cadangan bukan cadangan akun yang sah."));
}

void TestBackupFile::anErrorKeepsBothLanguages_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("indonesian");
    QTest::addColumn<QString>("english");
    QTest::newRow("a phrase and its values") << "phrase"
                                             << "Berkas a.ktnbackup tidak dapat dibaca: 3"
                                             << "The file a.ktnbackup cannot be read: 3";
    QTest::newRow("around another error") << "around"
                                          << "Data telah digabung, tetapi Berkas a.ktnbackup tidak "
                                             "dapat dibaca: 3"
                                          << "The records were merged, but The file a.ktnbackup cannot be read: 3";
    QTest::newRow("the same in both") << "text"
                                      << "a.ktnbackup: disk full"
                                      << "a.ktnbackup: disk full";
}

void TestBackupFile::anErrorKeepsBothLanguages()
{
    // An error thrown on a worker is shown later, maybe after the language changed: it keeps
    // both wordings, not the one of the moment it was made.
    QFETCH(QString, shape);
    QFETCH(QString, indonesian);
    QFETCH(QString, english);
    const backup::BackupError inner(ui::Phrase{"Berkas %1 tidak dapat dibaca: %2", "The file %1 cannot be read: %2"},
                                    {QStringLiteral("a.ktnbackup"), QStringLiteral("3")});
    const backup::BackupError error =
        shape == "phrase" ? inner
        : shape == "around"
            ? backup::BackupError::around(
                  ui::Phrase{"Data telah digabung, tetapi %1", "The records were merged, but %1"}, inner)
            : backup::BackupError(QStringLiteral("a.ktnbackup: disk full"));
    QCOMPARE(error.text(0), indonesian);
    QCOMPARE(error.text(1), english);
    QCOMPARE(QString::fromStdString(error.what()), english);
}

void TestBackupFile::survivesFuzzedFiles()
{
    // Every mutation of a good file is refused (the stream is authenticated), never taken, never
    // a crash or a hang.
    testsupport::FuzzRandom random;
    const auto below = [&](qsizetype n) { return random.below(n); };

    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    const core::Session& s = core::Session::instance();
    backup::backUpAccount(backupPath(), backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
    const QByteArray good = readAll(backupPath());
    const QString path = env_->configFolder() + QStringLiteral("/fuzzed.ktnbackup");
    for (int round = 0; round < 600; ++round) {
        QByteArray input = good;
        for (int m = 0, mutations = 1 + int(below(4)); m < mutations; ++m) {
            const qsizetype at = below(input.size());
            switch (below(4)) {
            case 0: input[at] = char(input.at(at) ^ char(1 << below(8))); break;
            case 1: input.remove(at, 1 + below(64)); break;
            case 2: input.insert(at, char(random())); break;
            case 3: input.truncate(at); break;
            }
        }
        if (input == good)
            continue;
        writeAll(path, input);
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QByteArray manifest;
        const backup::Refusal refusal = backup::readBackupFile(path, kPassword, &manifest, sink);
        if (refusal == backup::Refusal::None)
            QFAIL(qPrintable(QStringLiteral("round %1 took a changed file").arg(round)));
    }
}

QTEST_MAIN(TestBackupFile)
#include "tst_backupfile.moc"
