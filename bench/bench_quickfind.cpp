// bench_quickfind DATA_ROOT USER PASSWORD
//
// The search over every category as a person types into it: logs in as the program does, builds
// the search's index on a connection of its own, then asks it once per keystroke of a typed
// sequence of 200 (words growing and shrinking, words that match nothing, one-letter words).
// Prints "quickfind: records=N build_ms=B key_p50_ms=P key_p99_ms=Q peak_extra_mb=M", the memory
// being the process's peak over what it held once logged in.
// Then, as the Quick Find window asks the session's index, a keystroke right after a record is
// saved into the social-network category (fill it with 300,000 records to see a large one):
// "after save: records=N key_ms=K fresh_ms=F", F the time from the save until the index's answer
// holds the saved record; then the same for a save that gives the record a field of its own,
// which has every category read again: "after a field's save: ...".
// With KTN_BENCH_EXTRAS=N in the environment, the first N records of every category are first
// given fields and a file of their own (two clear fields, a secret one, a file's name), in place
// of any they had, so the index is built and asked with them.

#include "bench_login.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "db/RecordExtras.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "db/RowScan.h"
#include "quickfind/QuickFindIndex.h"
#include "quickfind/SessionIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr char kProgram[] = "bench_quickfind";
constexpr int kKeystrokes = 200;

