// The backups of an account's folder sealed again under a new login password: its own automatic
// backups under the new key with their places in the write order, every other file left as it was
// and named, a restore of one giving back the same records, and a kill between the write and the
// rename leaving the old file whole.
#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFile.h"
#include "backup/BackupReseal.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TwoFactor.h"
#include "support/BackupOpening.h"
#include "support/FreshDataRoot.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::Secrets;
using testsupport::TestEnvironment;

namespace {

// Runs the reseal of an account's automatic backups on a temporary folder and compares the files
// before and after. makeAccount, or the fixture test itself, fills the old key, the new key and
// the new verifier, so one of them has to come before reseal(), which reads all three. backUp
// writes the files; opensWith and originOf tell which password opens a file and what place its
// header gives it. clearAccount turns the account into lines of text, so that its state before the
// reseal can be compared with its state after a restore.
const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-1");
const QString kNewPassword = QStringLiteral("rahasia-baru-2");
const QString kTwoFactorUri =
    QStringLiteral("otpauth://totp/ftp?secret=JBFHX9CSUMMI2IFV&algorithm=SHA1&digits=6&period=30");

// A file that cannot be opened gives an empty array, just as an empty file does, so two equal
// results prove equal content only where the file is known to be there.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a file opens with, of the two passwords.
QString opensWith(const QString& path)
{
    return testsupport::passwordsOpening(path, {kPassword, kNewPassword});
}

// The kind is written as its enum's number: the second automatic backup of the folder reads "1 2".
// A refused header and a header with no origin both read "none", so a failed comparison shows text
// and the empty optional is not read.
QString originOf(const QString& path)
{
    backup::Header header;
    if (backup::readHeader(path, &header) != backup::Refusal::None || !header.origin)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2").arg(int(header.origin->kind)).arg(header.origin->sequence);
}

} // namespace

class TestBackupReseal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resealsTheFoldersOwnBackups();
    void aResealedBackupRestoresTheSameRecords();
    void aKilledResealLeavesEachFileWhole_data();
    void aKilledResealLeavesEachFileWhole();
    void aCancelStopsBeforeTheNextFile();
    void resealsBackupsEarlierReleasesWrote_data();
    void resealsBackupsEarlierReleasesWrote();

private:
    // budi logged in with a record of every category, a two-factor secret, a secret's earlier
    // value and a previous version, and a record in the bin.
    void makeAccount();
    // An automatic backup of `kind` in the folder under `name`.
    QString backUp(backup::BackupKind kind, const QString& name);
    backup::ResealResult reseal(const backup::Progress& progress = {});
    // Everything of the account a person can read back, secrets in clear.
    QStringList clearAccount();

    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<testsupport::FreshDataRoot> otherRoot_;
    QString folder_;
    backup::BackupSettings settings_;
    crypto::RecordKey oldKey_;
    crypto::RecordKey newKey_;
    QString newVerifier_;
};

void TestBackupReseal::init()
{
    env_ = std::make_unique<TestEnvironment>();
    folder_ = env_->configFolder() + QStringLiteral("/kept");
    settings_.folder = folder_;
    // reseal() passes no folder, so the folder has to be in the stored settings; backUp hands over
    // settings_ itself.
    QVERIFY(backup::saveBackupSettings(settings_));
}

void TestBackupReseal::cleanup()
{
    // The hook is set through a free function and outlives the test object's members, so it is
    // cleared whatever the test did.
    backup::testing::setResealStepHook({});
    // The second root was built on the environment's config folder, so it goes first, in the
    // reverse order of making.
    otherRoot_.reset();
    env_.reset();
}

