// How fast a category list loads and how long a login takes.
//
// For 1,000, 10,000 and 100,000 rows of tbJejaringSosial in a fresh user database:
//   RawScan            SQLite alone: prepare "SELECT *", step, touch every column's text and size;
//   RecordsetOpen      db::Recordset::open of the list query (snapshot and sort; secrets are
//                      decrypted only when read, so none is here);
//   ModelShown         the list as the grid shows it with the passwords: every column of the
//                      table, ordered by the first, into the list model; then every cell of one
//                      screen (40 rows) read as a view reads it;
//   ModelHidden        the main list's query without the passwords, sorted by its first column
//                      in the model, and one screen read the same way;
//   LoaderShown,       the main list's loader as it is: the category's listing query (the
//   LoaderHidden       shown query with the passwords), its list columns (headers, masks), the
//                      model sorted by the first column, one screen read.
// Login: verifying a stored password hash and deriving the record key, at the program's real
// Argon2 cost, together and one by one.
//
// After the runs a summary gives Recordset/RawScan per row count: the price of the snapshot,
// and the sort on top of what SQLite itself costs.

#include "bench_login.h"
#include "core/CategoryListing.h"
#include "core/CategoryQuery.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const QString kTable = QStringLiteral("tbJejaringSosial");
const db::Query kListQuery =
    db::Query::all(QStringLiteral("tbJejaringSosial")).orderedBy(QStringLiteral("Nama_Jejaring"));
