/*
 * Reads the secrets out of the database into two parallel vectors, the lines to show and the clear
 * values waiting for their checks, then judges them on several threads and ranks the result. Entry
 * i of one vector belongs to entry i of the other from the first push until the values are cleared
 * just before the sort; nothing may reorder or drop entries in between. Database reading stays on
 * the calling thread, and the helpers share out only the checks. Reuse is settled after they have
 * finished, because it needs every digest. The last part answers questions about a finished report
 * and puts crack times in words.
 */
#include "health/HealthReport.h"

#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/ExtraScan.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/RowScan.h"
#include "guard/PasswordStrength.h"
#include "platform/SystemInfo.h"

#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <sodium.h>
#include <thread>

namespace health {
namespace {
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Whole days from `thenMs` to `nowMs`: none for a time ahead of the clock, and as many as an int
// holds for one so far back (a copy's wrong clock an earlier release took in) that the difference
// would not fit.
int daysSince(qint64 thenMs, qint64 nowMs)
{
    qint64 elapsed = 0;
    if (thenMs >= nowMs)
        return 0;
    if (__builtin_sub_overflow(nowMs, thenMs, &elapsed))
        return std::numeric_limits<int>::max();
    // Part days are dropped: 36 hours count as 1 day.
    return int(std::min<qint64>(elapsed / kDayMs, std::numeric_limits<int>::max()));
}
// zxcvbn's own score bands, in guesses: under 10^3, 10^6, 10^8 and 10^10.
constexpr double kScoreBelow[] = {3, 6, 8, 10};
// The guess rate zxcvbn shows by default: an offline attack on a slow hash.
constexpr double kGuessesPerSecond = 1e4;
// Secrets claimed by a thread at a time; it also sets how often the calling thread tells progress
// and how soon a cancel is noticed.
constexpr int kChunk = 64;

using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

// A secret waiting for its checks; the clear value goes as soon as they are made.
struct Pending {
    QString value;
    Digest digest{};
};
} // namespace

// Deductions add up and the result stops at 0. A weak secret loses 40 at strength 2, 50 at
// strength 1 and 60 at strength 0, so one of strength 1 that is also reused ends at 100 - 50 - 25
// = 25. The problem bits must be final before this is called.
int healthScore(const HealthLine& line)
{
    int score = 100;
    if (line.problems & Breached)
        score -= 60;
    if (line.problems & Weak)
        score -= 40 + 10 * std::max(0, 2 - line.strengthScore);
    if (line.problems & Reused)
        score -= 25;
    if (line.problems & Old)
        score -= 10;
    return std::max(score, 0);
}

// Returns no report when `progress` answers false, and the clear values and names gathered so far
// are wiped first. `progress` is called on the calling thread alone, so it need not be
// thread-safe.
std::optional<HealthReport> HealthReport::compute(const db::Database& connection, const HealthOptions& options,
                                                  const Progress& progress)
{
    HealthReport report;
    std::vector<Pending> pending;
    const qint64 nowMs = platform::Clock::now().toMSecsSinceEpoch();
    for (const core::CategoryDescriptor& d : core::kCategories) {
        // The sort key takes column 0, which names the record; secret s is therefore read from
        // column s + 1 below.
        QStringList columns{QString::fromLatin1(d.sortKey)};
        std::vector<const char*> secrets;
        for (const core::TableColumn& c : d.columns)
            if (c.kind == core::ColumnKind::Secret) {
                columns << QString::fromLatin1(c.column);
                secrets.push_back(c.column);
            }
        if (secrets.empty())
            continue;
        const QString table = QString::fromLatin1(d.table);
        db::Recordset rows(connection);
        rows.open(db::Query::all(table).selecting(columns));
        std::vector<qint64> rowids;
        rowids.reserve(std::size_t(rows.recordCount()));
        for (int r = 0; r < rows.recordCount(); ++r)
            rowids.push_back(rows.rowidAt(r));
        const std::vector<std::optional<db::RecordFacts>> facts = db::recordFacts(connection, table, rowids);
        for (int r = 0; r < rows.recordCount(); ++r) {
            for (std::size_t s = 0; s < secrets.size(); ++s) {
                QString value = rows.valueAt(r, int(s) + 1);
                // An empty secret has nothing to judge; one that does not open is not this report's.
                if (value.isEmpty())
                    continue;
                HealthLine line;
                line.category = d.category;
                line.rowid = rowids[std::size_t(r)];
                line.name = rows.valueAt(r, 0);
                line.column = secrets[s];
                // A record without facts keeps the line's default id and age.
                if (const auto& f = facts[std::size_t(r)]) {
                    line.id = f->id;
                    line.ageDays = daysSince(f->changedMs, nowMs);
                }
                // Both pushes belong together: the checks find a value's line by its index alone.
                report.lines_.push_back(std::move(line));
                pending.push_back({std::move(value), {}});
            }
        }
        rows.close();
    }
    // The records' secret fields, checked as their secret columns are; the records are named as
    // their lists name them, read once a category.
    std::map<const core::CategoryDescriptor*, std::vector<std::size_t>> fieldLines;
    db::scanCustomFields(connection, {}, db::FieldValues::SecretOnes, [&](db::FieldSeen& field) {
        const core::CategoryDescriptor* d = core::descriptorOfTable(field.table);
        if (!d || field.value.isEmpty())
            return;
        HealthLine line;
        line.category = d->category;
        line.rowid = field.rowid;
        line.id = field.id;
        line.field = field.name;
        line.ageDays = daysSince(field.changedMs, nowMs);
        // The index is noted before the push, so it is the place the line is about to take. The
        // name is filled in afterwards, one query a category instead of one a field.
        fieldLines[d].push_back(report.lines_.size());
        report.lines_.push_back(std::move(line));
        // Moves the text out of the scan's field instead of sharing it, so the waiting entry is
        // the one left to wipe.
        pending.push_back({std::exchange(field.value, QString()), {}});
    });
    for (const auto& [d, at] : fieldLines) {
        std::vector<qint64> rowids;
        for (const std::size_t i : at)
            rowids.push_back(report.lines_[i].rowid);
        // A record with two secret fields appears twice in `rowids`. The loop below counts on one
        // answer for each rowid asked for, in the same order.
        std::vector<QStringList> names =
            db::rowsById(connection, QString::fromLatin1(d->table), {QString::fromLatin1(d->sortKey)}, rowids);
        for (std::size_t k = 0; k < at.size(); ++k)
            report.lines_[at[k]].name = names[k].value(0);
    }

    std::optional<BreachList> breachList;
    if ((options.checks & Breached) && !options.breachListPath.isEmpty()) {
        try {
            breachList.emplace(options.breachListPath);
        } catch (const BreachListError& error) {
            // A list that does not open does not end the compute: the refusal is kept for the
            // report and the other checks go on.
            report.breachRefusal_ = error;
        }
    }

    // zxcvbn over every secret is most of the cost: the secrets are shared out among threads
    // in small chunks, the calling thread taking its share and telling the progress.
    Digest key{};
    // A fresh random key for each run: equal values give equal digests within this run, and the
    // digests mean nothing outside it.
    crypto_generichash_keygen(key.data());
    const std::size_t total = pending.size();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::optional<BreachListError> breachFailure;
    std::atomic<bool> breachFailed{false};
    const auto work = [&]() -> bool {
        // The atomic add hands each chunk to one thread, so the threads write to different lines
        // and values without a lock. The counter may run past `total`; a claim that starts there
        // ends the thread's loop.
        const std::size_t first = next.fetch_add(kChunk);
        if (first >= total || stop.load())
            return false;
        const std::size_t last = std::min(total, first + kChunk);
        for (std::size_t i = first; i < last; ++i) {
            HealthLine& line = report.lines_[i];
            Pending& p = pending[i];
            if (options.checks & Weak) {
                const double bits = guard::estimatedBits(p.value);
                const double log10Guesses = bits * std::log10(2.0);
                // The score is the index of the first band above the guesses. 20 bits are about
                // 10^6.02 guesses, which passes 3 and 6 but not 8: score 2, so weak. 30 bits are
                // about 10^9.03: score 3, not weak.
                line.strengthScore = int(std::find_if(std::begin(kScoreBelow), std::end(kScoreBelow),
                                                      [&](double below) { return log10Guesses < below; }) -
                                         std::begin(kScoreBelow));
                line.crackSeconds = std::pow(2.0, bits) / kGuessesPerSecond;
                if (line.strengthScore < 3)
                    line.problems |= Weak;
            } else {
                // With the strength check off the line gets the top score, so it does not look
                // like a secret of strength 0.
                line.strengthScore = 4;
            }
            // Strictly more than the limit: with 365 days set, a secret of 365 days is not old yet
            // and one of 366 is.
            if ((options.checks & Old) && line.ageDays > options.oldDays)
                line.problems |= Old;
            QByteArray utf8 = (options.checks & Reused) ? p.value.toUtf8() : QByteArray();
            if (options.checks & Reused)
                crypto_generichash(p.digest.data(), p.digest.size(),
                                   reinterpret_cast<const unsigned char*>(utf8.constData()), std::size_t(utf8.size()),
                                   key.data(), key.size());
            // One BreachList serves all the threads, so its count has to stand concurrent calls.
            // After a failure the flag has the threads skip further lookups.
            if (breachList && !breachFailed.load()) {
                try {
                    const QByteArray sha1 = BreachList::sha1Of(p.value);
                    if (const std::optional<quint64> count = breachList->count(sha1)) {
                        line.problems |= Breached;
                        line.breachCount = *count;
                    }
                } catch (const BreachListError& error) {
                    // Only the thread that turns the flag on writes the error, so two failures at
                    // once do not both assign it. It is read after the helpers have been waited
                    // for.
                    if (!breachFailed.exchange(true))
                        breachFailure = error;
                }
            }
            sodium_memzero(utf8.data(), std::size_t(utf8.size()));
            // The clear value ends here; what follows works from the digests.
            crypto::wipe(p.value);
        }
        // Counted once the chunk is finished, so progress shows secrets checked rather than
        // claimed.
        done.fetch_add(last - first);
        return true;
    };
    int threads = options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 64);
    // The helpers run on Qt's shared pool, as the search's index build does: a pool busy with
    // other work runs a helper that has not started yet on the thread that waits for it.
    std::vector<QFuture<void>> helpers;
    // Starts no more helpers than there are chunks beyond the first, which the calling thread can
    // take. With 200 secrets and 8 threads, t = 1, 2 and 3 pass (200 > 192) and t = 4 does not
    // (200 > 256), so 3 helpers share 4 chunks with the caller.
    for (int t = 1; t < threads && total > std::size_t(kChunk) * std::size_t(t); ++t)
        helpers.push_back(QtConcurrent::run([&] {
            // The secrets a helper went through do not stay on its stack, which the pool keeps
            // for the next task.
            crypto::runThenWipeStack([&] {
                while (work()) {
                }
            });
        }));
    bool cancelled = false;
    // Cancelling stops new chunks from being taken; a chunk under way is finished first.
    while (work())
        if (progress && !cancelled && !progress(qint64(done.load()), qint64(total))) {
            cancelled = true;
            stop = true;
        }
    // The helpers hold references to this function's locals, so it must not return, wipe the key
    // or read the results before they are done.
    for (QFuture<void>& helper : helpers)
        helper.waitForFinished();
    sodium_memzero(key.data(), key.size());
    // The closing call reports the full count, as the caller may have run out of chunks while
    // helpers still worked. A false answer here still cancels.
    if (!cancelled && progress && !progress(qint64(total), qint64(total)))
        cancelled = true;
    if (cancelled) {
        // Chunks that were not reached still hold clear values, so all of them are wiped.
        for (Pending& p : pending)
            crypto::wipe(p.value);
        report.drop();
        return std::nullopt;
    }
    if (breachFailed)
        report.breachRefusal_ = breachFailure;
    report.breachChecked_ = breachList.has_value() && !breachFailed;
    // A list that failed midway has judged some secrets and not others. Its findings are taken
    // back so that the report does not pass for a full breach check; this has to happen before the
    // scores are worked out.
    if (!report.breachChecked_)
        for (HealthLine& line : report.lines_) {
            line.problems &= ~unsigned(Breached);
            line.breachCount = 0;
        }