void TestBackupReseal::makeAccount()
{
    env_->createAccount(kUser, kPassword);
    QVERIFY(env_->logIn(kUser, kPassword));
    // The two tables left out hold no records a person types in: clearAccount treats one as the
    // place of the verifier and the other as the activity history.
    for (const db::TableSchema& table : db::userTables())
        if (table.name != QLatin1String("tbDataLogin") && table.name != QLatin1String("tbRiwayat"))
            testsupport::storeRecord(table.name, QStringLiteral("satu"));
    // The second mail record is the one put in the bin below, so the table still has a live record
    // beside the bin's.
    testsupport::storeRecord(QStringLiteral("tbElectronicMail"), QStringLiteral("dua"));
    db::Database& live = core::UserConnection();
    db::Recordset ftp(live);
    ftp.open(db::Query::all(QStringLiteral("tbFTP")));
    // The two-factor secret hangs on the record's id, which recordFacts finds from the row id. The
    // record was stored a moment ago, so its facts are taken to be there.
    db::setTwoFactorSecret(live, db::recordFacts(live, QStringLiteral("tbFTP"), ftp.rowidAt(0))->id, kTwoFactorUri);
    // Changing the password alone makes both kinds of past at once: "Password satu" becomes the
    // secret's earlier value and also part of a previous version of the record.
    QStringList changed = ftp.values();
    changed[db::findTable(QStringLiteral("tbFTP"))->columns.indexOf(QStringLiteral("Password"))] =
        QStringLiteral("sandi baru");
    ftp.replaceCurrent(changed);
    db::Recordset mail(live);
    mail.open(db::Query::all(QStringLiteral("tbElectronicMail")));
    mail.moveLast();
    mail.deleteCurrent();
    QCOMPARE(db::binEntries(live).size(), std::size_t(1));
    // The test keeps a copy of its own, as the session's key goes with the session and reseal()
    // needs the old one later.
    oldKey_ = core::Session::instance().recordKey().copy();
    // Verifier and key are made as a pair and must stay one: the salt and cost that lead from the
    // password to the key are read from the verifier.
    newVerifier_ = crypto::makeKeyVerifier(kNewPassword, &newKey_);
    QVERIFY(newKey_.isValid());
}

// A backup's own name comes from the clock, so the rename lets a test choose the date; the
// sequence in the header stays as written. QVERIFY cannot be used in a function that returns a
// value. qFail only marks the test as failed, and the path is still returned.
QString TestBackupReseal::backUp(backup::BackupKind kind, const QString& name)
{
    const QString path = folder_ + QLatin1Char('/') + name;
    if (!QFile::rename(backup::writeAutomaticBackup(settings_, kind), path))
        QTest::qFail("not renamed", __FILE__, __LINE__);
    return path;
}

backup::ResealResult TestBackupReseal::reseal(const backup::Progress& progress)
{
    return backup::resealAutomaticBackups(kUser, oldKey_, newKey_, newVerifier_, progress);
}

// The lists are compared whole, so the order of tables and rows counts too. What a password change
// is bound to alter, the two verifiers, is blanked. The call empties the bin at its end, so a
// backup meant to hold the bin's record has to be written before it.
QStringList TestBackupReseal::clearAccount()
{
    QStringList all;
    db::Database& live = core::UserConnection();
    for (const db::TableSchema& table : db::userTables()) {
        if (table.name == QLatin1String("tbRiwayat"))
            continue; // the activity history of each session
        for (QStringList row : env_->rows(live, table.name, Secrets::Clear)) {
            if (table.name == QLatin1String("tbDataLogin"))
                row[1].clear(); // the verifier, which the change replaced
            all << table.name + QStringLiteral(": ") + row.join(u'|');
        }
        db::Recordset records(live);
        records.open(db::Query::all(table.name));
        // The condition on the name keeps tbDataLogin out of this loop: its row is listed above
        // but has no past to look up.
        for (int i = 0; table.name != QLatin1String("tbDataLogin") && i < records.recordCount(); ++i) {
            const auto facts = db::recordFacts(live, table.name, records.rowidAt(i));
            if (!facts)
                continue;
            for (const db::PastSecret& past : db::pastSecrets(live, facts->id))
                all << QStringLiteral("earlier: ") + db::pastSecretValue(live, past.entry);
            for (const db::PastVersion& version : db::pastVersions(live, facts->id))
                for (const auto& [column, value] : db::pastVersionValues(live, version.entry, true))
                    all << QStringLiteral("version: %1=%2").arg(column, value);
            if (const auto secret = db::twoFactorSecret(live, facts->id))
                all << QStringLiteral("2FA: ") + *secret;
        }
    }
    // The login database is apart from the account's own, so it is read by its path and not
    // through the live connection.
    for (QStringList row : env_->rows(db::loginDatabasePath(), QStringLiteral("tbLogin"), Secrets::Clear)) {
        row[db::loginTables().constFirst().columns.indexOf(QStringLiteral("Password"))].clear();
        all << QStringLiteral("tbLogin: ") + row.join(u'|');
    }
    // Last, as it writes: the bin's record back in its category, its secret in clear.
    for (const db::BinEntry& entry : db::binEntries(live)) {
        db::restoreFromBin(live, entry.entry, [](const QString&, const QStringList&) { return false; });
        // The record that came back is taken to be the last row of its table.
        all << QStringLiteral("from the bin: ") + env_->rows(live, entry.table, Secrets::Clear).constLast().join(u'|');
    }
    return all;
}

