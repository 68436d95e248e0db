// bench_quickfind DATA_ROOT USER PASSWORD
//
// The search over every category as a person types into it: logs in as the program does, builds
// the search's index on a connection of its own, then asks it once per keystroke of a typed
// sequence of 200 (words growing and shrinking, words that match nothing, one-letter words).
// Prints "quickfind: records=N build_ms=B key_p50_ms=P key_p99_ms=Q peak_extra_mb=M", the memory
// being the process's peak over what it held once logged in.

#include "bench_login.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "quickfind/QuickFindIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