    // Each value held more than once gets a group of its own, numbered as first met.
    QHash<QByteArray, int> holders;
    const auto digestOf = [&pending](std::size_t i) {
        return QByteArray(reinterpret_cast<const char*>(pending[i].digest.data()), qsizetype(pending[i].digest.size()));
    };
    // The first pass counts the holders of each digest, and the second can then tell even the
    // first holder that it is not alone. For values A, B, A, C, B, A becomes group 0 and B group
    // 1, each with a reusedWith of 1, and C gets no group.
    for (std::size_t i = 0; i < total; ++i)
        ++holders[digestOf(i)];
    QHash<QByteArray, int> groups;
    for (std::size_t i = 0; i < total; ++i) {
        const QByteArray digest = digestOf(i);
        const int same = holders.value(digest);
        HealthLine& line = report.lines_[i];
        // Without the reuse check no digest was computed and they are all alike, so the option has
        // to be asked again before they are compared.
        line.reusedWith = (options.checks & Reused) ? same - 1 : 0;
        if (same > 1 && (options.checks & Reused)) {
            line.problems |= Reused;
            auto group = groups.constFind(digest);
            if (group == groups.constEnd())
                group = groups.insert(digest, int(groups.size()));
            line.reuseGroup = group.value();
        }
        // Reuse is the last problem to be set, so the score can be taken now.
        line.score = healthScore(line);
    }
    pending.clear();