const char kRawQuery[] = "SELECT * FROM tbJejaringSosial";
const std::array<int, 3> kRowCounts{1'000, 10'000, 100'000};

// ---- set-up: one user database per row count, filled once and kept for every benchmark ----

struct UserData {
    QTemporaryDir dir; // declared first: removed after the connection is closed
    std::shared_ptr<crypto::RecordKey> key = std::make_shared<crypto::RecordKey>();
    db::Database database;
};

// Short texts of the kind people keep: network, user name, mail, password, address, owner,
// date and a note; a fixed seed makes every run sort the same rows.
class RowMaker {
public:
    QStringList next()
    {
        static const std::array<const char*, 16> networks{
            "Facebook", "Twitter", "Instagram", "LinkedIn", "Kaskus",  "TikTok",   "Pinterest", "Reddit",
            "Tumblr",   "Flickr",  "YouTube",   "Telegram", "Discord", "Mastodon", "Quora",     "Friendster"};
        static const std::array<const char*, 12> first{"Budi", "Siti", "Agus",   "Dewi", "Rudi", "Ani",
                                                       "Joko", "Rina", "Hendra", "Wati", "Eko",  "Maya"};
        static const std::array<const char*, 12> last{"Santoso", "Rahayu",  "Wijaya",  "Lestari", "Saputra", "Hidayat",
                                                      "Kurnia",  "Pratama", "Susanto", "Putri",   "Halim",   "Gunawan"};
        static const std::array<const char*, 5> mail{"gmail.com", "yahoo.co.id", "outlook.com", "mail.com",
                                                     "kantor.id"};
        static const std::array<const char*, 6> notes{"Akun pribadi",   "Akun kantor", "Untuk toko online",
                                                      "Jarang dipakai", "Akun lama",   ""};
        const QString network = QString::fromLatin1(pick(networks));
        const QString f = QString::fromLatin1(pick(first));
        const QString l = QString::fromLatin1(pick(last));
        const QString user = QStringLiteral("%1.%2%3").arg(f.toLower(), l.toLower()).arg(number(100));
        return {
            QStringLiteral("%1 %2").arg(network).arg(number(10'000)),
            user,
            QStringLiteral("%1@%2").arg(user, QString::fromLatin1(pick(mail))),
            password(),
            QStringLiteral("https://www.%1.com/%2").arg(network.toLower(), user),
            QStringLiteral("%1 %2").arg(f, l),
            QStringLiteral("%1/%2/%3")
                .arg(number(28) + 1, 2, 10, QLatin1Char('0'))
                .arg(number(12) + 1, 2, 10, QLatin1Char('0'))
                .arg(2005 + number(20)),
            QString::fromLatin1(pick(notes)),
        };
    }

private:
    unsigned number(unsigned below) { return unsigned(rng_() % below); }
    template <typename List> const char* pick(const List& list) { return list[number(unsigned(list.size()))]; }
    QString password()
    {
        static const char chars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789#@!%&*";
        QString p;
        const unsigned length = 10 + number(7);
        for (unsigned i = 0; i < length; ++i)
            p += QLatin1Char(chars[number(sizeof chars - 1)]);
        return p;
    }
    std::mt19937 rng_{20240601u};
};

void fill(UserData& data, int rows)
{
    RowMaker maker;
    db::Database::Transaction tx(data.database);
    db::Statement insert = data.database.prepare(
        QStringLiteral("INSERT INTO tbJejaringSosial (Nama_Jejaring, Nama_Pengguna, Alamat_Email, Password, URL, "
                       "Pemilik_Akun, Tanggal, Keterangan) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    for (int r = 0; r < rows; ++r) {
        QStringList values = maker.next();
        values[3] = db::storedSecret(data.database, kTable, QStringLiteral("Password"), values[3]);
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i + 1, values[i]);
        insert.step();
        insert.reset();
    }
    tx.commit();
}

// The database for `rows` rows, made on first use (outside any timed loop). Null on failure,
// with the reason in `error`.
UserData* userData(int rows, std::string& error)
{
    static std::map<int, std::unique_ptr<UserData>> made;
    if (auto it = made.find(rows); it != made.end())
        return it->second.get();
    auto data = std::make_unique<UserData>();
    if (!data->dir.isValid()) {
        error = "cannot create a temporary folder";
        return nullptr;
    }
    QByteArray keyBytes(int(crypto::RecordKey::kSize), '\0');
    if (!crypto::initialise()) {
        error = "libsodium cannot be initialised";
        return nullptr;
    }
    randombytes_buf(keyBytes.data(), std::size_t(keyBytes.size()));
    *data->key = crypto::RecordKey::fromBytes(keyBytes);
    try {
        core::installCategoryTables();
        db::createUserDatabase(data->dir.path(), QStringLiteral("data.vtd"), data->key);
        data->database.open(data->dir.path() + QStringLiteral("/data.vtd"), db::Database::OpenMode::ReadWrite,
                            data->key);
        fill(*data, rows);
    } catch (const db::Error& e) {
        error = e.what();
        return nullptr;
    }
    return made.emplace(rows, std::move(data)).first->second.get();
}

// ---- the list load ----

void RawScan(benchmark::State& state)
{
    const int rows = int(state.range(0));
    std::string error;
    UserData* data = userData(rows, error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    sqlite3* handle = data->database.handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, kRawQuery, -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(handle));
            break;
        }
        std::uintptr_t seen = 0;
        int count = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                seen += reinterpret_cast<std::uintptr_t>(text) + std::uintptr_t(sqlite3_column_bytes(st, c));
            }
            ++count;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(seen);
        if (count != rows) {
            state.SkipWithError("the scan did not see every row");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void RecordsetOpen(benchmark::State& state)
{
    const int rows = int(state.range(0));
    std::string error;
    UserData* data = userData(rows, error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    db::Recordset list(data->database);
    try {
        // A fast wrong answer is no answer: make sure the secrets come out as asked.
        list.open(kListQuery);
        const QString secret = list.field(QStringLiteral("Password"));
        if (list.recordCount() != rows || secret.isEmpty() || crypto::looksEncrypted(secret)) {
            state.SkipWithError("the list does not hold the expected rows and secrets");
            return;
        }
        for (auto _ : state) {
            list.open(kListQuery); // also frees the previous snapshot, as a refresh does
            benchmark::DoNotOptimize(list.recordCount());
        }
    } catch (const db::Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void rowCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("rows");
    for (int n : kRowCounts)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

// ---- the list model: open, then one screen of cells ----

const db::Query kListingQuery =
    db::Query::all(QStringLiteral("tbJejaringSosial"))
        .selecting({QStringLiteral("Nama_Jejaring"), QStringLiteral("Nama_Pengguna"), QStringLiteral("Alamat_Email"),
                    QStringLiteral("URL"), QStringLiteral("Pemilik_Akun"), QStringLiteral("Tanggal"),
                    QStringLiteral("Keterangan")});
constexpr int kScreenRows = 40;

// Reads one screen of cells as a view does; the characters read, so nothing can be skipped.
qsizetype readScreen(const db::RecordsetModel& model)
{
    qsizetype seen = 0;
    const int rows = std::min(kScreenRows, model.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            seen += model.data(model.index(r, c)).toString().size();
    return seen;
}

// Opens the query into a model as a window does and reads one screen.
qsizetype openScreen(db::Recordset& list, db::RecordsetModel& model, bool shown)
{
    list.open(shown ? kListQuery : kListingQuery); // the recordset tells the model
    if (!shown)
        model.sort(0, Qt::AscendingOrder); // the main list keeps itself in order of its first column
    return readScreen(model);
}

// The main list's loader for the category: its listing (or, with the passwords shown, its shown
// query), its columns, sorted by the first column whatever the query's own order, one screen.
qsizetype loadScreen(db::Recordset& list, db::RecordsetModel& model, bool shown)
{
    constexpr auto category = core::DataCategory::JejaringSosial;
    list.open(core::listingQuery(category, shown));
    model.setColumns(core::listColumns(category, shown, 0, list));
    model.sort(0, Qt::AscendingOrder);
    return readScreen(model);
}

using ScreenOpener = qsizetype (*)(db::Recordset&, db::RecordsetModel&, bool shown);

void listModel(benchmark::State& state, ScreenOpener open, bool shown)
{
    const int rows = int(state.range(0));
    std::string error;
    UserData* data = userData(rows, error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    db::Recordset list(data->database);
    db::RecordsetModel model(list);
    try {
        open(list, model, shown);
        const int password = list.fieldIndex(QStringLiteral("Password"));
        if (model.rowCount() != rows ||
            (shown && (password < 0 || model.index(0, password).data().toString().isEmpty() ||
                       crypto::looksEncrypted(list.valueAt(0, password))))) {
            state.SkipWithError("the model does not hold the expected rows and secrets");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(open(list, model, shown));
    } catch (const db::Error& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void ModelShown(benchmark::State& state)
{
    listModel(state, openScreen, true);
}

void ModelHidden(benchmark::State& state)
{
    listModel(state, openScreen, false);
}

void LoaderShown(benchmark::State& state)
{
    listModel(state, loadScreen, true);
}

void LoaderHidden(benchmark::State& state)
{
    listModel(state, loadScreen, false);
}

void modelRowCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("rows")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(RawScan)->Apply(rowCounts);
BENCHMARK(RecordsetOpen)->Apply(rowCounts);
BENCHMARK(ModelShown)->Apply(modelRowCounts);
BENCHMARK(ModelHidden)->Apply(modelRowCounts);
BENCHMARK(LoaderShown)->Apply(modelRowCounts);
BENCHMARK(LoaderHidden)->Apply(modelRowCounts);

// ---- the login ----

const QString kLoginPassword = QStringLiteral("Kunci#Rahasia2024");

// Made once at the program's real cost, as account creation stores it.
const QString& storedHash()
{
    static const QString hash = crypto::hashPassword(kLoginPassword);
    return hash;
}

void Login(benchmark::State& state)
{
    if (storedHash().isEmpty()) {
        state.SkipWithError("the password cannot be hashed");
        return;
    }
    for (auto _ : state) {
        const bool ok = crypto::verifyPassword(storedHash(), kLoginPassword);
        const crypto::RecordKey key = crypto::RecordKey::derive(kLoginPassword, storedHash());
        if (!ok || !key.isValid()) {
            state.SkipWithError("the login failed");
            break;
        }
    }
}

void LoginVerifyHash(benchmark::State& state)
{
    if (storedHash().isEmpty()) {
        state.SkipWithError("the password cannot be hashed");
        return;
    }
    for (auto _ : state)
        if (!crypto::verifyPassword(storedHash(), kLoginPassword)) {
            state.SkipWithError("the password does not verify");
            break;
        }
}

void LoginDeriveKey(benchmark::State& state)
{
    if (storedHash().isEmpty()) {
        state.SkipWithError("the password cannot be hashed");
        return;
    }
    for (auto _ : state)
        if (!crypto::RecordKey::derive(kLoginPassword, storedHash()).isValid()) {
            state.SkipWithError("the key cannot be derived");
            break;
        }
}

BENCHMARK(Login)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoginVerifyHash)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoginDeriveKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- the summary ----

// Shows the runs as the chosen --benchmark_format would and remembers each benchmark's mean
// wall time per iteration (repetitions pooled).
class RecordingReporter : public benchmark::BenchmarkReporter {
public:
    explicit RecordingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            Total& t = totals_[run.run_name.function_name][run.run_name.args];
            t.seconds += run.real_accumulated_time;
            t.iterations += double(run.iterations);
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

    // Seconds per iteration; negative when the benchmark did not run.
    double seconds(const std::string& function, const std::string& args = {}) const
    {
        const auto f = totals_.find(function);
        if (f == totals_.end())
            return -1;
        const auto a = f->second.find(args);
        return a == f->second.end() ? -1 : a->second.seconds / a->second.iterations;
    }

private:
    struct Total {
        double seconds = 0;
        double iterations = 0;
    };
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    std::map<std::string, std::map<std::string, Total>> totals_;
};

std::string ratio(double part, double whole)
{
    if (part < 0 || whole <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", part / whole);
    return text;
}

std::string millis(double seconds, int decimals = 1)
{
    if (seconds < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, seconds * 1e3);
    return text;
}

// The peak resident memory of opening the largest list with its passwords into the model.
void printPeakMemory()
{
    const int rows = kRowCounts.back();
    std::string error;
    UserData* data = userData(rows, error);
    if (!data)
        return;
    const bool peakReset = bench::resetPeakMemory();
    const long before = bench::statusKiB("VmRSS:");
    {
        db::Recordset list(data->database);
        db::RecordsetModel model(list);
        openScreen(list, model, true);
        const long peak = bench::statusKiB("VmHWM:");
        std::printf("\nPeak resident memory, %d rows with passwords into the model: %.1f MiB (%.1f MiB above the "
                    "%.1f MiB resident before the open)%s\n",
                    rows, peak / 1024.0, (peak - before) / 1024.0, before / 1024.0,
                    peakReset ? "" : "; the peak could not be reset, so it may be older");
    }
}

// The table of one pair of Shown/Hidden benchmarks next to the raw scan; returns the line for
// the largest row count that ran (empty when none did).
std::string printModelTable(const RecordingReporter& results, const char* title, const std::string& prefix,
                            const std::string& lineName)
{
    std::string last;
    for (int n : {10'000, 100'000}) {
        const std::string args = "rows:" + std::to_string(n);
        const double raw = results.seconds("RawScan", args);
        const double shown = results.seconds(prefix + "Shown", args);
        const double hidden = results.seconds(prefix + "Hidden", args);
        if (shown < 0 && hidden < 0)
            continue;
        if (last.empty()) {
            std::printf("\n%s (open + one screen of %d rows; target: shown/raw <= 3 at 100,000 rows)\n", title,
                        kScreenRows);
            std::printf("%9s %12s %12s %12s %12s %12s\n", "rows", "raw ms", "shown ms", "hidden ms", "shown/raw",
                        "hidden/raw");
        }
        std::printf("%9d %12s %12s %12s %12s %12s\n", n, millis(raw, 3).c_str(), millis(shown, 3).c_str(),
                    millis(hidden, 3).c_str(), ratio(shown, raw).c_str(), ratio(hidden, raw).c_str());
        last =
            lineName + ": rows=" + std::to_string(n) + " shown=" + ratio(shown, raw) + " hidden=" + ratio(hidden, raw);
    }
    return last;
}

void printSummary(const RecordingReporter& results)
{
    std::printf("\nList load, tbJejaringSosial (wall time per open of the whole list)\n");
    std::printf("%9s %12s %12s %12s\n", "rows", "raw ms", "open ms", "open/raw");
    for (int n : kRowCounts) {
        const std::string args = "rows:" + std::to_string(n);
        const double raw = results.seconds("RawScan", args);
        const double open = results.seconds("RecordsetOpen", args);
        if (raw < 0 && open < 0)
            continue;
        std::printf("%9d %12s %12s %12s\n", n, millis(raw, 3).c_str(), millis(open, 3).c_str(),
                    ratio(open, raw).c_str());
    }
    const std::string model = printModelTable(results, "List model", "Model", "list model");
    const std::string loader = printModelTable(results, "Loader, social networks", "Loader", "loader");
    const double login = results.seconds("Login");
    const double verify = results.seconds("LoginVerifyHash");
    const double derive = results.seconds("LoginDeriveKey");
    if (login >= 0 || verify >= 0 || derive >= 0)
        std::printf("\nLogin (target <= 300 ms): %s ms; hash verify alone %s ms, record key alone %s ms "
                    "(Argon2id, opslimit %llu, memlimit %zu MiB)\n",
                    millis(login).c_str(), millis(verify).c_str(), millis(derive).c_str(),
                    crypto::currentCost().opslimit, crypto::currentCost().memlimit >> 20);
    if (results.seconds("ModelShown", "rows:100000") >= 0)
        printPeakMemory();
    for (const std::string& line : {model, loader})
        if (!line.empty())
            std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the model is a QObject
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
