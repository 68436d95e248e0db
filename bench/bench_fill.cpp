// bench_fill DATA_ROOT USER PASSWORD CATEGORY N
//
// Makes the account when it is missing, as account creation makes it, logs in as the program
// does, and appends N records of realistic text to the category's table through the store, in
// one transaction (the secrets encrypted under the session's record key on the way).

#include "bench_login.h"
#include "bench_records.h"

#include "core/CategoryDescriptor.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {

constexpr char kProgram[] = "bench_fill";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto args = bench::readArguments(kProgram, QStringLiteral(" N"), 1);
    if (!args)
        return 1;
    bool isNumber = false;
    const int count = args->more[0].toInt(&isNumber);
    if (!isNumber || count < 0)
        return bench::fail(kProgram,
                           QStringLiteral("N must be a whole number of records, not \"%1\"").arg(args->more[0]));
    try {
        const auto start = std::chrono::steady_clock::now();
        const bool created = bench::createAccountIfMissing(args->userName, args->password);
        if (const auto result = bench::logIn(args->userName, args->password); result != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(result, args->userName));
        bench::appendRecords(args->category, count);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("bench_fill: %s%d records appended to %s in %lld ms\n", created ? "account created; " : "", count,
                    core::descriptor(args->category).table, static_cast<long long>(ms));
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