    // The worst score comes first. Being stable, the sort keeps secrets of one record with equal
    // scores in the order they were gathered, columns before custom fields.
    std::stable_sort(report.lines_.begin(), report.lines_.end(), [](const HealthLine& a, const HealthLine& b) {
        if (a.score != b.score)
            return a.score < b.score;
        if (a.category != b.category)
            return a.category < b.category;
        return a.rowid < b.rowid;
    });
    // The groups hold places in lines_, so they are built after the sort. Each group then lists
    // its lines worst first, and any later reordering of lines_ would make these places wrong.
    report.reuseGroups_.resize(std::size_t(groups.size()));
    for (std::size_t i = 0; i < total; ++i)
        if (const int group = report.lines_[i].reuseGroup; group >= 0)
            report.reuseGroups_[std::size_t(group)].push_back(i);
    return report;
}

// The places returned include the line's own. A line outside any group gets an empty answer, as
// does one whose group number no longer fits, for instance after drop().
std::vector<std::size_t> HealthReport::holders(const HealthLine& line) const
{
    if (line.reuseGroup < 0 || std::size_t(line.reuseGroup) >= reuseGroups_.size())
        return {};
    return reuseGroups_[std::size_t(line.reuseGroup)];
}

// A line with several problems is counted under each of them, so the four counts can add up to
// more than the total.
HealthCounts HealthReport::counts() const
{
    HealthCounts counts;
    counts.total = int(lines_.size());
    for (const HealthLine& line : lines_) {
        counts.weak += (line.problems & Weak) ? 1 : 0;
        counts.reused += (line.problems & Reused) ? 1 : 0;
        counts.old += (line.problems & Old) ? 1 : 0;
        counts.breached += (line.problems & Breached) ? 1 : 0;
    }
    return counts;
}

