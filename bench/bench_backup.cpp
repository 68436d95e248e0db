// bench_backup DATA_ROOT USER PASSWORD CATEGORY
//
// Logs in as the program does (fill the account first with bench_fill) and prints
//   backup: rows=N backup_ms=.. restore_ms=.. copy_ms=.. kdf_ms=..
// rows: the records of the account's categories; backup_ms: the password checked as the
// backup window checks it, then the backup file written; restore_ms: that file read with the
// password, checked, and the account put in place on an empty data root, as on a new computer;
// copy_ms: a plain copy of the database file; kdf_ms: one Argon2id at the account's cost.

#include "bench_login.h"

#include "backup/AccountBackup.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

constexpr char kProgram[] = "bench_backup";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto args = bench::readArguments(kProgram, QString(), 0);
    if (!args)
        return 1;
    try {
        if (const auto result = bench::logIn(args->userName, args->password); result != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(result, args->userName));
        const core::Session& session = core::Session::instance();
        const QString user = session.userName();
        const qint64 rows = bench::categoryRecords();
        QTemporaryDir work;
        if (!work.isValid())
            return bench::fail(kProgram, QStringLiteral("no temporary folder"));

        const QString copy = work.path() + QStringLiteral("/copy.vtd");
        const long long copyMs = bench::millisecondsOf([&] { QFile::copy(db::userDatabasePath(user), copy); });
        QFile::remove(copy);

        const long long kdfMs = bench::millisecondsOf([&] {
            const std::optional<crypto::Cost> cost = crypto::costOfHash(session.passwordHash());
            const backup::BackupKey key = backup::BackupKey::derive(
                args->password, crypto::recordKeySalt(session.passwordHash()), cost.value_or(crypto::currentCost()));
            if (!key.isValid())
                throw std::runtime_error("the key cannot be derived");
        });

        const QString file = work.path() + QStringLiteral("/bench.ktnbackup");
        const long long backupMs = bench::millisecondsOf([&] {
            if (!crypto::passwordTakes(session.passwordHash(), args->password))
                throw std::runtime_error("the password cannot be checked");
            backup::backUpAccount(file, backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
        });

        // A new computer: nobody logged in, an empty data root.
        core::resetSharedState();
        core::installCategoryTables(); // as the program does at its start
        const QString otherRoot = work.path() + QStringLiteral("/root");
        qputenv("KTN_DATA_ROOT", otherRoot.toUtf8());
        core::InstallLoginDatabaseIfMissing();
        const long long restoreMs =
            bench::millisecondsOf([&] { backup::PreparedRestore::prepare(file, args->password)->createAccount(); });

        std::printf("backup: rows=%lld backup_ms=%lld restore_ms=%lld copy_ms=%lld kdf_ms=%lld\n",
                    static_cast<long long>(rows), backupMs, restoreMs, copyMs, kdfMs);
    } catch (const backup::BackupError& e) {
        return bench::fail(kProgram, e.text());
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