// Six files lie in the folder: three to seal again, two to name and leave, and another account's,
// passed over without a word. They get sequences 1 to 3 from backUp and 4 and 5 by hand.
void TestBackupReseal::resealsTheFoldersOwnBackups()
{
    makeAccount();
    const QString first = backUp(backup::BackupKind::Automatic, "budi-20261201-080000Z.ktnbackup");
    const QString second = backUp(backup::BackupKind::Automatic, "budi-20261202-080000Z.ktnbackup");
    const QString beforeRestore = backUp(backup::BackupKind::BeforeRestore, "budi-20261203-080000Z.ktnbackup");
    // The person's own backup, saved under an automatic backup's name.
    const QString byHand = folder_ + "/budi-20261204-080000Z.ktnbackup";
    const core::Session& s = core::Session::instance();
    // Name, key and sequence all fit an automatic backup here; the kind in the header is what sets
    // this file apart.
    backup::backUpAccount(byHand, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()),
                          {backup::BackupKind::ByHand, 4});
    // A file of this name and header under another password (an earlier one, or another budi's).
    const QString otherPassword = folder_ + "/budi-20261205-080000Z.ktnbackup";
    // Salt and cost are those of budi's own verifier, so the password is the one thing in the key
    // that differs.
    const crypto::Cost cost = *crypto::costOfHash(s.passwordHash());
    backup::backUpAccount(otherPassword,
                          backup::BackupKey::derive("lain-lain", crypto::recordKeySalt(s.passwordHash()), cost),
                          {backup::BackupKind::Automatic, 5});
    // Another account's name on a copy of budi's backup.
    const QString otherName = folder_ + "/andi-20261206-080000Z.ktnbackup";
    // The content is a true backup of budi that the old key opens, so leaving it alone can rest on
    // the name only.
    QVERIFY(QFile::copy(second, otherName));
    const QStringList untouched{byHand, otherPassword, otherName};
    QList<QByteArray> before;
    for (const QString& path : untouched)
        before << bytesOf(path);

    const backup::ResealResult result = reseal();
    // Newest first: sequences 3, 2 and 1.
    QCOMPARE(result.resealed, QStringList({beforeRestore, second, first}));
    QStringList kept;
    for (const backup::ResealResult::Kept& k : result.kept)
        kept << QDir(folder_).relativeFilePath(k.path) + ": " + k.why.in(0);
    // The copy under andi's name is not in this list: a file named for another account is not
    // reported as kept.
    QCOMPARE(kept, QStringList({"budi-20261205-080000Z.ktnbackup: Tidak terbuka dengan password login yang lama: "
                                "mungkin dibuat dengan password sebelumnya.",
                                "budi-20261204-080000Z.ktnbackup: Dibuat dengan \"Cadangkan Data...\": berkas Anda "
                                "sendiri, dibiarkan apa adanya."}));
    QVERIFY(!result.cancelled);

    for (qsizetype i = 0; i < untouched.size(); ++i)
        QCOMPARE(bytesOf(untouched[i]), before[i]);
    QCOMPARE(opensWith(first), kNewPassword);
    QCOMPARE(opensWith(second), kNewPassword);
    QCOMPARE(opensWith(beforeRestore), kNewPassword);
    QCOMPARE(opensWith(byHand), kPassword);
    QCOMPARE(originOf(first), QStringLiteral("1 1"));
    QCOMPARE(originOf(second), QStringLiteral("1 2"));
    QCOMPARE(originOf(beforeRestore), QStringLiteral("2 3"));
    QCOMPARE(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"andi-20261206-080000Z.ktnbackup", "budi-20261201-080000Z.ktnbackup",
                          "budi-20261202-080000Z.ktnbackup", "budi-20261203-080000Z.ktnbackup",
                          "budi-20261204-080000Z.ktnbackup", "budi-20261205-080000Z.ktnbackup"}));
    // The pattern begins with a dot, so without QDir::Hidden the list would be empty even with a
    // leftover there.
    QCOMPARE(QDir(db::userFolder(kUser)).entryList({".reseal-*"}, QDir::AllEntries | QDir::Hidden), QStringList());

    // The rotation, under the new key, ranks them where they stood: the older automatic one goes.
    const backup::BackupKey newKey = backup::BackupKey::fromRecordKey(newKey_, newVerifier_);
    // With one to keep, sequence 2 stays and 1 goes. The backup from before a restore, sequence 3,
    // does not take the automatic one's place and stays too, as the next run shows.
    QCOMPARE(backup::pruneBackups(folder_, kUser, 1, newKey), QStringList{first});

    // A second run finds them under the new key already and writes nothing.
    const QByteArray resealed = bytesOf(second);
    // A file already under the new key is listed as resealed too, so the list cannot show that
    // nothing was written; the unchanged bytes do.
    QCOMPARE(reseal().resealed, QStringList({beforeRestore, second}));
    QCOMPARE(bytesOf(second), resealed);
}

