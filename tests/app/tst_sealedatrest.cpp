// What a person's data leaves on the disk: a marker of its own in every column of every table of
// both databases, written by the program's own roads, then the program's whole life around them
// (log in remembering the password, create, edit, delete, a write killed half-way, a backup, a
// backup killed half-way, a restore, a lock, a log-out, the remembered login), and every file the
// program could have written (the data root, the settings folder, the runtime folder and the
// temporary folder) read byte by byte, in UTF-8 and UTF-16LE, for a marker.
#include "account/AccountDetails.h"
#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/BackupWriter.h"
#include "common/SessionLock.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/LookupTable.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TwoFactor.h"
#include "db/Upgrade.h"
#include "editors/base/FormDataTambahan.h"
#include "editors/base/OpenedFiles.h"
#include "common/FormBukaKunci.h"
#include "login/Account.h"
#include "login/FormLogOut.h"
#include "login/FormLogin.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "support/ScratchUserDatabase.h"
#include "support/StartedProgram.h"
#include "support/TestEnvironment.h"
#include "sync/SyncFile.h"
#include "windows/InstallWindows.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TestEnvironment;

namespace {

// Every marker starts with it, so one search per file finds them all.
const QByteArray kPrefix = QByteArrayLiteral("PENANDA-");

QString marker(const QString& table, const QString& column, const QString& mark)
{
    return QStringLiteral("PENANDA-%1-%2-%3").arg(table, column, mark);
}

// The account's name names its folder and is read before anybody logs in; the login password and
// the secret answer are markers too, and must show nowhere.
const QString kUser = QStringLiteral("PENANDA-pengguna");
const QString kPassword = marker("tbLogin", "Password", "1");

// What stays clear by design: the user name, and the pick-lists every account of the computer
// shares.
QStringList allowedToShow()
{
    QStringList allowed{kUser};
    for (const core::LookupTable& list : core::LookupTable::all())
        allowed << marker(list.name(), "Entry_Text", "1");
    return allowed;
}

// The biography columns of the login database, sealed with the account's key.
const QStringList kBiography = {
    "Real_Name",      "Birth_Place", "Birth_Day",   "Birth_Month",     "Birth_Year",
    "Gender",         "Religion",    "Hobby",       "Address",         "Phone_Number",
    "Email_Address",  "Web_Scheme",  "Web_Address", "Activity_Status", "Relationship_Status",
    "Secret_Question"};

bool isBiography(const QString& found)
{
    for (const QString& column : kBiography)
        if (found == marker("tbLogin", column, "1"))
            return true;
    return false;
}

// One marker found in a file.
struct Finding {
    QString file;
    QString marker;
    const char* encoding;
};

// Every marker the test writes, and the names it is allowed to leave: the user's.
QStringList knownMarkers()
{
    QStringList known{kUser};
    for (const auto* tables : {&db::userTables(), &db::loginTables()})
        for (const db::TableSchema& table : *tables)
            for (const QString& column : table.columns)
                for (const char* mark : {"1", "2", "ubah", "baru", "banyak", "terputus", "id", "en"})
                    known << marker(table.name, column, QLatin1String(mark));
    known << marker("tbRahasia2FA", "Nilai", "1");
    for (const char* mark : {"1", "2"})
        for (const char* column : {"Nama", "Nilai", "Riwayat"})
            known << marker(db::customFieldTable(), QLatin1String(column), QLatin1String(mark));
    for (const char* column : {"Nama", "Isi"})
        known << marker(db::attachmentTable(), QLatin1String(column), "1");
    return known;
}

// The marker that starts at `at` in `bytes`, one byte per character in UTF-8, two in UTF-16LE:
// the longest known one (a record's values follow each other with nothing between), else the
// letters, digits, '_' and '-' that follow.
QString markerAt(const QByteArray& bytes, qsizetype at, int width, const QStringList& known)
{
    QString text;
    for (qsizetype i = at; i + width - 1 < bytes.size() && text.size() < 120; i += width) {
        const uchar c = uchar(bytes.at(i));
        if ((width == 2 && bytes.at(i + 1) != 0) || c >= 0x80 || !(QChar::isLetterOrNumber(c) || c == '_' || c == '-'))
            break;
        text += QLatin1Char(char(c));
    }
    QString found;
    for (const QString& m : known)
        if (text.startsWith(m) && m.size() > found.size())
            found = m;
    return found.isEmpty() ? text : found;
}

QList<Finding> findingsIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{path, QStringLiteral("(unreadable: %1)").arg(file.errorString()), ""}};
    const QByteArray bytes = file.readAll();
    QByteArray wide;
    for (char c : kPrefix)
        wide += QByteArray(1, c) + QByteArray(1, '\0');
    static const QStringList known = knownMarkers();
    QList<Finding> found;
    for (const auto& [needle, width, encoding] : {std::tuple{kPrefix, 1, "UTF-8"}, std::tuple{wide, 2, "UTF-16LE"}}) {
        for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + 1))
            found.append({path, markerAt(bytes, at, width, known), encoding});
    }
    return found;
}