// Names and field names are wiped while the lines still hold them; clearing first would free the
// strings with their text in them.
void HealthReport::drop()
{
    for (HealthLine& line : lines_) {
        crypto::wipe(line.name);
        crypto::wipe(line.field);
    }
    lines_.clear();
    lines_.shrink_to_fit();
    reuseGroups_.clear();
    reuseGroups_.shrink_to_fit();
    breachChecked_ = false;
    breachRefusal_.reset();
}

// Uses the largest unit that fits and rounds down: 90 seconds read "1 minute", and 360 days read
// "12 months" because a year here is 365 days and a month 30. From 100 centuries up no number is
// given.
QString crackTimeText(double seconds, int language)
{
    // Indonesian has one form for every number; English a singular.
    struct Unit {
        double seconds;
        ui::Phrase many;
        const char* one;
    };
    // Ordered from largest to smallest, since the loop takes the first unit that fits and the
    // cut-off above the loop reads entry 0 as the century.
    static constexpr Unit kUnits[] = {
        {60.0 * 60 * 24 * 365 * 100, {"%1 abad", "%1 centuries"}, "1 century"},
        {60.0 * 60 * 24 * 365, {"%1 tahun", "%1 years"}, "1 year"},
        {60.0 * 60 * 24 * 30, {"%1 bulan", "%1 months"}, "1 month"},
        {60.0 * 60 * 24, {"%1 hari", "%1 days"}, "1 day"},
        {60.0 * 60, {"%1 jam", "%1 hours"}, "1 hour"},
        {60.0, {"%1 menit", "%1 minutes"}, "1 minute"},
        {1.0, {"%1 detik", "%1 seconds"}, "1 second"},
    };
    constexpr ui::Phrase kInstant = {"kurang dari 1 detik", "less than a second"};
    constexpr ui::Phrase kCenturies = {"berabad-abad", "centuries"};
    if (seconds >= kUnits[0].seconds * 100)
        return kCenturies.in(language);
    for (const Unit& unit : kUnits)
        if (seconds >= unit.seconds) {
            const qint64 count = qint64(std::floor(seconds / unit.seconds));
            if (count == 1 && language == 1)
                return QString::fromLatin1(unit.one);
            return unit.many.in(language).arg(count);
        }
    return kInstant.in(language);
}

} // namespace health
