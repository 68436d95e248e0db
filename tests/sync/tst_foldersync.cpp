#include "account/SessionPasswordChange.h"
#include "backup/AccountBackup.h"
#include "backup/BackupFile.h"
#include "backup/BackupWriter.h"
#include "common/BackgroundJob.h"
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "crypto/Secrets.h"
#include "db/Locations.h"
#include "db/Merge.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "login/LoginCheck.h"
#include "platform/Paths.h"
#include "support/FreshDataRoot.h"
#include "support/HeldJobs.h"
#include "support/LoggedInMainWindow.h"
#include "support/OldKeyScan.h"
#include "support/TestEnvironment.h"
#include "sync/FolderSync.h"
#include "sync/FormSinkronisasi.h"
#include "sync/NewPassword.h"
#include "sync/SyncFile.h"
#include "sync/SyncSettings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(account::ChangeOutcome)

using folder_sync::FolderSync;
using testsupport::Secrets;
using testsupport::TestEnvironment;

namespace {

const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-1");
const QString kTable = QStringLiteral("tbFTP");
const QString kIdA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString kIdB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");

// One computer: its data root and its settings folder.
struct Device {
    QString dataRoot;
    QString config;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

enum class Shape { ConflictedCopy, OtherAccount, Damaged, NewerVersion, Cut, Link, NotAFile };

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestFolderSync : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<QTemporaryDir> scratch;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    Device a, b;
    QString folder;

    // Logs the account in on `device`, as that computer would.
    void enter(const Device& device, const QString& password = kPassword)
    {
        core::resetSharedState();
        core::installCategoryTables();
        qputenv("KTN_DATA_ROOT", device.dataRoot.toUtf8());
        platform::Paths::setConfigFolder(device.config);
        QVERIFY(env->logIn(kUser, password));
    }

    void turnSyncOn(const QString& id) { QVERIFY(folder_sync::saveSyncSettings({true, folder, id, {}})); }

    // Device A: the account with two records, backed up; device B starts from that backup, as a
    // second computer does. Both sync through `folder`; B is logged in at the end.
    void makeTwoDevices()
    {
        a = {env->dataRoot(), env->configFolder()};
        b = {scratch->filePath("b-data"), scratch->filePath("b-config")};
        QVERIFY(QDir().mkpath(b.dataRoot) && QDir().mkpath(b.config));
        env->createAccount(kUser, kPassword);
        QVERIFY(env->logIn(kUser, kPassword));
        turnSyncOn(kIdA);
        testsupport::storeRecord(kTable, "r1");
        testsupport::storeRecord(kTable, "r2");
        const QString backupPath = scratch->filePath("budi.ktnbackup");
        const core::Session& s = core::Session::instance();
        backup::backUpAccount(backupPath, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));

        core::resetSharedState();
        core::installCategoryTables();
        qputenv("KTN_DATA_ROOT", b.dataRoot.toUtf8());
        platform::Paths::setConfigFolder(b.config);
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        QCOMPARE(backup::PreparedRestore::prepare(backupPath, kPassword)->createAccount(), QStringList());
        QVERIFY(env->logIn(kUser, kPassword));
        turnSyncOn(kIdB);
    }

    // The first column of every record of the table, sorted.
    QStringList records()
    {
        QStringList marks;
        for (const QStringList& row : env->rows(core::UserConnection(), kTable, Secrets::Clear))
            marks << row.constFirst();
        marks.sort();
        return marks;
    }

    void change(const QString& mark, const QString& to)
    {
        db::Recordset rows(core::UserConnection());
        rows.open(db::Query::all(kTable));
        QVERIFY(rows.find(0, db::findTable(kTable)->columns.constFirst() + " " + mark));
        QStringList values;
        for (const QString& column : db::findTable(kTable)->columns)
            values << column + " " + to;
        rows.replaceCurrent(values);
    }

    void remove(const QString& mark)
    {
        db::Recordset rows(core::UserConnection());
        rows.open(db::Query::all(kTable));
        QVERIFY(rows.find(0, db::findTable(kTable)->columns.constFirst() + " " + mark));
        rows.deleteCurrent();
    }

    QByteArray digest() { return db::mergeDigest(core::UserConnection()); }

    // What the session's start does: reads the folder and merges; returns the status note.
    QString readFolder(QWidget& window)
    {
        FolderSync& sync = FolderSync::instance();
        QSignalSpy settled(&sync, &FolderSync::settled);
        sync.start(&window);
        if (sync.isActive())
            [&] { QTRY_VERIFY(!settled.isEmpty()); }();
        return sync.lastNote();
    }
    QString readFolder()
    {
        QWidget window;
        const QString note = readFolder(window);
        FolderSync::instance().stop();
        return note;
    }

    // A session of the logged-in device: it reads the folder, then `work` runs, then it logs out,
    // which writes its file.
    void session(const std::function<void()>& work = {})
    {
        QWidget window;
        readFolder(window);
        if (work)
            work();
        FolderSync::instance().writeAtLogOut(&window);
    }

    // Moves to a new computer of its own, empty, whose account of the same name has another password.
    void enterOtherPasswordDevice(const QString& password)
    {
        b = {scratch->filePath("b-data"), scratch->filePath("b-config")};
        QVERIFY(QDir().mkpath(b.dataRoot) && QDir().mkpath(b.config));
        core::resetSharedState();
        core::installCategoryTables();
        qputenv("KTN_DATA_ROOT", b.dataRoot.toUtf8());
        platform::Paths::setConfigFolder(b.config);
        env->createAccount(kUser, password);
        QVERIFY(env->logIn(kUser, password));
        turnSyncOn(kIdB);
    }