// The text in the box after each keystroke: each phrase typed letter by letter, then some of it
// taken back, and the next one typed after what is left, over and over until there are enough.
std::vector<QString> typedSequence()
{
    static const char* const phrases[] = {
        "siti",   "facebook budi", "zqxj", "a",      "jl melati",  "gmail", "e",    "kantor 12",
        "wxyzzy", "photoshop",     "b",    "rahayu", "ftp kampus", "x",     "2024", "dewi forum",
    };
    std::vector<QString> sequence;
    QString box;
    for (std::size_t p = 0; sequence.size() < std::size_t(kKeystrokes); ++p) {
        const QString phrase = QString::fromLatin1(phrases[p % std::size(phrases)]);
        box = box.isEmpty() ? QString() : box + QLatin1Char(' ');
        for (const QChar c : phrase) {
            box += c;
            sequence.push_back(box);
        }
        // Backspace over half of what was typed.
        for (qsizetype keep = box.size() - phrase.size() / 2 - 1; box.size() > keep && box.size() > 0;) {
            box.chop(1);
            sequence.push_back(box);
        }
        if (p % 3 == 2)
            box.clear();
    }
    sequence.resize(kKeystrokes);
    return sequence;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

// Waits, as the window's thread does, until the session's index says it has read what it was
// reading; false when nothing is read within a minute.
bool waitForTheIndex()
{
    quickfind::SessionIndex& session = quickfind::SessionIndex::instance();
    QElapsedTimer waited;
    waited.start();
    while (session.isReading() || !session.isReady()) {
        if (waited.elapsed() > 60000)
            return false;
        QEventLoop loop;
        QObject::connect(&session, &quickfind::SessionIndex::ready, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The first `count` records of every category given fields and a file of their own, in one
// transaction.
void giveExtras(int count)
{
    const db::Database& connection = core::UserConnection();
    db::RecordStore store(connection);
    db::Database::Transaction transaction(
        connection, {db::customFieldTable(), db::attachmentTable(), QStringLiteral("tbFaktaData")});
    for (const core::CategoryDescriptor& category : core::kCategories) {
        const QString table = QLatin1String(category.table);
        std::vector<qint64> rowids;
        db::scanRows(connection, table, {QLatin1String(category.sortKey)},
                     [&](qint64 rowid, std::span<const QByteArrayView>) {
                         if (rowids.size() < std::size_t(count))
                             rowids.push_back(rowid);
                     });
        for (const qint64 rowid : rowids) {
            const db::RecordId id = store.idOf(table, rowid);
            const QString n = QString::number(rowid);
            db::writeCustomFields(connection, id,
                                  {{QStringLiteral("Nomor Nasabah"), QStringLiteral("0099-") + n, false, {}},
                                   {QStringLiteral("Kantor Cabang"), QStringLiteral("Cabang Melati ") + n, false, {}},
                                   {QStringLiteral("PIN"), QStringLiteral("pin-") + n, true, {}}});
            db::writeAttachments(connection, id, {{0, QStringLiteral("scan-ktp-%1.pdf").arg(n), 3, 0, "abc"}});
        }
    }
    transaction.commit();
}

// The keystroke after a save: the session's index read whole, one record saved into the category
// as an editor saves it (with a field of its own, as `withField` says), then the next query timed,
// and the time until its answer holds the record.
void keystrokeAfterSave(bool withField)
{
    const core::DataCategory category = core::DataCategory::JejaringSosial;
    const QString table = QLatin1String(core::descriptor(category).table);
    qsizetype records = 0;
    db::scanRows(core::UserConnection(), table, {QStringLiteral("Nama_Jejaring")},
                 [&records](qint64, std::span<const QByteArrayView>) { ++records; });
    quickfind::SessionIndex& session = quickfind::SessionIndex::instance();
    session.start();
    if (!waitForTheIndex())
        throw db::Error(QStringLiteral("The session's index was not read within a minute."));
    // A name no record of an earlier run holds.
    const QString typed = QStringLiteral("zqxj%1").arg(QDateTime::currentMSecsSinceEpoch());
    session.find(typed);

    db::Recordset saved(core::UserConnection());
    saved.open(db::Query::all(table).where(QStringLiteral("rowid < 0")));
    QStringList values(saved.fieldCount());
    values[saved.fieldIndex(QStringLiteral("Nama_Jejaring"))] = typed;
    QElapsedTimer sinceSave;
    if (withField) {
        // The editor's save: the record and its fields in one transaction.
        db::Database::Transaction transaction(core::UserConnection(), {table, db::customFieldTable()});
        saved.addNew(values);
        db::writeCustomFields(core::UserConnection(),
                              db::RecordStore(core::UserConnection()).idOf(table, saved.rowidAt(0)),
                              {{QStringLiteral("Catatan"), QStringLiteral("baru"), false, {}}});
        transaction.commit();
    } else {
        saved.addNew(values);
    }
    sinceSave.start();

    QElapsedTimer clock;
    clock.start();
    std::optional<quickfind::Results> answer = session.find(typed);
    const double keyMs = double(clock.nsecsElapsed()) / 1e6;
    // Until the answer holds the record saved, as the window's results follow the index.
    while (!answer || answer->hits.empty()) {
        if (sinceSave.elapsed() > 60000)
            throw db::Error(QStringLiteral("The record saved was not found within a minute."));
        QEventLoop loop;
        QObject::connect(&session, &quickfind::SessionIndex::ready, &loop, &QEventLoop::quit);
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        answer = session.find(typed);
    }
    const double freshMs = double(sinceSave.nsecsElapsed()) / 1e6;
    // The record goes again, so each run times the same category.
    saved.deleteCurrent();
    std::printf("%s: records=%lld key_ms=%.2f fresh_ms=%.1f\n", withField ? "after a field's save" : "after save",
                static_cast<long long>(records), keyMs, freshMs);
    session.drop();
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

        if (const int extras = qEnvironmentVariableIntValue("KTN_BENCH_EXTRAS"); extras > 0)
            giveExtras(extras);

        // The peak from here on.
        const bool peakReset = bench::resetPeakMemory();
        const long before = bench::statusKiB("VmRSS:");

        db::Database own;
        core::ReopenUserConnection(own);
        quickfind::QuickFindIndex index(own);
        QElapsedTimer clock;
        clock.start();
        index.build();
        const double buildMs = double(clock.nsecsElapsed()) / 1e6;

        std::vector<double> keys;
        qsizetype found = 0;
        const std::vector<QString> typed = typedSequence();
        for (const QString& text : typed) {
            clock.restart();
            const quickfind::Results results = index.find(text);
            keys.push_back(double(clock.nsecsElapsed()) / 1e6);
            found += qsizetype(results.hits.size()) + results.more;
        }
        const long peak = bench::statusKiB("VmHWM:");
        std::printf("quickfind: records=%lld build_ms=%.0f key_p50_ms=%.2f key_p99_ms=%.2f peak_extra_mb=%.0f%s\n",
                    static_cast<long long>(index.recordCount()), buildMs, percentile(keys, 0.5), percentile(keys, 0.99),
                    double(peak - before) / 1024.0,
                    peakReset ? "" : " (the peak could not be reset, so it may be older)");
        // The slowest keystrokes, to tell what costs most.
        std::vector<std::size_t> slowest(keys.size());
        std::iota(slowest.begin(), slowest.end(), std::size_t(0));
        std::sort(slowest.begin(), slowest.end(), [&](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
        for (std::size_t i = 0; i < 5; ++i)
            std::fprintf(stderr, "%s: \"%s\" took %.2f ms\n", kProgram, qPrintable(typed[slowest[i]]),
                         keys[slowest[i]]);
        std::fprintf(stderr, "%s: %lld matches over %d keystrokes; the index holds %.0f MB\n", kProgram,
                     static_cast<long long>(found), kKeystrokes, double(index.heldBytes()) / 1048576.0);
        index.clear();
        keystrokeAfterSave(false);
        keystrokeAfterSave(true);
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