void TestBackupReseal::aResealedBackupRestoresTheSameRecords()
{
    makeAccount();
    // The backup is written before clearAccount takes the bin's record out, so the restored
    // account has that record in its bin again.
    const QString path = backUp(backup::BackupKind::Automatic, "budi-20261201-080000Z.ktnbackup");
    const QStringList original = clearAccount();
    // These four lines guard the comparison at the end: two lists that both lacked the past
    // values, the two-factor secret or the bin would be equal as well.
    QVERIFY(original.join('\n').contains("earlier: Password satu"));
    QVERIFY(original.join('\n').contains("version: Password=Password satu"));
    QVERIFY(original.join('\n').contains("2FA: " + kTwoFactorUri));
    QVERIFY(original.join('\n').contains(QRegularExpression("from the bin: .*Jawaban_Pertanyaan dua")));
    QCOMPARE(reseal().resealed, QStringList{path});

    // From here on the data root is a fresh one, so whatever the account holds after the restore
    // came out of the file.
    otherRoot_ = std::make_unique<testsupport::FreshDataRoot>(env_->configFolder());
    try {
        backup::PreparedRestore::prepare(path, kPassword);
        QFAIL("the old password opened it");
    } catch (const backup::BackupError& error) {
        QCOMPARE(error.text(), QStringLiteral("Password salah: password ini tidak membuka berkas cadangan."));
    }
    QCOMPARE(backup::PreparedRestore::prepare(path, kNewPassword)->createAccount(), QStringList());
    QVERIFY(env_->logIn(kUser, kNewPassword));
    QCOMPARE(clearAccount(), original);
}

void TestBackupReseal::aKilledResealLeavesEachFileWhole_data()
{
    QTest::addColumn<int>("killedAt"); // the progress's call (1: before the file), or 0: the step hook
    QTest::newRow("while the new file is written") << 2;
    QTest::newRow("written whole, before the rename") << 0;
}