// Whether a file begins as a database SQLite reads without a key.
bool isPlainDatabase(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A user database as a release before the page cipher and the records' past kept it: plain, of
// version 1, its login record `loginRecord`, two rows of each table with `mark` in every
// column (a secret column holding its marker field-encrypted under `key`, as those releases did).
void writeVersion1Records(const QString& path, const QStringList& loginRecord, const crypto::RecordKey& key,
                          const QString& mark)
{
    testsupport::makeVersion1UserDatabase(path, nullptr, loginRecord);
    db::Database plain;
    plain.open(path);
    db::Database::Transaction transaction(plain);
    for (const db::TableSchema& table : db::schemaOf(db::DatabaseKind::User, 1)) {
        if (table.name == QLatin1String("tbDataLogin"))
            continue;
        QStringList places;
        for (qsizetype c = 1; c <= table.columns.size(); ++c)
            places << QStringLiteral("?%1").arg(c);
        db::Statement insert = plain.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                                 .arg(db::quoteIdentifier(table.name), places.join(u',')));
        for (int row = 0; row < 2; ++row) {
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const QString value = marker(table.name, table.columns[c], mark);
                insert.bind(int(c) + 1, table.secrets.contains(table.columns[c])
                                            ? crypto::encryptField(key, table.name, table.columns[c], value)
                                            : value);
            }
            insert.step();
            insert.reset();
        }
    }
    transaction.commit();
}

// Every regular file below the folders, each once, links not followed.
QStringList filesBelow(const QStringList& folders)
{
    QSet<QString> seen;
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QFileInfo(it.next()).canonicalFilePath();
            if (!seen.contains(path)) {
                seen.insert(path);
                files << path;
            }
        }
    }
    files.sort();
    return files;
}

QString describe(const QList<Finding>& findings)
{
    QStringList lines;
    for (const Finding& f : findings)
        lines << QStringLiteral("%1: %2 (%3)").arg(f.file, f.marker, QLatin1String(f.encoding));
    lines.removeDuplicates();
    return lines.join(QLatin1Char('\n'));
}

template <class T> T* child(QWidget* w, const char* name)
{
    T* found = w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        testsupport::reportFailure(QStringLiteral("no %1 in the window").arg(QLatin1String(name)));
    return found;
}

// A child process that runs `work` and is killed by it (kill -9 of itself) where it says; true
// when it died so.
template <class Work> bool killedHalfWay(Work work)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0); // never killed: the work ended before its place
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A value that fills its column to the length the program allows, the marker first.
QString padded(const QString& mark)
{
    return (mark + QLatin1Char(' ')).leftJustified(db::kMaxTextLength, QLatin1Char('x'));
}

