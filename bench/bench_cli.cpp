// bench_cli [RECORDS]
//
// ktn-cli asked for one record of a large account, as a script asks it. In a folder of its own
// (removed at the end) a fresh account is made at the program's own key-derivation cost (the
// child derives its key at it) and RECORDS records (100,000 unless given) are spread evenly over
// the ten categories through the store; the last one written, in the last category, has words
// no other record holds. Then a real `ktn-cli show ID --password-fd 0` runs five times, the
// password on its standard input and its settings in the folder, each timed from its start to
// its exit: show_ms is the median. show_words_ms is the same for `show WORDS` (the one record
// found by its words, every record searched), and kdf_ms that of one Argon2id at the program's cost,
// which no login goes below. Prints
//   cli: records=N show_ms=S kdf_ms=K show_words_ms=W
// and how long the fill took on the error output.

#include "bench_login.h"
#include "bench_records.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char kProgram[] = "bench_cli";
constexpr int kDefaultRecords = 100'000;
constexpr int kRuns = 5;
const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("kata-sandi-bench");
// The record shown: its name and words no generated record holds.
const QString kShownName = QStringLiteral("Gudang Arsip Cadangan");
const QStringList kShownWords{QStringLiteral("gudang"), QStringLiteral("arsip")};

// The account filled; the id of the record shown.
db::RecordId fill(int records)
{
    if (!bench::createAccountIfMissing(kUser, kPassword))
        throw std::runtime_error("the account already exists");
    if (bench::logIn(kUser, kPassword) != bench::LoginResult::LoggedIn)
        throw std::runtime_error("the new account does not log in");
    const int categories = int(core::kCategoryCount);
    for (int c = 0; c < categories; ++c)
        bench::appendRecords(core::kCategories[c].category,
                             records / categories + (c < records % categories ? 1 : 0) - (c == categories - 1));
    const core::CategoryDescriptor& last = core::kCategories[categories - 1];
    db::Recordset shown(core::UserConnection());
    shown.open(db::Query::all(QLatin1String(last.table)).where(QStringLiteral("rowid < 0")));
    QStringList values{kShownName};
    while (values.size() < shown.fieldCount())
        values << QStringLiteral("arsip-%1").arg(values.size());
    shown.addNew(values);
    db::RecordStore store(core::UserConnection());
    return store.idOf(shown.table(), shown.rowidAt(0));
}

qint64 median(std::vector<qint64> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The median time of `ktn-cli show RECORD...` run kRuns times; throws when a run does not show
// the record.
qint64 showMs(const QString& folder, const QStringList& record)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/xdg"));
    const QStringList arguments = QStringList{QStringLiteral("show")}
                                  << record
                                  << QStringList{QStringLiteral("--user"),        kUser,
                                                 QStringLiteral("--password-fd"), QStringLiteral("0"),
                                                 QStringLiteral("--data-root"),   folder + QStringLiteral("/data")};
    std::vector<qint64> times;
    for (int run = 0; run < kRuns; ++run) {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        QByteArray out;
        times.push_back(bench::millisecondsOf([&] {
            cli.start(QStringLiteral(KTN_CLI), arguments);
            cli.write(kPassword.toUtf8() + '\n');
            cli.closeWriteChannel();
            cli.waitForFinished(600'000);
            out = cli.readAllStandardOutput();
        }));
        if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0 || !out.contains(kShownName.toUtf8()))
            throw std::runtime_error(qPrintable(QStringLiteral("ktn-cli show %1 gave %2: %3")
                                                    .arg(record.join(QLatin1Char(' ')))
                                                    .arg(cli.exitCode())
                                                    .arg(QString::fromUtf8(cli.readAllStandardError()))));
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int records = kDefaultRecords;
    if (args.size() > 2 || (args.size() == 2 && (records = args[1].toInt()) < int(core::kCategoryCount)))
        return bench::fail(kProgram,
                           QStringLiteral("usage: bench_cli [RECORDS], at least %1 records").arg(core::kCategoryCount));
    QTemporaryDir folder;
    if (!folder.isValid())
        return bench::fail(kProgram, QStringLiteral("no temporary folder"));
    core::installCategoryTables();
    qputenv("KTN_DATA_ROOT", QFile::encodeName(folder.path() + QStringLiteral("/data")));
    try {
        db::RecordId id;
        const long long fillMs = bench::millisecondsOf([&] { id = fill(records); });
        std::fprintf(stderr, "%s: %d records written in %lld ms\n", kProgram, records, fillMs);

        const core::Session& session = core::Session::instance();
        std::vector<qint64> kdf;
        for (int run = 0; run < kRuns; ++run)
            kdf.push_back(bench::millisecondsOf([&] {
                const crypto::RecordKey key = crypto::RecordKey::deriveWithSalt(
                    kPassword, crypto::recordKeySalt(session.passwordHash()), crypto::currentCost());
                if (!key.isValid())
                    throw std::runtime_error("the key cannot be derived");
            }));
        // The child opens the account with connections of its own.
        core::UserConnection().close();
        core::DataLoginConnection().close();
        core::LoginConnection().close();

        const qint64 byId = showMs(folder.path(), {id.text()});
        const qint64 byWords = showMs(folder.path(), kShownWords);
        std::printf("cli: records=%d show_ms=%lld kdf_ms=%lld show_words_ms=%lld\n", records,
                    static_cast<long long>(byId), static_cast<long long>(median(kdf)), static_cast<long long>(byWords));
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
