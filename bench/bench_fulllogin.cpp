// How long a whole login takes behind the login window's progress, at the program's real
// Argon2 cost: the look-up of the typed name in tbLogin, the password's verification, the
// record key's derivation from the user database's login record, and opening the user
// database with that key, as the main window does.

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "login/Account.h"
#include "login/LoginCheck.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kUser = QStringLiteral("budiman");
const QString kPassword = QStringLiteral("rahasia1");

void FullLogin(benchmark::State& state)
{
    for (auto _ : state) {
        db::Database login;
        db::openLoginDatabase(login, db::loginDatabasePath());
        const QList<login::AccountCandidate> found = login::findAccounts(login, kUser.toUpper());
        login::LoginCheck check = login::checkLogin(found, kPassword);
        if (check.outcome != login::LoginCheck::Verified) {
            state.SkipWithError("the login was refused");
            return;
        }
        db::Database user;
        db::openUserDatabase(user, db::userDatabasePath(check.storedName),
                             std::make_shared<crypto::RecordKey>(std::move(check.key)));
        benchmark::DoNotOptimize(user.isOpen());
    }
}
BENCHMARK(FullLogin)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (!root.isValid() || !crypto::initialise())
        return 1;
    core::installCategoryTables();
    qputenv("KTN_DATA_ROOT", root.path().toLocal8Bit());
    try {
        core::InstallLoginDatabaseIfMissing();
        core::OpenLoginDatabase();
        login::AccountEntry entry;
        entry.userName = kUser;
        entry.password = entry.confirmation = kPassword;
        entry.realName = QStringLiteral("Budi Santoso");
        entry.secretAnswer = QStringLiteral("Ani");
        login::storeAccount(core::LoginConnection(), entry);
        core::LoginConnection().close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "set-up failed: %s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