    // The program on `device`, its main window shown and the sync's first reading done; the
    // password of another device's files answered with `typed`, counted in `asked`.
    main_window::FORM_UTAMA* open(const Device& device, const QString& password, int& asked,
                                  const QString& typed = {})
    {
        loggedIn.reset();
        core::resetSharedState();
        core::installCategoryTables();
        qputenv("KTN_DATA_ROOT", device.dataRoot.toUtf8());
        platform::Paths::setConfigFolder(device.config);
        FolderSync::install();
        FolderSync::setPasswordAsker([&asked, typed](QWidget*) -> std::optional<QString> {
            ++asked;
            return typed.isEmpty() ? std::nullopt : std::optional(typed);
        });
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->enter(0, kUser, password))
            return nullptr;
        main_window::FORM_UTAMA* main = loggedIn->show(kUser);
        FolderSync& sync = FolderSync::instance();
        [&] { QTRY_VERIFY(sync.isActive() && !sync.isBusy()); }();
        return main;
    }

    // Logs the account out on the computer open now: its file is written.
    void close()
    {
        if (loggedIn && loggedIn->window())
            FolderSync::instance().writeAtLogOut(loggedIn->window());
        loggedIn.reset();
    }

    // Whether `password` logs the account in on `device`.
    login::LoginCheck::Outcome loginWith(const Device& device, const QString& password)
    {
        qputenv("KTN_DATA_ROOT", device.dataRoot.toUtf8());
        db::Database login;
        login.open(db::loginDatabasePath());
        return login::checkLogin(login::findAccounts(login, kUser), password).outcome;
    }

    // Whether this device's file on `device` opens with the key the session holds now.
    backup::Refusal ownFileUnderSessionKey(const QString& id)
    {
        const core::Session& s = core::Session::instance();
        backup::Header header;
        return backup::readHeaderWrittenWith(folder + "/budi." + id + ".ktnsync",
                                             backup::BackupKey::forSync(s.recordKey(), s.passwordHash()), &header);
    }

    void writeOwnFile(const QString& id, const QString& into)
    {
        QCOMPARE(folder_sync::PendingSyncFile::ofSession(id, "Laptop").write(into), into + "/budi." + id + ".ktnsync");
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        scratch = std::make_unique<QTemporaryDir>();
        folder = scratch->filePath("Sync");
        QVERIFY(QDir().mkpath(folder));
    }
    void cleanup()
    {
        FolderSync::instance().stop();
        loggedIn.reset();
        env.reset();
        scratch.reset();
    }

    void twoComputersEndAlike()
    {
        makeTwoDevices();
        QCOMPARE(records(), QStringList({"Nama_Host r1", "Nama_Host r2"}));

        enter(a);
        env->advanceClock(std::chrono::seconds(1));
        session([&] {
            change("r1", "r1 A");
            testsupport::storeRecord(kTable, "r3");
            remove("r2");
        });
        QCOMPARE(folderEntries(folder), QStringList({"budi." + kIdA + ".ktnsync"}));

        enter(b);
        env->advanceClock(std::chrono::seconds(1));
        session([&] {
            QCOMPARE(FolderSync::instance().lastNote(), "Sinkronisasi: 3 data digabung dari TESTPC");
            QCOMPARE(records(), QStringList({"Nama_Host r1 A", "Nama_Host r3"}));
            change("r1 A", "r1 B");
            testsupport::storeRecord(kTable, "r4");
            remove("r3");
        });
        const QByteArray onB = digest();

        enter(a);
        QCOMPARE(readFolder(), "Sinkronisasi: 3 data digabung dari TESTPC");
        QCOMPARE(records(), QStringList({"Nama_Host r1 B", "Nama_Host r4"}));
        QCOMPARE(digest(), onB);
        QCOMPARE(folderEntries(folder), QStringList({"budi." + kIdA + ".ktnsync", "budi." + kIdB + ".ktnsync"}));
        // Read again at the next start, the file changes nothing and says so; unchanged since, it
        // is not read again in the session.
        QWidget window;
        QCOMPARE(readFolder(window), "Sinkronisasi: tidak ada data yang berubah");
        QSignalSpy noted(&FolderSync::instance(), &FolderSync::noted);
        QSignalSpy settled(&FolderSync::instance(), &FolderSync::settled);
        FolderSync::instance().readNow();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(noted.size(), 0);
    }

    void filesThatCannotBeReadAreNamedAndLeftAlone_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        const QString file = "budi." + kIdB + ".ktnsync";
        QTest::newRow("a conflicted copy")
            << Shape::ConflictedCopy << "budi." + kIdB + ".sync-conflict-20261218-101010-ABCDEFG.ktnsync"
            << "Sinkronisasi: 1 data digabung dari Laptop";
        QTest::newRow("another account's")
            << Shape::OtherAccount << file << "Sinkronisasi: tidak dapat dibaca: " + file + " (milik akun lain)";
        QTest::newRow("damaged") << Shape::Damaged << file
                                 << "Sinkronisasi: tidak dapat dibaca: " + file +
                                        " (Berkas sinkronisasi rusak atau telah diubah.)";
        QTest::newRow("of a newer version")
            << Shape::NewerVersion << file
            << "Sinkronisasi: tidak dapat dibaca: " + file +
                   " (Berkas sinkronisasi ini dibuat oleh versi program yang lebih baru.)";
        QTest::newRow("half written") << Shape::Cut << file
                                      << "Sinkronisasi: tidak dapat dibaca: " + file +
                                             " (Berkas sinkronisasi terpotong: isinya tidak lengkap.)";
        QTest::newRow("a link") << Shape::Link << file
                                << "Sinkronisasi: tidak dapat dibaca: " + file + " (sebuah tautan)";
        QTest::newRow("a folder") << Shape::NotAFile << file
                                  << "Sinkronisasi: tidak dapat dibaca: " + file + " (bukan berkas biasa)";
    }
    void filesThatCannotBeReadAreNamedAndLeftAlone()
    {
        QFETCH(Shape, shape);
        QFETCH(QString, name);
        QFETCH(QString, note);
        makeTwoDevices();
        testsupport::storeRecord(kTable, "r9");
        const QString staging = scratch->filePath("staging");
        QVERIFY(QDir().mkpath(staging));
        writeOwnFile(kIdB, staging);
        const QString written = staging + "/budi." + kIdB + ".ktnsync";
        QByteArray bytes = readAll(written);
        backup::Header header;
        QCOMPARE(backup::readHeader(written, &header), backup::Refusal::None);

        enter(a);
        const QByteArray before = digest();
        const QString path = folder + "/" + name;
        switch (shape) {
        case Shape::ConflictedCopy: break;
        case Shape::OtherAccount: bytes.replace(header.size - 4, 4, "bodi"); break;
        case Shape::Damaged: bytes[bytes.size() - 1] = char(bytes.back() ^ 0x01); break;
        case Shape::NewerVersion: qToLittleEndian<quint16>(0x00ff, bytes.data() + 8); break;
        case Shape::Cut: bytes.chop(100); break;
        case Shape::Link: QVERIFY(QFile::link(written, path)); break;
        case Shape::NotAFile: QVERIFY(QDir().mkpath(path)); break;
        }
        if (shape != Shape::Link && shape != Shape::NotAFile)
            QVERIFY(writeAll(path, bytes));

        QCOMPARE(readFolder(), note);
        if (shape == Shape::ConflictedCopy) {
            QCOMPARE(records(), QStringList({"Nama_Host r1", "Nama_Host r2", "Nama_Host r9"}));
        } else {
            QCOMPARE(digest(), before);
            QCOMPARE(records(), QStringList({"Nama_Host r1", "Nama_Host r2"}));
        }
        // Nothing in the folder is touched.
        QCOMPARE(folderEntries(folder), QStringList({name}));
        if (shape != Shape::NotAFile)
            QCOMPARE(readAll(path), bytes);
    }

    // A file whose merge would delete more than ten records and more than a tenth of this
    // computer's is asked about first, naming the file and the counts: No merges nothing and says
    // so, and the file is not asked about again in the session; Yes merges it.
    void aFileThatDeletesMuchIsAskedAboutFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("records");
        QTest::newRow("no") << int(platform::MessageBox::No)
                            << "Sinkronisasi: budi." + kIdA +
                                   ".ktnsync tidak digabung; berkas itu akan menghapus 11 dari 12 data"
                            << 12;
        QTest::newRow("yes") << int(platform::MessageBox::Yes) << "Sinkronisasi: 11 data digabung dari TESTPC" << 1;
    }
    void aFileThatDeletesMuchIsAskedAboutFirst()
    {
        QFETCH(int, answer);
        QFETCH(QString, note);
        QFETCH(int, records);
        makeTwoDevices();
        session([&] {
            for (int i = 3; i <= 12; ++i)
                testsupport::storeRecord(kTable, QStringLiteral("r%1").arg(i));
        });
        enter(a);
        env->advanceClock(std::chrono::seconds(1));
        session([&] {
            QCOMPARE(this->records().size(), 12);
            for (int i = 1; i <= 11; ++i)
                remove(QStringLiteral("r%1").arg(i));
        });

        enter(b);
        const QByteArray before = digest();
        const QString own = folder + "/budi." + kIdB + ".ktnsync";
        const QByteArray ownBefore = readAll(own);
        QVERIFY(!ownBefore.isEmpty());
        env->expectBox(TestEnvironment::Icon::Question, "Sinkronisasi", platform::MessageBox::Answer(answer),
                       "Berkas sinkronisasi budi." + kIdA +
                           ".ktnsync akan menghapus 11 dari 12 data di komputer ini (dan menambah 0, mengubah "
                           "0).\n\nGabungkan berkas ini sekarang?");
        QWidget window;
        QCOMPARE(readFolder(window), note);
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(platform::MessageBox::lastQuestionDefault(), platform::MessageBox::No);
        QCOMPARE(this->records().size(), records);
        QCOMPARE(digest() == before, answer == platform::MessageBox::No);
        // Read once in the session, the file is not asked about again.
        QSignalSpy settled(&FolderSync::instance(), &FolderSync::settled);
        FolderSync::instance().readNow();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(this->records().size(), records);
        // This device's file is written again only when the merge went through: a held one
        // changed nothing to tell the others.
        FolderSync::instance().writeIfChanged();
        if (FolderSync::instance().isBusy())
            QTRY_COMPARE(settled.size(), 2);
        QCOMPARE(readAll(own) == ownBefore, answer == platform::MessageBox::No);
    }

    // Records of another device's file that the merge refused (times beyond this computer's
    // clock or before 2000) are counted in the status line, by the device and the reason. A
    // changed r1 and a new r3 come from A, their facts then altered so.
    void recordsAMergeRefusedAreSaid_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("alter");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("records"); // this computer's after the merge
        const QStringList refusedBoth{"Nama_Host r1", "Nama_Host r2"};
        const QString changedOfR1 = "UPDATE tbFaktaData SET Diubah = 253402300799000 WHERE Tabel = 'tbFTP' AND Baris = "
                                    "(SELECT rowid FROM tbFTP WHERE Nama_Host = 'Nama_Host r1 A')";
        const QString changedOfR3 = "UPDATE tbFaktaData SET Diubah = 253402300799000 WHERE Tabel = 'tbFTP' AND Baris = "
                                    "(SELECT rowid FROM tbFTP WHERE Nama_Host = 'Nama_Host r3')";
        const QString createdOfR3 = "UPDATE tbFaktaData SET Dibuat = 944006400000 WHERE Tabel = 'tbFTP' AND Baris = "
                                    "(SELECT rowid FROM tbFTP WHERE Nama_Host = 'Nama_Host r3')";
        QTest::newRow("one ahead") << 0 << QStringList{changedOfR1}
                                   << "Sinkronisasi: 1 data digabung dari TESTPC; 1 data dari TESTPC ditolak: waktunya "
                                      "lebih dari sehari di depan jam komputer ini"
                                   << QStringList{"Nama_Host r1", "Nama_Host r2", "Nama_Host r3"};
        QTest::newRow("one ahead, English")
            << 1 << QStringList{changedOfR1}
            << "Sync: 1 record merged from TESTPC; 1 record from TESTPC was refused: its time lies more than a day "
               "ahead of this computer's clock"
            << QStringList{"Nama_Host r1", "Nama_Host r2", "Nama_Host r3"};
        QTest::newRow("two ahead") << 0 << QStringList{changedOfR1, changedOfR3}
                                   << "Sinkronisasi: 2 data dari TESTPC ditolak: waktunya lebih dari sehari di depan "
                                      "jam komputer ini"
                                   << refusedBoth;
        QTest::newRow("two reasons, English")
            << 1 << QStringList{changedOfR1, createdOfR3}
            << "Sync: 2 records from TESTPC were refused: its time lies more than a day ahead of this computer's "
               "clock (1), its time is before 2000 (1)"
            << refusedBoth;
        QTest::newRow("two reasons")
            << 0 << QStringList{changedOfR1, createdOfR3}
            << "Sinkronisasi: 2 data dari TESTPC ditolak: waktunya lebih dari sehari di depan jam komputer ini (1), "
               "waktunya sebelum tahun 2000 (1)"
            << refusedBoth;
    }
    void recordsAMergeRefusedAreSaid()
    {
        QFETCH(int, language);
        QFETCH(QStringList, alter);
        QFETCH(QString, note);
        QFETCH(QStringList, records);
        makeTwoDevices();
        enter(a);
        env->advanceClock(std::chrono::seconds(1));
        session([&] {
            change("r1", "r1 A");
            testsupport::storeRecord(kTable, "r3");
            for (const QString& statement : alter)
                core::UserConnection().exec(statement);
        });

        enter(b);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        QCOMPARE(readFolder(), note);
        QCOMPARE(this->records(), records);
    }

    void onlyThisDevicesOwnEarlierFileIsRemoved_data()
    {
        QTest::addColumn<bool>("lastWriteCancelled");
        QTest::newRow("the last write went through") << false;
        QTest::newRow("the last write was cancelled") << true;
    }
    void onlyThisDevicesOwnEarlierFileIsRemoved()
    {
        QFETCH(bool, lastWriteCancelled);
        env->createAccount(kUser, kPassword);
        QVERIFY(env->logIn(kUser, kPassword));
        const QString kIdC = QStringLiteral("cccccccccccccccccccccccccccccccc");
        const QString other = scratch->filePath("other");
        QVERIFY(QDir().mkpath(other));
        // Another device's file, and one that only looks like this account's.
        QVERIFY(writeAll(folder + "/budi." + kIdB + ".ktnsync", "another device's"));
        QVERIFY(writeAll(folder + "/budi." + kIdA + ".ktnsync.part", "a sync engine's"));

        writeOwnFile(kIdA, folder);
        if (lastWriteCancelled)
            QCOMPARE(folder_sync::PendingSyncFile::ofSession(kIdA, "Laptop").write(folder, [](qint64, qint64) {
                return false;
            }),
                     QString());
        writeOwnFile(kIdC, folder); // the device id changed
        QCOMPARE(folderEntries(folder), QStringList({"budi." + kIdA + ".ktnsync.part", "budi." + kIdB + ".ktnsync",
                                                     "budi." + kIdC + ".ktnsync"}));
        // In another folder the earlier file stays: that folder may be another's now.
        writeOwnFile(kIdA, other);
        QCOMPARE(folderEntries(folder), QStringList({"budi." + kIdA + ".ktnsync.part", "budi." + kIdB + ".ktnsync",
                                                     "budi." + kIdC + ".ktnsync"}));
        QCOMPARE(folderEntries(other), QStringList({"budi." + kIdA + ".ktnsync"}));
    }

    void aPasswordChangedElsewhereIsAskedOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("firstRecords");
        QTest::addColumn<QString>("firstNote");
        QTest::addColumn<QStringList>("laterRecords");
        QTest::addColumn<QString>("laterNote");
        // The offer to make the typed password this computer's own: its answer, what the change
        // then says, and whether it was made.
        QTest::addColumn<bool>("offerTaken");
        QTest::addColumn<account::ChangeOutcome>("outcome");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("changedTo");
        const QString file = "budi." + kIdB + ".ktnsync";
        using Outcome = account::ChangeOutcome;
        QTest::newRow("the new password, the offer declined")
            << "baru-2" << QStringList({"Nama_Host r5"}) << "Sinkronisasi: 1 data digabung dari Laptop"
            << QStringList({"Nama_Host r5", "Nama_Host r6"}) << "Sinkronisasi: 1 data digabung dari Laptop" << false
            << Outcome::Changed << true << QString();
        // The change itself restarts the sync under the new key; one that does not leaves the typed
        // password's key to read the files, as a declined offer does, also when it held the
        // session as a lock does and let it go again (a cancel).
        QTest::newRow("the new password, the offer taken")
            << "baru-2" << QStringList({"Nama_Host r5"}) << "Sinkronisasi: 1 data digabung dari Laptop"
            << QStringList({"Nama_Host r5", "Nama_Host r6"}) << "Sinkronisasi: 1 data digabung dari Laptop" << true
            << Outcome::Changed << true << "baru-2";
        QTest::newRow("the new password, the change cancelled")
            << "baru-2" << QStringList({"Nama_Host r5"}) << "Sinkronisasi: tidak ada data yang berubah"
            << QStringList({"Nama_Host r5", "Nama_Host r6"}) << "Sinkronisasi: 1 data digabung dari Laptop" << true
            << Outcome::Cancelled << true << "baru-2";
        QTest::newRow("declined") << QString() << QStringList()
                                  << "Sinkronisasi: tidak dapat dibaca: " + file + " (ditulis dengan password lain)"
                                  << QStringList()
                                  << "Sinkronisasi: tidak dapat dibaca: " + file + " (ditulis dengan password lain)"
                                  << true << Outcome::Changed << false << QString();
        QTest::newRow("a wrong one") << "salah" << QStringList()
                                     << "Sinkronisasi: tidak dapat dibaca: " + file +
                                            " (Password salah: password ini tidak membuka berkas sinkronisasi.)"
                                     << QStringList()
                                     << "Sinkronisasi: tidak dapat dibaca: " + file +
                                            " (Password salah: password ini tidak membuka berkas sinkronisasi.)"
                                     << true << Outcome::Changed << false << QString();
    }
    void aPasswordChangedElsewhereIsAskedOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, firstRecords);
        QFETCH(QString, firstNote);
        QFETCH(QStringList, laterRecords);
        QFETCH(QString, laterNote);
        QFETCH(bool, offerTaken);
        QFETCH(account::ChangeOutcome, outcome);
        QFETCH(bool, offered);
        QFETCH(QString, changedTo);
        a = {env->dataRoot(), env->configFolder()};
        env->createAccount(kUser, kPassword);
        // The other device's file as it writes it twice, the second time with one more record.
        const QString first = scratch->filePath("first"), later = scratch->filePath("later");
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(later));
        enterOtherPasswordDevice("baru-2");
        const QString otherVerifier = core::Session::instance().passwordHash();
        testsupport::storeRecord(kTable, "r5");
        writeOwnFile(kIdB, first);
        testsupport::storeRecord(kTable, "r6");
        writeOwnFile(kIdB, later);
        const QString name = "/budi." + kIdB + ".ktnsync";

        enter(a);
        turnSyncOn(kIdA);
        int asked = 0;
        FolderSync::setPasswordAsker([&](QWidget*) -> std::optional<QString> {
            ++asked;
            // The folder changes while the question stands: that reading waits for the answer.
            FolderSync::instance().readNow();
            return typed.isNull() ? std::nullopt : std::optional(typed);
        });
        int offers = 0;
        FolderSync::setChangeOffer([&](QWidget*) {
            ++offers;
            return offerTaken;
        });
        QStringList changes;
        QString sameKeyAs;
        FolderSync::setPasswordChanger(
            [&](QWidget*, const QString& password, const account::ChangeChoices& choices) {
                changes << password;
                sameKeyAs = choices.sameKeyAs;
                if (outcome == account::ChangeOutcome::Cancelled) {
                    FolderSync::instance().aboutToLock();
                    FolderSync::instance().unlocked();
                }
                return outcome;
            });
        QVERIFY(QFile::copy(first + name, folder + name));
        QWidget window;
        QCOMPARE(readFolder(window), firstNote);
        QCOMPARE(asked, 1);
        QCOMPARE(records(), firstRecords);
        QCOMPARE(offers, offered ? 1 : 0);
        QCOMPARE(changes, changedTo.isEmpty() ? QStringList() : QStringList({changedTo}));
        // The other device's verifier, so that both derive the same key again.
        QCOMPARE(sameKeyAs, changedTo.isEmpty() ? QString() : otherVerifier);

        // The sync engine brings the device's next file: read in the same session without asking.
        QVERIFY(QFile::remove(folder + name) && QFile::copy(later + name, folder + name));
        QSignalSpy settled(&FolderSync::instance(), &FolderSync::settled);
        QTRY_VERIFY(!settled.isEmpty());
        QCOMPARE(FolderSync::instance().lastNote(), laterNote);
        QCOMPARE(asked, 1);
        QCOMPARE(records(), laterRecords);
        QCOMPARE(offers, offered ? 1 : 0);
    }

    void theSessionReadsAtItsStartAndWritesAtItsEnd_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("the lock") << true;
        QTest::newRow("the log-out") << false;
    }
    void theSessionReadsAtItsStartAndWritesAtItsEnd()
    {
        QFETCH(bool, lock);
        FolderSync::install();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        QVERIFY(loggedIn->logIn(0, kUser, kPassword));
        turnSyncOn(kIdA);
        writeOwnFile(kIdB, folder); // as another device of the account would
        main_window::FORM_UTAMA* main = loggedIn->show(kUser);
        QVERIFY(main);
        // The outcome has a panel of its own, which a category's caption does not take; the
        // sync dialog shows it as the last result, and once it is read there the panel goes.
        QTRY_VERIFY(main->findChild<QLabel*>("StatusBawah.sinkronisasi"));
        auto* panel = main->findChild<QLabel*>("StatusBawah.sinkronisasi");
        QVERIFY(panel->isVisible());
        // Cut to the panel's width; whole in its tip and for screen readers.
        QCOMPARE(panel->accessibleName(), "Sinkronisasi: tidak ada data yang berubah");
        QCOMPARE(panel->toolTip(), "Sinkronisasi: tidak ada data yang berubah");
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) < panel->contentsRect().width());
        main->loadCategory(core::DataCategory::BukuAlamat);
        QCOMPARE(panel->accessibleName(), "Sinkronisasi: tidak ada data yang berubah");
        {
            folder_sync::FormSinkronisasi dialog(main);
            QVERIFY(dialog.findChild<QLabel*>("LabelHasil")
                        ->text()
                        .endsWith("  Sinkronisasi: tidak ada data yang berubah"));
        }
        QVERIFY(!panel->isVisible());

        const QString own = folder + "/budi." + kIdA + ".ktnsync";
        QVERIFY(!QFileInfo::exists(own));
        testsupport::storeRecord(kTable, "r1");
        if (lock) {
            common::SessionLock::request();
            QVERIFY(core::Session::instance().isLocked());
        } else {
            main->logOutNow();
            for (int step = 1; step < 100 && core::Session::instance().isLoggedIn(); ++step)
                main->TimerProgress_Timer();
            QVERIFY(!core::Session::instance().isLoggedIn());
        }
        QTRY_VERIFY(QFileInfo(own).isFile());
        QTRY_VERIFY(!FolderSync::instance().isBusy());
        backup::Header header;
        QCOMPARE(backup::readHeader(own, &header), backup::Refusal::None);
        QCOMPARE(header.userName, kUser);
    }

    // The outcome stays on show across a switch of the language, in the panel and in the sync
    // dialog, and reads in the language chosen: a folder read, a folder gone (its path in the
    // words) and none chosen.
    void aNoteOnShowFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("chosen"); // the folder chosen, under the scratch folder
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::newRow("a folder read") << "Sync"
                                       << "Sinkronisasi: tidak ada data yang berubah"
                                       << "Sync: no record changed";
        QTest::newRow("a folder gone") << "Gone"
                                       << "Sinkronisasi: folder %1 tidak ada"
                                       << "Sync: the folder %1 is not there";
        QTest::newRow("none chosen") << ""
                                     << "Sinkronisasi: belum ada folder yang dipilih"
                                     << "Sync: no folder is chosen";
    }
    void aNoteOnShowFollowsTheLanguage()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        const QString path = chosen.isEmpty() ? QString() : scratch->filePath(chosen);
        indonesian.replace("%1", QDir::toNativeSeparators(path));
        english.replace("%1", QDir::toNativeSeparators(path));
        FolderSync::install();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        QVERIFY(loggedIn->logIn(0, kUser, kPassword));
        QVERIFY(folder_sync::saveSyncSettings({true, path, kIdA, {}}));
        writeOwnFile(kIdB, folder);
        main_window::FORM_UTAMA* main = loggedIn->show(kUser);
        QVERIFY(main);
        QTRY_VERIFY(main->findChild<QLabel*>("StatusBawah.sinkronisasi"));
        auto* panel = main->findChild<QLabel*>("StatusBawah.sinkronisasi");
        QTRY_COMPARE(panel->toolTip(), indonesian);

        // What the settings window's OK does once the language was chosen.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        main->PENGATURAN_BAHASA();
        QCOMPARE(panel->toolTip(), english);
        QCOMPARE(panel->accessibleName(), english);
        // The panel shows it cut to its width, with an ellipsis when cut.
        QVERIFY2(!panel->text().isEmpty() && english.startsWith(QString(panel->text()).remove(QChar(0x2026))),
                 qPrintable(panel->text()));
        folder_sync::FormSinkronisasi dialog(main);
        const QString result = dialog.findChild<QLabel*>("LabelHasil")->text();
        QVERIFY2(result.endsWith("  " + english), qPrintable(result));
    }

    void writesOnlyWhileChangesWait()
    {
        env->createAccount(kUser, kPassword);
        QVERIFY(env->logIn(kUser, kPassword));
        turnSyncOn(kIdA);
        const QString own = folder + "/budi." + kIdA + ".ktnsync";
        QWidget window;
        readFolder(window);
        FolderSync& sync = FolderSync::instance();
        QSignalSpy settled(&sync, &FolderSync::settled);

        sync.writeIfChanged(); // none there yet
        QTRY_COMPARE(settled.size(), 1);
        const QByteArray first = readAll(own);
        QVERIFY(!first.isEmpty());
        sync.writeIfChanged(); // nothing changed since
        QVERIFY(!sync.isBusy());
        QCOMPARE(settled.size(), 1);
        QCOMPARE(readAll(own), first);
        testsupport::storeRecord(kTable, "r1");
        sync.writeIfChanged();
        QTRY_COMPARE(settled.size(), 2);
        QVERIFY(readAll(own) != first);
    }

    void saysWhenItCannotStart_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("note");
        QTest::newRow("off") << false << "/nowhere/Sync"
                             << "";
        QTest::newRow("the folder is gone") << true << "/nowhere/Sync"
                                            << "Sinkronisasi: folder /nowhere/Sync tidak ada";
        QTest::newRow("no folder chosen") << true << ""
                                          << "Sinkronisasi: belum ada folder yang dipilih";
    }
    void saysWhenItCannotStart()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, chosen);
        QFETCH(QString, note);
        env->createAccount(kUser, kPassword);
        QVERIFY(env->logIn(kUser, kPassword));
        QVERIFY(folder_sync::saveSyncSettings({enabled, chosen, kIdA, {}}));
        QCOMPARE(readFolder(), note);
        QVERIFY(!FolderSync::instance().isActive());
    }

    // A read running when the lock comes ends on its connection before the key goes: no sealed
    // connection is left behind the lock.
    void aReadUnderWayLetsGoOfItsConnectionBeforeTheLock()
    {
        FolderSync::install();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        QVERIFY(loggedIn->logIn(0, kUser, kPassword));
        turnSyncOn(kIdA);
        writeOwnFile(kIdB, folder); // as another device of the account would
        // The held read goes on by itself while the lock waits for it.
        testsupport::HeldJobs jobs(1000);
        main_window::FORM_UTAMA* main = loggedIn->show(kUser);
        QVERIFY(main);
        QTRY_COMPARE(jobs.held(), 1);
        QCOMPARE(common::jobConnectionsHeld(), 1);
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        QCOMPARE(common::jobConnectionsHeld(), 0);
        QCOMPARE(db::sealedConnectionCount(), 0);
        jobs.release(); // the file the lock gathered, written with copies of the key
        QTRY_VERIFY(!FolderSync::instance().isBusy());
    }

    // Another password's key is the account's in all but name: it goes with the lock, and after
    // the unlock that password is asked again.
    void anotherPasswordsKeyGoesAtTheLock()
    {
        a = {env->dataRoot(), env->configFolder()};
        enterOtherPasswordDevice("baru-2");
        testsupport::storeRecord(kTable, "r5");
        writeOwnFile(kIdB, folder);

        core::resetSharedState();
        core::installCategoryTables();
        qputenv("KTN_DATA_ROOT", a.dataRoot.toUtf8());
        platform::Paths::setConfigFolder(a.config);
        FolderSync::install();
        int asked = 0;
        FolderSync::setPasswordAsker([&](QWidget*) -> std::optional<QString> {
            ++asked;
            return QString("baru-2");
        });
        int offers = 0;
        FolderSync::setChangeOffer([&](QWidget*) {
            ++offers;
            return false;
        });
        FolderSync::setPasswordChanger([](QWidget*, const QString&, const account::ChangeChoices&) {
            return account::ChangeOutcome::Failed;
        });
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        QVERIFY(loggedIn->logIn(0, kUser, kPassword));
        turnSyncOn(kIdA);
        main_window::FORM_UTAMA* main = loggedIn->show(kUser);
        QVERIFY(main);
        FolderSync& sync = FolderSync::instance();
        QTRY_COMPARE(sync.lastNote(), "Sinkronisasi: 1 data digabung dari Laptop");
        QCOMPARE(asked, 1);
        // The offer follows the merge's note from the event loop.
        QTRY_COMPARE(offers, 1);
        QVERIFY(sync.holdsOtherKeys());

        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        QVERIFY(!sync.holdsOtherKeys());
        QTRY_VERIFY(!sync.isBusy());
        crypto::RecordKey key;
        QVERIFY(crypto::passwordTakes(core::Session::instance().passwordHash(), kPassword, &key));
        common::SessionLock::unlock(std::move(key));
        QTRY_COMPARE(asked, 2);
        QTRY_COMPARE(sync.lastNote(), "Sinkronisasi: tidak ada data yang berubah");
        // The same password is offered once a session.
        QCOMPARE(offers, 1);
    }

    // After a change of the password here, this device's file is written again under the new key at
    // once, in place of the one under the old key; another device's file still under the old
    // password waits for that computer to take up the new one, named and not asked about.
    void aChangeHereWritesThisDevicesFileUnderTheNewKey()
    {
        makeTwoDevices();
        session(); // B writes its file, under the password both have
        int asked = 0;
        main_window::FORM_UTAMA* main = open(a, kPassword, asked);
        QVERIFY(main);
        FolderSync& sync = FolderSync::instance();
        QCOMPARE(sync.lastNote(), "Sinkronisasi: tidak ada data yang berubah");
        sync.writeIfChanged(); // not there yet
        QTRY_VERIFY(!sync.isBusy());
        const QString own = folder + "/budi." + kIdA + ".ktnsync";
        const core::Session& session = core::Session::instance();
        const backup::BackupKey oldKey = backup::BackupKey::forSync(session.recordKey(), session.passwordHash());
        backup::Header header;
        QCOMPARE(backup::readHeaderWrittenWith(own, oldKey, &header), backup::Refusal::None);

        env->expectBox(TestEnvironment::Icon::Information, "Ganti Password Login");
        QCOMPARE(account::changeSessionPassword(main, "baru-2", {}), account::ChangeOutcome::Changed);
        QTRY_VERIFY(!sync.isBusy());
        QCOMPARE(sync.lastNote(), "Sinkronisasi: tidak dapat dibaca: budi." + kIdB +
                                      ".ktnsync (ditulis dengan password sebelumnya; komputer itu belum memakai "
                                      "password baru)");
        QCOMPARE(asked, 0);
        QCOMPARE(ownFileUnderSessionKey(kIdA), backup::Refusal::None);
        QCOMPARE(backup::readHeaderWrittenWith(own, oldKey, &header), backup::Refusal::WrongPassword);
        QCOMPARE(folderEntries(folder), QStringList({"budi." + kIdA + ".ktnsync", "budi." + kIdB + ".ktnsync"}));
    }

    // Two computers of one account and one sync folder: the password changed on A; B is asked for
    // it once, takes the offer and holds A's key from then on, so neither logs in with the old
    // password any more and their files merge both ways without a question.
    void aPasswordChangedOnOneComputerReachesTheOther()
    {
        makeTwoDevices();
        FolderSync& sync = FolderSync::instance();
        int askedOnA = 0, askedOnB = 0;

        main_window::FORM_UTAMA* main = open(a, kPassword, askedOnA);
        QVERIFY(main);
        const core::Session& session = core::Session::instance();
        const crypto::RecordKey oldKey = session.recordKey().copy();
        const backup::BackupKey oldFileKey = backup::BackupKey::forSync(oldKey, session.passwordHash());
        testsupport::storeRecord(kTable, "rA");
        env->expectBox(TestEnvironment::Icon::Information, "Ganti Password Login");
        QCOMPARE(account::changeSessionPassword(main, "baru-2", {}), account::ChangeOutcome::Changed);
        QTRY_VERIFY(!sync.isBusy());
        QCOMPARE(ownFileUnderSessionKey(kIdA), backup::Refusal::None);
        const QString verifierOfA = core::Session::instance().passwordHash();
        close();

        env->advanceClock(std::chrono::seconds(1));
        env->expectBox(TestEnvironment::Icon::Question, "Sinkronisasi", platform::MessageBox::Yes);
        env->expectBox(TestEnvironment::Icon::Information, "Ganti Password Login");
        QVERIFY(open(b, kPassword, askedOnB, "baru-2"));
        QTRY_COMPARE(core::Session::instance().passwordHash(), verifierOfA);
        QTRY_VERIFY(!sync.isBusy());
        QCOMPARE(askedOnB, 1);
        QCOMPARE(records(), QStringList({"Nama_Host r1", "Nama_Host r2", "Nama_Host rA"}));
        QCOMPARE(ownFileUnderSessionKey(kIdB), backup::Refusal::None);
        testsupport::storeRecord(kTable, "rB");
        close();

        for (const Device& device : {a, b}) {
            QCOMPARE(loginWith(device, kPassword), login::LoginCheck::Refused);
            QCOMPARE(loginWith(device, "baru-2"), login::LoginCheck::Verified);
        }

        // A merge round: B's file read on A, then A's on B, neither asking.
        env->advanceClock(std::chrono::seconds(1));
        QVERIFY(open(a, "baru-2", askedOnA));
        QCOMPARE(sync.lastNote(), "Sinkronisasi: 1 data digabung dari TESTPC");
        QCOMPARE(records(), QStringList({"Nama_Host r1", "Nama_Host r2", "Nama_Host rA", "Nama_Host rB"}));
        remove("r1");
        close();
        env->advanceClock(std::chrono::seconds(1));
        QVERIFY(open(b, "baru-2", askedOnB));
        QCOMPARE(sync.lastNote(), "Sinkronisasi: 1 data digabung dari TESTPC");
        QCOMPARE(records(), QStringList({"Nama_Host r2", "Nama_Host rA", "Nama_Host rB"}));
        close();
        QCOMPARE(askedOnA, 0);
        QCOMPARE(askedOnB, 1);
        // Nothing in the folder opens under the old key any more.
        QCOMPARE(testsupport::findUnderOldKey(folder, oldKey), QStringList());
        for (const QString& name : folderEntries(folder)) {
            backup::Header header;
            QCOMPARE(backup::readHeaderWrittenWith(folder + "/" + name, oldFileKey, &header),
                     backup::Refusal::WrongPassword);
        }
    }

    // A settings folder copied to a second computer carries the device id: both would write one
    // file in turn, each replacing the other's unread. The file at this device's name that another
    // computer wrote is read like another device's, never replaced, and the status line says how
    // to part them; a new id in the sync dialog does.
    void twoComputersUnderOneIdAreParted_data()
    {
        QTest::addColumn<bool>("bothWrote");
        QTest::newRow("the copy finds the first computer's file") << false;
        QTest::newRow("both wrote, the sync engine kept the other's") << true;
    }
    void twoComputersUnderOneIdAreParted()
    {
        QFETCH(bool, bothWrote);
        makeTwoDevices();
        QVERIFY(folder_sync::saveSyncSettings({true, folder, kIdA, "Laptop"})); // B: A's id
        const QString shared = folder + "/budi." + kIdA + ".ktnsync";
        testsupport::storeRecord(kTable, "r9");
        if (bothWrote) {
            // The engine had not brought A's file yet; then A's came and B's lost.
            session();
            enter(a);
            const QString staging = scratch->filePath("staging");
            QVERIFY(QDir().mkpath(staging));
            QVERIFY(QFile::rename(shared, staging + "/b.ktnsync"));
            session();
            QVERIFY(QFile::remove(shared) && QFile::rename(staging + "/b.ktnsync", shared));
        } else {
            enter(a);
            session([] { testsupport::storeRecord(kTable, "rA"); }); // A writes first
            enter(b);
        }
        // The one noticing, with the other's file at its name.
        const QByteArray theirs = readAll(shared);
        const QString said = "Sinkronisasi: 1 data digabung dari " + QString(bothWrote ? "Laptop" : "TESTPC") +
                             ". Berkas budi." + kIdA +
                             ".ktnsync ditulis oleh komputer lain yang memakai ID perangkat ini; buat ID baru di "
                             "Pengaturan > Sinkronisasi.";
        const QString unwritten =
            "Berkas sinkronisasi tidak dapat ditulis; Log Out tetap berjalan.\nBerkas budi." + kIdA +
            ".ktnsync ditulis oleh komputer lain yang memakai ID perangkat ini; buat ID baru di Pengaturan > "
            "Sinkronisasi.";
        env->expectBox(TestEnvironment::Icon::Exclamation, "Sinkronisasi", platform::MessageBox::Ok, unwritten);
        testsupport::storeRecord(kTable, "r10");
        session([&] { QCOMPARE(FolderSync::instance().lastNote(), said); });
        QCOMPARE(readAll(shared), theirs);
        QCOMPARE(records(), bothWrote ? QStringList({"Nama_Host r1", "Nama_Host r10", "Nama_Host r2", "Nama_Host r9"})
                                      : QStringList({"Nama_Host r1", "Nama_Host r10", "Nama_Host r2", "Nama_Host r9",
                                                     "Nama_Host rA"}));

        // A new id parts them: the next session writes a file of its own and leaves the other's.
        {
            folder_sync::FormSinkronisasi dialog(nullptr);
            dialog.cmIdBaru_Click();
            dialog.cmOK_Click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const QString newId = folder_sync::loadSyncSettings().deviceId;
        QVERIFY(newId != kIdA);
        session([&] { QCOMPARE(FolderSync::instance().lastNote(), "Sinkronisasi: tidak ada data yang berubah"); });
        QCOMPARE(readAll(shared), theirs);
        QStringList both{"budi." + kIdA + ".ktnsync", "budi." + newId + ".ktnsync"};
        both.sort();
        QCOMPARE(folderEntries(folder), both);
    }

    // This device's own file is never taken for another computer's: a write whose mark could not
    // be noted down (the user folder full, a crash right after the file) would otherwise make every
    // later write refused, and the next read say another computer uses the id.
    void ownFileIsNeverTakenForAnotherComputers_data()
    {
        QTest::addColumn<bool>("noteBlocked");
        QTest::addColumn<QString>("firstWrite");
        QTest::newRow("the note of the write is kept") << false << "budi." + kIdA + ".ktnsync";
        QTest::newRow("the note of the write cannot be kept")
            << true
            << "Catatan berkas sinkronisasi yang ditulis perangkat ini tidak dapat disimpan; berkas "
               "sinkronisasi tidak ditulis.";
    }
    void ownFileIsNeverTakenForAnotherComputers()
    {
        QFETCH(bool, noteBlocked);
        QFETCH(QString, firstWrite);
        env->createAccount(kUser, kPassword);
        QVERIFY(env->logIn(kUser, kPassword));
        const QString note = db::userFolder(kUser) + "/sync.written";
        if (noteBlocked)
            QVERIFY(QDir().mkpath(note)); // nothing can be written at its name
        QString said;
        try {
            said = QFileInfo(folder_sync::PendingSyncFile::ofSession(kIdA, "Laptop").write(folder)).fileName();
        } catch (const backup::BackupError& error) {
            said = error.text(0).section(QLatin1Char('\n'), 0, 0);
        }
        QCOMPARE(said, firstWrite);
        QCOMPARE(folderEntries(folder), noteBlocked ? QStringList() : QStringList({"budi." + kIdA + ".ktnsync"}));
        if (noteBlocked)
            QVERIFY(QDir().rmdir(note));
        writeOwnFile(kIdA, folder);
        QVERIFY(!folder_sync::writtenByAnotherComputer(folder, kUser, kIdA));
        writeOwnFile(kIdA, folder);
    }

    void thePasswordDialogHandsBackWhatWasTyped_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("Indonesian, OK") << 0 << true
                                        << "Password akun diubah di perangkat lain: masukkan password baru";
        QTest::newRow("English, Cancel") << 1 << false
                                         << "The account's password was changed on another device: enter the new "
                                            "password";
    }
    void thePasswordDialogHandsBackWhatWasTyped()
    {
        QFETCH(int, language);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        QString shown;
        env->runOnNextModal([&](QWidget* w) {
            shown = w->findChild<QLabel*>("LabelPesan")->text();
            QTest::keyClicks(w->findChild<QLineEdit*>("textPassword"), "baru-2");
            w->findChild<QPushButton*>(ok ? "cmOK" : "cmBatal")->click();
        });
        QWidget owner;
        const std::optional<QString> typed = folder_sync::askNewPassword(&owner);
        QCOMPARE(shown, message);
        QCOMPARE(typed, ok ? std::optional<QString>("baru-2") : std::nullopt);
    }

    // The offer names what Yes does here and what No keeps; Enter takes it.
    void theOfferSaysWhatChangesHere_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<platform::MessageBox::Answer>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("Indonesian, Yes")
            << 0 << platform::MessageBox::Yes << "Sinkronisasi"
            << "Password baru itu membuka berkas perangkat lain.\n\nJadikan juga password login komputer ini? Semua "
               "data akun ini di komputer ini akan dienkripsi ulang dengan password baru, dan password lama tidak "
               "dapat dipakai lagi untuk masuk di sini.\n\nJika tidak, password komputer ini tetap, dan berkas "
               "perangkat lain dibaca dengan password baru selama sesi ini.";
        QTest::newRow("English, No")
            << 1 << platform::MessageBox::No << "Sync"
            << "The new password opens the other device's file.\n\nMake it this computer's login password too? "
               "Everything of this account on this computer will be sealed again under the new password, and the "
               "old password will no longer log in here.\n\nIf not, this computer's password stays, and the other "
               "device's files are read with the new password for this session.";
    }
    void theOfferSaysWhatChangesHere()
    {
        QFETCH(int, language);
        QFETCH(platform::MessageBox::Answer, answer);
        QFETCH(QString, title);
        QFETCH(QString, text);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        env->expectBox(TestEnvironment::Icon::Question, title, answer, text);
        QWidget owner;
        QCOMPARE(folder_sync::offerSamePassword(&owner), answer == platform::MessageBox::Yes);
        QCOMPARE(platform::MessageBox::lastQuestionDefault(), platform::MessageBox::No);
    }
};

QTEST_MAIN(TestFolderSync)
#include "tst_foldersync.moc"
