// ktn_sync_demo_tool COMMAND ARGS...
//
// One device's side of the sync, driven from a script through the program's own code: the data
// root is KTN_DATA_ROOT (or --data-root DIR first) and the settings folder XDG_CONFIG_HOME, so
// two of them on one machine are two devices.
//   create USER PASSWORD                 the account, as account creation makes it
//   backup USER PASSWORD FILE            a backup of it, as the backup window writes one
//   restore FILE PASSWORD                that backup on this device, as on a new computer
//   add USER PASSWORD NAME SECRET        a social-network record named NAME
//   list USER PASSWORD                   the social-network records' names, one a line
//   sync USER PASSWORD FOLDER DEVICE [NAME SECRET]
//                                        a session with sync on into FOLDER, this device called
//                                        DEVICE: its start (the other devices' files read and
//                                        merged), a record NAME typed in while it lasts when
//                                        given, then its log-out (this device's file written when
//                                        the records changed or it is not there)
// A failure is printed on the error output and ends the tool with 1.

#include "bench_login.h"

#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/BackupWriter.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/RecordWriter.h"
#include "sync/FolderSync.h"
#include "sync/SyncFile.h"
#include "sync/SyncSettings.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace {

constexpr char kProgram[] = "ktn_sync_demo_tool";

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void logIn(const QString& user, const QString& password)
{
    const bench::LoginResult result = bench::logIn(user, password);
    if (result != bench::LoginResult::LoggedIn)
        throw std::runtime_error(bench::loginFailure(result, user).toStdString());
}

void addRecord(const QString& name, const QString& secret)
{
    db::RecordWriter writer(core::UserConnection());
    const int table =
        writer.addTable(QStringLiteral("tbJejaringSosial"),
                        {QStringLiteral("Nama_Jejaring"), QStringLiteral("Nama_Pengguna"), QStringLiteral("Password")});
    bool given = false;
    writer.write(1, [&](db::RecordWriter::Row& row) {
        if (given)
            return false;
        row = {table, {name, core::Session::instance().userName(), secret}};
        given = true;
        return true;
    });
}

void listRecords()
{
    db::Statement names =
        core::UserConnection().prepare(QStringLiteral("SELECT Nama_Jejaring FROM tbJejaringSosial ORDER BY 1"));
    while (names.step())
        say(names.text(0));
}

// The session's sync as the program runs it: started (the folder read and merged), waited for,
// then the log-out's write of this device's file.
void syncThrough(const QString& folder, const QString& deviceName, const QStringList& record)
{
    folder_sync::SyncSettings settings = folder_sync::loadSyncSettings();
    settings.enabled = true;
    settings.folder = QDir(folder).absolutePath();
    settings.deviceName = deviceName;
    if (!folder_sync::saveSyncSettings(settings))
        throw std::runtime_error("the sync settings cannot be written");
    say(QStringLiteral("device %1 (%2)").arg(folder_sync::deviceId(), folder_sync::deviceName()));

    folder_sync::FolderSync& sync = folder_sync::FolderSync::instance();
    QObject::connect(&sync, &folder_sync::FolderSync::noted, [](const QString& note) { say(note); });
    QWidget window;
    sync.start(&window);
    const QDeadlineTimer deadline(120000);
    while (sync.isBusy() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents(); // the result lands on this thread
    if (sync.isBusy())
        throw std::runtime_error("the folder's reading did not end");
    if (record.size() == 2) {
        addRecord(record[0], record[1]);
        say(QStringLiteral("added %1").arg(record[0]));
    }
    const QFileInfo own(folder + QLatin1Char('/') +
                        folder_sync::syncFileName(core::Session::instance().userName(), folder_sync::deviceId()));
    const QDateTime before = own.exists() ? own.lastModified() : QDateTime();
    sync.writeAtLogOut(&window);
    const QFileInfo after(own.filePath());
    say(after.exists() && after.lastModified() != before ? QStringLiteral("wrote %1").arg(own.fileName())
                                                         : QStringLiteral("wrote nothing"));
}

int run(QStringList args)
{
    if (args.size() >= 2 && args[0] == QLatin1String("--data-root")) {
        qputenv("KTN_DATA_ROOT", QFile::encodeName(QDir(args[1]).absolutePath()));
        args = args.mid(2);
    }
    core::installCategoryTables();
    const QString command = args.value(0);
    const auto needs = [&args](int count) {
        if (args.size() != count + 1)
            throw std::runtime_error("wrong number of arguments; see the head of sync_demo_tool.cpp");
    };
    if (command == QLatin1String("create")) {
        needs(2);
        say(bench::createAccountIfMissing(args[1], args[2]) ? QStringLiteral("made %1").arg(args[1])
                                                            : QStringLiteral("%1 was there").arg(args[1]));
    } else if (command == QLatin1String("backup")) {
        needs(3);
        logIn(args[1], args[2]);
        const core::Session& session = core::Session::instance();
        backup::backUpAccount(args[3], backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
        say(QStringLiteral("backed up into %1").arg(args[3]));
    } else if (command == QLatin1String("restore")) {
        needs(2);
        core::InstallLoginDatabaseIfMissing(); // as the program does before its first window
        const std::unique_ptr<backup::PreparedRestore> restore = backup::PreparedRestore::prepare(args[1], args[2]);
        if (restore->target() != backup::PreparedRestore::Target::NewAccount)
            throw std::runtime_error("the account is here already");
        restore->createAccount();
        say(QStringLiteral("restored %1").arg(restore->userName()));
    } else if (command == QLatin1String("add")) {
        needs(4);
        logIn(args[1], args[2]);
        addRecord(args[3], args[4]);
        say(QStringLiteral("added %1").arg(args[3]));
    } else if (command == QLatin1String("list")) {
        needs(2);
        logIn(args[1], args[2]);
        listRecords();
    } else if (command == QLatin1String("sync")) {
        if (args.size() != 5 && args.size() != 7)
            needs(4);
        logIn(args[1], args[2]);
        syncThrough(args[3], args[4], args.mid(5));
    } else {
        throw std::runtime_error("commands: create, backup, restore, add, list, sync");
    }
    core::Session::instance().logOut();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a script's tool: no window is ever shown
    QApplication app(argc, argv);
    try {
        return run(QApplication::arguments().mid(1));
    } catch (const backup::BackupError& e) {
        return bench::fail(kProgram, e.text());
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
}