// SIGKILL lets no destructor or handler run, so the disk is left as a crash would leave it. The
// kill falls in a forked child; the parent keeps its own session and keys and can seal again
// afterwards.
void TestBackupReseal::aKilledResealLeavesEachFileWhole()
{
    QFETCH(int, killedAt);
    makeAccount();
    const QString path = backUp(backup::BackupKind::Automatic, "budi-20261201-080000Z.ktnbackup");
    const QByteArray before = bytesOf(path);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The hook is set in the child alone, so the parent's later run goes through to its end.
        backup::testing::setResealStepHook([killedAt](const QString&) {
            if (killedAt == 0)
                ::raise(SIGKILL);
        });
        int calls = 0;
        reseal([killedAt, &calls](qint64, qint64) {
            // Calls are counted from 1, so with killedAt 0 this does not match and the run goes on
            // to the hook.
            if (++calls == killedAt)
                ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // A child that was not killed ends through _exit with no signal, and the test fails here
    // instead of passing on a run nothing interrupted.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the reseal was not killed");
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(opensWith(path), kPassword);

    // The next run seals it again and leaves nothing of the one cut off.
    QCOMPARE(reseal().resealed, QStringList{path});
    QCOMPARE(opensWith(path), kNewPassword);
    QCOMPARE(QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"budi-20261201-080000Z.ktnbackup"});
    QCOMPARE(QDir(db::userFolder(kUser)).entryList({".reseal-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

void TestBackupReseal::aCancelStopsBeforeTheNextFile()
{
    makeAccount();
    const QString first = backUp(backup::BackupKind::Automatic, "budi-20261201-080000Z.ktnbackup");
    const QString second = backUp(backup::BackupKind::Automatic, "budi-20261202-080000Z.ktnbackup");
    const QByteArray before = bytesOf(first);
    // The newest file goes first. The progress says stop once the count reaches 500, and by then
    // the newer backup is sealed and the older one not begun.
    const backup::ResealResult result = reseal([](qint64 done, qint64) { return done < 500; });
    QCOMPARE(result.resealed, QStringList{second});
    QVERIFY(result.cancelled);
    QCOMPARE(result.kept.size(), 1);
    QCOMPARE(result.kept.constFirst().path, first);
    QCOMPARE(result.kept.constFirst().why.in(1), QStringLiteral("Cancelled before it was sealed again."));
    QCOMPARE(bytesOf(first), before);
}

void TestBackupReseal::resealsBackupsEarlierReleasesWrote_data()
{
    QTest::addColumn<QString>("fixture");
    // The origin expected after the reseal: the file that had none comes out as an automatic one
    // with sequence 0, and the other keeps its 7.
    QTest::addColumn<QString>("origin");
    // Kept from the releases that wrote them (budi, rahasia-1, one FTP record): the first with
    // plain pages and no origin, the second an automatic backup, seventh in its folder.
    QTest::newRow("version 1") << "budi-v1.ktnbackup"
                               << "1 0";
    QTest::newRow("version 2") << "budi-v2.ktnbackup"
                               << "1 7";
}

void TestBackupReseal::resealsBackupsEarlierReleasesWrote()
{
    QFETCH(QString, fixture);
    QFETCH(QString, origin);
    env_->createAccount(kUser, kPassword);
    // No backup is written in this test before the fixture is copied in, so the folder has to be
    // made here.
    QVERIFY(QDir().mkpath(folder_));
    const QString path = folder_ + "/budi-20261130-080000Z.ktnbackup";
    QVERIFY(QFile::copy(QStringLiteral(KTN_BACKUP_FIXTURES "/") + fixture, path));
    backup::Header header;
    QCOMPARE(backup::readHeader(path, &header), backup::Refusal::None);
    // The account made above is not what opens the fixture: the old key comes from the salt and
    // cost in the file's own header.
    oldKey_ = backup::BackupKey::derive(kPassword, header.salt, {header.opslimit, header.memlimit}).passwordKey().copy();
    newVerifier_ = crypto::makeKeyVerifier(kNewPassword, &newKey_);

    QCOMPARE(reseal().resealed, QStringList{path});
    QCOMPARE(originOf(path), origin);
    QCOMPARE(opensWith(path), kNewPassword);
    // budi exists under the first root already, so the account is created from the file under a
    // second one.
    otherRoot_ = std::make_unique<testsupport::FreshDataRoot>(env_->configFolder());
    QCOMPARE(backup::PreparedRestore::prepare(path, kNewPassword)->createAccount(), QStringList());
    QVERIFY(env_->logIn(kUser, kNewPassword));
    QCOMPARE(env_->rows(db::userDatabasePath(kUser), QStringLiteral("tbFTP"), Secrets::Clear),
             QList<QStringList>({{"Nama_Host satu", "Port satu", "Nama_Server satu", "Nama_Pengguna satu",
                                  "Alamat_Email satu", "Password satu", "Tanggal satu", "Keterangan satu"}}));
}

// Qt Test runs the private slots in the order they are declared. The .moc include below is needed
// because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TestBackupReseal)
#include "tst_backupreseal.moc"
