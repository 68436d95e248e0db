#pragma once

#include "core/CategoryDescriptor.h"
#include "db/RecordId.h"
#include "health/BreachList.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace health {

// What may be wrong with one secret; a line holds any of them at once.
enum Problem : unsigned {
    Weak = 1,     // zxcvbn's score under 3
    Reused = 2,   // the same value in another record, of any category
    Old = 4,      // unchanged for more than the setting's days
    Breached = 8, // listed in the breach list
};

// One secret of the account: where it is kept and what is wrong with it.
struct HealthLine {
    core::DataCategory category = core::DataCategory::JejaringSosial;
    qint64 rowid = 0;
    db::RecordId id;      // the record's id (null for a row no write of the program made)
    QString name;         // the record's name as its category's list shows it
    const char* column{}; // the secret's column in the category's table; null for a field's
    QString field;        // the name of the record's own secret field it is; empty for a column's
    unsigned problems = 0;
    int strengthScore = 0;   // zxcvbn's 0 (guessed at once) to 4 (very unlikely guessed)
    double crackSeconds = 0; // zxcvbn's guess at an offline attack on a slow hash, 10^4 guesses/s
    int reusedWith = 0;      // how many other secrets hold the same value
    int reuseGroup = -1;     // the lines holding the same value share it (HealthReport::holders); -1 none
    int ageDays = -1;        // days since the record last changed; -1 when not known
    quint64 breachCount = 0; // how often the list saw it breached
    int score = 100;         // 100 healthy, lower worse: the report's order
};

struct HealthCounts {
    int weak = 0;
    int reused = 0;
    int old = 0;
    int breached = 0;
    int total = 0;
};

struct HealthOptions {
    int oldDays = 365;
    QString breachListPath;                           // none: the breach check is not made
    int threads = 0;                                  // 0: the machine's cores
    unsigned checks = Weak | Reused | Old | Breached; // the checks made; the others never flag
};

// The account's password health: every secret of every category (the web categories' passwords,
// the e-mail answers, the software serial keys: the descriptor's secret columns) and every
// record's own secret fields (db/ExtraScan.h), of any category, worst first.
// Reuse is found by keyed BLAKE2b digests of the clear values under a key made for one report and
// wiped with it, so no clear value is kept past its own checks and no digest outlives the report.
class HealthReport {
public:
    // Told how many secrets are checked of how many; false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Computes the report on `connection` (a connection of its own holding the record key, so this
    // may run on the worker). Nothing when the progress cancelled. Throws db::Error for a read
    // that fails; a breach list that cannot be read does not stop the rest (breachListRefusal).
    static std::optional<HealthReport> compute(const db::Database& connection, const HealthOptions& options,
                                               const Progress& progress = {});

    const std::vector<HealthLine>& lines() const { return lines_; }
    // The places in lines() of every line holding the same value as `line` (itself included), in
    // the report's order; none for a line whose value no other holds.
    std::vector<std::size_t> holders(const HealthLine& line) const;
    HealthCounts counts() const;
    // Whether the breach check was made: no list set, or the list refused, leave it out.
    bool breachChecked() const { return breachChecked_; }
    const std::optional<BreachListError>& breachListRefusal() const { return breachRefusal_; }

    // Lets go of every line (a lock, a log-out): the names are overwritten first.
    void drop();

private:
    std::vector<HealthLine> lines_;
    std::vector<std::vector<std::size_t>> reuseGroups_; // by HealthLine::reuseGroup
    bool breachChecked_ = false;
    std::optional<BreachListError> breachRefusal_;
};

// The score a line's problems give: 100 less 60 for a breached one, 40 for a weak one and 10 more
// for each step of zxcvbn's score under 2, 25 for a reused one and 10 for an old one (never
// under 0). A secret that can be guessed or is known already (60 at best) thus stands below
// every one that is only reused, even when it is old too (65).
int healthScore(const HealthLine& line);

// zxcvbn's time to crack in words: "kurang dari 1 detik" / "less than a second", "3 menit" /
// "3 minutes", ..., "berabad-abad" / "centuries".
QString crackTimeText(double seconds, int language);

} // namespace health
