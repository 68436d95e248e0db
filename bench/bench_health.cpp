// bench_health DATA_ROOT USER PASSWORD
//
// The password health report over the account's secrets (fill it with bench_fill first): logs in
// as the program does and, on a connection of its own, times the report's checks one at a time —
// the strength of every secret (zxcvbn, on every core), the reuse among them, and the breach list
// — each over the whole read of the secrets. The breach list is a sorted file of 10,000,000
// random SHA-1 hashes and a few of the account's own passwords, made once into a cache under
// /tmp. Prints "health: secrets=N weak_ms=W reused_ms=R breached_ms=B total_ms=T peak_mb=M".

#include "bench_login.h"

#include "core/Connections.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "health/BreachList.h"
#include "health/HealthReport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <sodium.h>
#include <vector>

namespace {

constexpr char kProgram[] = "bench_health";
constexpr std::size_t kListedHashes = 10'000'000;
constexpr int kOwnListed = 5;

using Hash = std::array<unsigned char, 20>;

// The SHA-1 hashes of the first few passwords the account keeps, so the search finds some.
std::vector<Hash> ownHashes(const db::Database& connection)
{
    db::Recordset rows(connection);
    rows.open(db::Query::all(QStringLiteral("tbJejaringSosial")).selecting({QStringLiteral("Password")}));
    std::vector<Hash> hashes;
    for (int r = 0; r < rows.recordCount() && int(hashes.size()) < kOwnListed; ++r) {
        const QString value = rows.valueAt(r, 0);
        if (value.isEmpty())
            continue;
        const QByteArray sha1 = health::BreachList::sha1Of(value);
        Hash hash;
        std::copy(sha1.begin(), sha1.end(), hash.begin());
        hashes.push_back(hash);
    }
    return hashes;
}

// The cached list for these hashes, made when it is missing.
QString breachListFile(const std::vector<Hash>& own)
{
    QCryptographicHash name(QCryptographicHash::Sha1);
    for (const Hash& h : own)
        name.addData(QByteArrayView(reinterpret_cast<const char*>(h.data()), qsizetype(h.size())));
    const QString path = QDir::tempPath() + QStringLiteral("/ktn-bench-breach-%1-%2.txt")
                                                .arg(kListedHashes)
                                                .arg(QString::fromLatin1(name.result().toHex().left(12)));
    if (QFile::exists(path))
        return path;
    std::fprintf(stderr, "%s: making %s\n", kProgram, qPrintable(path));
    std::vector<Hash> hashes(kListedHashes);
    randombytes_buf(hashes.data(), hashes.size() * sizeof(Hash));
    std::copy(own.begin(), own.end(), hashes.begin());
    std::sort(hashes.begin(), hashes.end());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the breach list");
    QByteArray block;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        block += QByteArray(reinterpret_cast<const char*>(hashes[i].data()), 20).toHex().toUpper();
        block += ':' + QByteArray::number(qulonglong(i % 1000 + 1)) + "\r\n";
        if (block.size() > (1 << 20) || i + 1 == hashes.size()) {
            file.write(block);
            block.clear();
        }
    }
    if (!file.commit())
        throw std::runtime_error("cannot write the breach list");
    return path;
}

double timed(const db::Database& connection, const health::HealthOptions& options, int* secrets)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<health::HealthReport> report = health::HealthReport::compute(connection, options);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!report)
        throw std::runtime_error("the report was cancelled");
    if (report->breachListRefusal())
        throw std::runtime_error(qPrintable(report->breachListRefusal()->in(1)));
    const health::HealthCounts counts = report->counts();
    *secrets = counts.total;
    std::fprintf(stderr, "%s: checks %u: weak %d, reused %d, old %d, breached %d of %d\n", kProgram, options.checks,
                 counts.weak, counts.reused, counts.old, counts.breached, counts.total);
    return ms;
}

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
        db::Database own;
        core::ReopenUserConnection(own);
        const QString list = breachListFile(ownHashes(own));

        const bool peakReset = bench::resetPeakMemory();
        const long before = bench::statusKiB("VmRSS:");
        int secrets = 0;
        health::HealthOptions options;
        options.breachListPath = list;
        options.checks = health::Weak;
        const double weakMs = timed(own, options, &secrets);
        options.checks = health::Reused;
        const double reusedMs = timed(own, options, &secrets);
        options.checks = health::Breached;
        const double breachedMs = timed(own, options, &secrets);
        options.checks = health::Weak | health::Reused | health::Old | health::Breached;
        const double totalMs = timed(own, options, &secrets);
        const long peak = bench::statusKiB("VmHWM:");
        std::printf("health: secrets=%d weak_ms=%.0f reused_ms=%.0f breached_ms=%.0f total_ms=%.0f peak_mb=%.0f%s\n",
                    secrets, weakMs, reusedMs, breachedMs, totalMs, double(peak - before) / 1024.0,
                    peakReset ? "" : " (the peak could not be reset, so it may be older)");
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