// The columns of a table by name, and a row with `mark` in each.
QStringList markedRow(const db::TableSchema& table, const QString& mark, bool fill = false)
{
    QStringList values;
    for (const QString& column : table.columns)
        values << (fill ? padded(marker(table.name, column, mark)) : marker(table.name, column, mark));
    return values;
}

} // namespace

class TestSealedAtRest : public QObject {
    Q_OBJECT
    QTemporaryDir runtime_;
    QTemporaryDir temporary_;
    QByteArray oldRuntime_, oldTemporary_;
    std::unique_ptr<TestEnvironment> env;

    QString describeBoxes() const
    {
        QStringList texts;
        for (const testsupport::RecordedBox& box : env->boxes())
            texts << box.title + QStringLiteral(": ") + box.text;
        return texts.join(QLatin1Char('\n'));
    }

    // Every file the program could have written.
    QStringList scannedFiles() const
    {
        return filesBelow({env->dataRoot(), env->configFolder(), runtime_.path(), temporary_.path()});
    }

    // No marker shows in any file, except those allowed to; the biography's own markers are told
    // apart, their sealing is awaited.
    void expectNoMarkers(const char* when)
    {
        const QStringList allowed = allowedToShow();
        QList<Finding> shown, biography;
        for (const QString& file : scannedFiles())
            for (const Finding& f : findingsIn(file)) {
                if (allowed.contains(f.marker))
                    continue;
                (isBiography(f.marker) ? biography : shown) << f;
            }
        QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(when), describe(shown))));
        QVERIFY2(biography.isEmpty(),
                 qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(when), describe(biography))));
    }

    // No file under the data root but the shared login database reads as a database without a
    // key.
    void expectNoPlainDatabase(const char* when)
    {
        QStringList plain;
        for (const QString& file : filesBelow({env->dataRoot()}))
            if (isPlainDatabase(file) && file != QFileInfo(db::loginDatabasePath()).canonicalFilePath())
                plain << file;
        QVERIFY2(plain.isEmpty(), qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(when), plain.join(u'\n'))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        QVERIFY(temporary_.isValid());
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        oldTemporary_ = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        qputenv("TMPDIR", temporary_.path().toUtf8());
    }
    void cleanupTestCase()
    {
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
        qputenv("TMPDIR", oldTemporary_);
    }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(QDir::tempPath().startsWith(temporary_.path()));
    }
    void cleanup() { env.reset(); }

    // The markers are found where they stand in clear, in either encoding, and a file that shows
    // one is named with it.
    void theScanFindsMarkersInClear()
    {
        const QString clear = env->dataRoot() + QStringLiteral("/catatan.txt");
        QFile file(clear);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString ftp = marker("tbFTP", "Nama_Host", "1");
        file.write("awal " + ftp.toUtf8() + "\n");
        const QString contact = marker("tbBukuAlamat", "Fax", "2");
        file.write(reinterpret_cast<const char*>(contact.utf16()), contact.size() * 2);
        file.close();
        const QList<Finding> found = findingsIn(clear);
        QCOMPARE(describe(found),
                 clear + ": PENANDA-tbFTP-Nama_Host-1 (UTF-8)\n" + clear + ": PENANDA-tbBukuAlamat-Fax-2 (UTF-16LE)");
        QVERIFY(scannedFiles().contains(QFileInfo(clear).canonicalFilePath()));
    }

    // An earlier release's records moved into sealed pages leave no plain copy beside them: the
    // first login of an account of a release before the page cipher (the upgrade keeps a copy of
    // the plain file), the next login of an account whose release left that copy plain beside the
    // sealed file, and a backup of a release before the page cipher restored on a new computer.
    void noPlainCopyStaysBesideAMovedFile_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("the first login of an earlier release's account") << "plain file";
        QTest::newRow("a plain kept copy beside the sealed file") << "plain kept copy";
        QTest::newRow("an earlier release's backup restored") << "restore";
    }
    void noPlainCopyStaysBesideAMovedFile()
    {
        QFETCH(QString, road);
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        core::OpenLoginDatabase();
        if (road == QLatin1String("restore")) {
            const QString backup = env->configFolder() + QStringLiteral("/budi-v1.ktnbackup");
            QVERIFY(QFile::copy(QStringLiteral(KTN_BACKUP_FIXTURES "/budi-v1.ktnbackup"), backup));
            QCOMPARE(backup::PreparedRestore::prepare(backup, QStringLiteral("rahasia-1"))->createAccount(),
                     QStringList());
            QVERIFY(QFileInfo(db::keptCopyPath(db::userDatabasePath(QStringLiteral("budi")), 1)).isFile());
            expectNoPlainDatabase("after the restore");
            QVERIFY(env->logIn(QStringLiteral("budi"), QStringLiteral("rahasia-1")));
            return;
        }
        const testsupport::Account account = env->createAccount(kUser, kPassword);
        const QStringList loginRecord = env->rows(account.databasePath, QStringLiteral("tbDataLogin")).value(0);
        const QString kept = db::keptCopyPath(account.databasePath, 1);
        if (road == QLatin1String("plain file")) {
            QVERIFY(QFile::remove(account.databasePath));
            writeVersion1Records(account.databasePath, loginRecord, *account.key, QStringLiteral("1"));
        } else {
            writeVersion1Records(kept, loginRecord, *account.key, QStringLiteral("2"));
        }
        QVERIFY(isPlainDatabase(road == QLatin1String("plain file") ? account.databasePath : kept));

        // The login window's own login, which moves the account in.
        testsupport::StartedProgram program;
        if (road == QLatin1String("plain file"))
            env->expectBox(TestEnvironment::Icon::Information, QStringLiteral("Data Terenkripsi"));
        QVERIFY(program.logIn(kUser, kPassword));
        QPointer<main_window::FORM_UTAMA> mainWindow = program.mainWindow();
        QVERIFY2(mainWindow, qPrintable(describeBoxes()));
        QVERIFY(QFileInfo(kept).isFile());
        expectNoPlainDatabase("after the login");
        expectNoMarkers("after the login");
        // The kept copy is the file as it was, sealed under the account's key.
        db::Database copy;
        copy.open(kept, db::Database::OpenMode::ReadWrite, account.key);
        db::Statement hostName = copy.prepare(QStringLiteral("SELECT Nama_Host FROM tbFTP ORDER BY rowid"));
        QVERIFY(hostName.step());
        QCOMPARE(hostName.text(0), marker("tbFTP", "Nama_Host", road == QLatin1String("plain file") ? "1" : "2"));
        copy.close();

        mainWindow->logOutNow();
        for (int step = 2; step <= 100 && mainWindow; ++step)
            mainWindow->TimerProgress_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mainWindow);
        program.loginWindow().close();
    }

    void noMarkerReachesTheDisk()
    {
        platform::SystemInfo::setComputerNameForTest(marker("tbRiwayat", "Nama_Komputer", "1"));
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 0);
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        core::OpenLoginDatabase();

        // The account, made as its window makes it, a marker in every field it keeps.
        login::AccountEntry entry;
        entry.userName = kUser;
        entry.password = entry.confirmation = kPassword;
        for (const auto& [field, column] :
             std::initializer_list<std::pair<QString*, const char*>>{{&entry.realName, "Real_Name"},
                                                                     {&entry.birthPlace, "Birth_Place"},
                                                                     {&entry.birthDay, "Birth_Day"},
                                                                     {&entry.birthMonth, "Birth_Month"},
                                                                     {&entry.birthYear, "Birth_Year"},
                                                                     {&entry.gender, "Gender"},
                                                                     {&entry.religion, "Religion"},
                                                                     {&entry.hobby, "Hobby"},
                                                                     {&entry.address, "Address"},
                                                                     {&entry.phone, "Phone_Number"},
                                                                     {&entry.email, "Email_Address"},
                                                                     {&entry.webScheme, "Web_Scheme"},
                                                                     {&entry.webAddress, "Web_Address"},
                                                                     {&entry.activityStatus, "Activity_Status"},
                                                                     {&entry.relationshipStatus, "Relationship_Status"},
                                                                     {&entry.secretQuestion, "Secret_Question"},
                                                                     {&entry.secretAnswer, "Secret_Answer"}})
            *field = marker("tbLogin", QLatin1String(column), "1");
        login::storeAccount(core::LoginConnection(), entry);
        env->learnKey(kUser, kPassword);
        const QString database = db::userDatabasePath(kUser);

        // The program as main() starts it; the login window remembers the name and the password.
        testsupport::StartedProgram program;
        login::FormLogin& loginWindow = program.loginWindow();
        child<QAction>(&loginWindow, "menuIK")->trigger();
        QVERIFY(program.logIn(kUser, kPassword));
        QPointer<main_window::FORM_UTAMA> mainWindow = program.mainWindow();
        QVERIFY(mainWindow);
        mainWindow->timerDefaultTampilkanData_Timer();
        QCOMPARE(env->keyring().passwords, (QHash<QString, QString>{{kUser, kPassword}}));

        // Every other table, through the data layer's records (tbDataLogin the account made), two
        // rows each; the history through the program's history too; the shared pick-lists.
        for (const db::TableSchema& table : db::userTables()) {
            if (table.name == QLatin1String("tbDataLogin"))
                continue;
            db::Recordset records(core::UserConnection());
            records.open(db::Query::all(table.name));
            for (const char* mark : {"1", "2"})
                records.addNew(markedRow(table, QLatin1String(mark)));
        }
        QVERIFY(
            !core::AppendActivityEntry(
                 ui::InBoth{marker("tbRiwayat", "Aktivitas", "id"), marker("tbRiwayat", "Aktivitas", "en")})
                 .isEmpty());
        for (const core::LookupTable& list : core::LookupTable::all())
            list.append(core::LoginConnection(), marker(list.name(), "Entry_Text", "1"));

        // Create, edit, delete.
        for (const db::TableSchema& table : db::userTables()) {
            if (table.name == QLatin1String("tbDataLogin") || table.name == QLatin1String("tbRiwayat"))
                continue;
            db::Recordset records(core::UserConnection());
            records.open(db::Query::all(table.name));
            QCOMPARE(records.recordCount(), 2);
            records.moveFirst();
            records.replaceCurrent(markedRow(table, "ubah"));
            records.moveLast();
            records.deleteCurrent();
            records.addNew(markedRow(table, "baru"));
        }
        // A record's two-factor secret, its URI marked in its label and issuer.
        {
            db::Recordset records(core::UserConnection());
            records.open(db::Query::all(QStringLiteral("tbFTP")));
            records.moveFirst();
            const auto facts =
                db::recordFacts(core::UserConnection(), QStringLiteral("tbFTP"), records.rowidAt(records.position()));
            QVERIFY(facts);
            const QString mark = marker("tbRahasia2FA", "Nilai", "1");
            db::setTwoFactorSecret(core::UserConnection(), facts->id,
                                   "otpauth://totp/" + mark + "?secret=JBSWY3DPEHPK3PXP&issuer=" + mark);
            // Its fields of its own (a secret one with an earlier value, a clear one) and a file
            // whose bytes hold a marker, every part marked.
            const QString fields = db::customFieldTable();
            db::writeCustomFields(core::UserConnection(), facts->id,
                                  {{marker(fields, "Nama", "1"), marker(fields, "Nilai", "1"), true,
                                    {{marker(fields, "Riwayat", "1"), 1'000}}},
                                   {marker(fields, "Nama", "2"), marker(fields, "Nilai", "2"), false, {}}});
            const QByteArray bytes = "\x89PNG\r\n" + marker(db::attachmentTable(), "Isi", "1").toUtf8() + '\0';
            db::writeAttachments(core::UserConnection(), facts->id,
                                 {{0, marker(db::attachmentTable(), "Nama", "1"), bytes.size(), 1'000, bytes}});

            // "Buka" hands the desktop's program a clear copy of the file: the scan finds its
            // marker there while the session is open, and nothing once it locks.
            {
                editors::FormDataTambahan window(core::UserConnection(), facts->id, QStringLiteral("ftp"),
                                                 editors::readExtraDraft(core::UserConnection(), facts->id), nullptr);
                window.show();
                child<QTableView>(&window, "listLampiran")->selectRow(0);
                child<QPushButton>(&window, "cmBuka")->click();
            }
            const QString copy = editors::OpenedFiles::instance().placed().value(0);
            QVERIFY(scannedFiles().contains(QFileInfo(copy).canonicalFilePath()));
            QCOMPARE(describe(findingsIn(copy)),
                     QFileInfo(copy).canonicalFilePath() + ": PENANDA-tbLampiran-Isi-1 (UTF-8)");
            common::SessionLock::request();
            QPointer<common::FormBukaKunci> unlock = testsupport::topLevel<common::FormBukaKunci>();
            QVERIFY(unlock);
            QVERIFY(!QFileInfo::exists(copy));
            expectNoMarkers("after a file was opened and the session locked");
            child<QLineEdit>(unlock, "textPassword")->setText(kPassword);
            child<QPushButton>(unlock, "cmBuka")->click();
            QTRY_VERIFY2(!unlock, qPrintable(describeBoxes()));
        }

        // Many rows, enough for a snapshot of several steps; then a writer killed half-way through
        // as many more, which leaves its journal behind.
        const db::TableSchema& contacts = *db::findTable("tbBukuAlamat");
        const auto writeMany = [&contacts](const db::Database& connection, const QString& mark, qint64 count,
                                           const db::RecordWriter::Progress& progress) {
            db::RecordWriter writer(connection);
            const int into = writer.addTable(contacts.name, contacts.columns);
            const QStringList values = markedRow(contacts, mark, true);
            qint64 written = 0;
            return writer.write(
                count,
                [&](db::RecordWriter::Row& row) {
                    if (written++ == count)
                        return false;
                    row = {into, values};
                    return true;
                },
                progress);
        };
        QVERIFY(writeMany(core::UserConnection(), "banyak", 2048, {}));
        // The biography and the secret question changed on the account's own road, with a new answer.
        {
            const core::Session& session = core::Session::instance();
            const account::AccountOwner owner{kUser, session.passwordHash()};
            const login::AccountEntry before =
                account::readAccountDetails(core::LoginConnection(), owner, session.recordKey()).entry;
            login::AccountEntry changed = before;
            for (const login::LoginColumn& c : login::loginColumns())
                if (c.field && c.field != &login::AccountEntry::userName)
                    changed.*c.field = marker("tbLogin", QLatin1String(c.column), "ubah");
            QVERIFY(account::writeAccountDetails(core::LoginConnection(), core::UserConnection(), owner,
                                                 session.recordKey(), before, changed,
                                                 crypto::hashPassword(marker("tbLogin", "Secret_Answer", "ubah"))));
        }
        expectNoMarkers("after the records were written");

        const std::shared_ptr<const crypto::RecordKey> key = core::Session::instance().sharedRecordKey();
        QVERIFY(killedHalfWay([&] {
            db::Database own;
            db::openUserDatabase(own, database, key);
            writeMany(own, "terputus", 8192, [](qint64 done, qint64) {
                if (done >= 4096)
                    ::raise(SIGKILL);
                return true;
            });
        }));
        QVERIFY(QFileInfo(database + "-journal").size() > 0);
        expectNoMarkers("after a write was killed");
        core::ReopenUserConnection();
        QCOMPARE(env->rows(core::UserConnection(), contacts.name).size(), 2 + 2048);

        // A backup; one killed while its snapshot is half-written; a restore of the first.
        backup::BackupSettings settings = backup::loadBackupSettings();
        const QString backupPath = backup::writeAutomaticBackup(settings, backup::BackupKind::Automatic);
        QVERIFY(QFileInfo(backupPath).isFile());
        const backup::PendingBackup pending = backup::PendingBackup::ofSession();
        const core::Session& session = core::Session::instance();
        const backup::BackupKey backupKey =
            backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash());
        QVERIFY(killedHalfWay([&] {
            pending.write(env->configFolder() + "/tangan.ktnbackup", backupKey, {}, [](qint64 done, qint64) {
                if (done > 0)
                    ::raise(SIGKILL);
                return true;
            });
        }));
        QVERIFY(!QDir(db::userFolder(kUser)).entryList({".snapshot-*"}, QDir::Files | QDir::Hidden).isEmpty());
        // This device's file in a synced folder, which another program carries to other computers.
        const QString synced = env->configFolder() + "/sinkron";
        QVERIFY(QDir().mkpath(synced));
        QVERIFY(
            QFileInfo(
                folder_sync::PendingSyncFile::ofSession("0123456789abcdef0123456789abcdef", "perangkat").write(synced))
                .isFile());
        expectNoMarkers("after a backup was killed");
        const auto restore = backup::PreparedRestore::prepare(backupPath, kPassword);
        QCOMPARE(restore->target(), backup::PreparedRestore::Target::CurrentAccount);
        QString kept;
        QCOMPARE(restore->replaceCurrentAccount(settings, &kept), QStringList());
        QVERIFY(QFileInfo(kept).isFile());

        // A lock and its unlock, then the log-out, which writes an automatic backup of what changed.
        const auto finishLogOut = [&mainWindow] {
            for (int step = 2; step <= 100 && mainWindow; ++step)
                mainWindow->TimerProgress_Timer();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !mainWindow && !core::Session::instance().isLoggedIn();
        };
        common::SessionLock::request();
        QPointer<common::FormBukaKunci> unlock = testsupport::topLevel<common::FormBukaKunci>();
        QVERIFY(unlock);
        child<QLineEdit>(unlock, "textPassword")->setText(kPassword);
        child<QPushButton>(unlock, "cmBuka")->click();
        QTRY_VERIFY2(!unlock, qPrintable(describeBoxes()));
        QVERIFY(!session.isLocked());
        {
            db::Recordset records(core::UserConnection());
            records.open(db::Query::all(QStringLiteral("tbFTP")));
            records.addNew(markedRow(*db::findTable("tbFTP"), "2"));
        }
        const int backupsBefore = QDir(backup::backupFolder(settings, kUser)).entryList(QDir::Files).size();
        mainWindow->logOutNow();
        QVERIFY(finishLogOut());
        QCOMPARE(QDir(backup::backupFolder(settings, kUser)).entryList(QDir::Files).size(), backupsBefore + 1);

        // The login window again, the password remembered from the keyring: it logs in; a lock,
        // and the log-out from it (no backup without the key).
        QVERIFY(loginWindow.isVisible());
        QCOMPARE(child<QLineEdit>(&loginWindow, "textPassword")->text(), kPassword);
        QVERIFY(program.logIn());
        mainWindow = program.mainWindow();
        QVERIFY(mainWindow);
        QVERIFY(!core::AppendActivityEntry(marker("tbRiwayat", "Aktivitas", "baru"))
                     .isEmpty());
        common::SessionLock::request();
        unlock = testsupport::topLevel<common::FormBukaKunci>();
        QVERIFY(unlock);
        env->expectBox(TestEnvironment::Icon::Exclamation, QStringLiteral("Cadangan Otomatis"));
        QTest::mouseClick(child<QPushButton>(unlock, "cmLogOut"), Qt::LeftButton);
        QTRY_VERIFY(!unlock);
        QVERIFY(finishLogOut());
        QVERIFY(loginWindow.isVisible());
        loginWindow.close();

        expectNoMarkers("at the end");
    }
};

QTEST_MAIN(TestSealedAtRest)
#include "tst_sealedatrest.moc"
