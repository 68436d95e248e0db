// bench_passwordchange DATA_ROOT USER PASSWORD
//
// Logs in as the program does (fill the account first with bench_fill; the account's files are
// changed: run it on a copy) and prints
//   passwordchange: records=N change_ms=.. backup_ms=.. kdf_ms=..
// records: the records of the account's categories; change_ms: the change of the login password
// whole (the new key derived, every file copied and sealed again under it, checked, committed and
// renamed into place); backup_ms: the password checked as the backup window checks it, then the
// backup file written (as bench_backup times it); kdf_ms: one Argon2id at the program's cost.

#include "bench_login.h"

#include "backup/AccountBackup.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "login/PasswordChange.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr char kProgram[] = "bench_passwordchange";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto args = bench::readAccountArguments(kProgram);
    if (!args)
        return 1;
    try {
        if (const auto result = bench::logIn(args->userName, args->password); result != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(result, args->userName));
        const core::Session& session = core::Session::instance();
        const qint64 records = bench::categoryRecords();
        QTemporaryDir work;
        if (!work.isValid())
            return bench::fail(kProgram, QStringLiteral("no temporary folder"));

        const long long kdfMs = bench::millisecondsOf([&] {
            const crypto::RecordKey key = crypto::RecordKey::deriveWithSalt(
                args->password, crypto::recordKeySalt(session.passwordHash()), crypto::currentCost());
            if (!key.isValid())
                throw std::runtime_error("the key cannot be derived");
        });

        const QString file = work.path() + QStringLiteral("/bench.ktnbackup");
        const long long backupMs = bench::millisecondsOf([&] {
            if (!crypto::passwordTakes(session.passwordHash(), args->password))
                throw std::runtime_error("the password cannot be checked");
            backup::backUpAccount(file, backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
        });

        // The change runs with every other connection to the account's files closed.
        core::UserConnection().close();
        core::DataLoginConnection().close();
        const login::PasswordChangeRequest request{
            session.userName(), session.passwordHash(),
            std::make_shared<const crypto::RecordKey>(session.recordKey().copy()), args->password + QStringLiteral("-baru")};
        login::PasswordChangeResult changed;
        const long long changeMs = bench::millisecondsOf([&] { changed = login::changeLoginPassword(request); });
        if (!changed.changed || !changed.unfinished.isEmpty())
            return bench::fail(kProgram, QStringLiteral("the change was not finished: %1").arg(changed.unfinished));
        if (bench::logIn(args->userName, request.newPassword) != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, QStringLiteral("the new password does not log in"));

        std::printf("passwordchange: records=%lld change_ms=%lld backup_ms=%lld kdf_ms=%lld\n",
                    static_cast<long long>(records), changeMs, backupMs, kdfMs);
    } catch (const backup::BackupError& e) {
        return bench::fail(kProgram, e.text());
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
