/*
 * Supplies the warning mark drawn beside a record, looking its problems up in SessionHealth each
 * time a line asks. Installing registers the reader and passes SessionHealth's change signal on to
 * the notice of the record lists.
 */
#include "health/HealthMarks.h"

#include "core/Language.h"
#include "core/RecordMarks.h"
#include "health/SessionHealth.h"

#include <QStringList>
#include <memory>

namespace health {
namespace {

constexpr ui::Phrase kProblemWords[] = {
    {"lemah", "weak"}, {"dipakai ulang", "reused"}, {"lama", "old"}, {"bocor", "breached"}};
// Runs parallel to kProblemWords: entry i here is the bit for word i there, so both need the same
// order and length.
constexpr unsigned kProblemBits[] = {Weak, Reused, Old, Breached};
constexpr ui::Phrase kProblemsTip{"Kesehatan password: %1", "Password health: %1"};

core::ListMarks readMarks(const std::vector<core::MarkedRecord>& records)
{
    // Asked when the line is drawn: the report may land, or go stale, after the list was read.
    auto list = std::make_shared<const std::vector<core::MarkedRecord>>(records);
    // The returned function outlives this call, so it shares ownership of the copied list; copies
    // of the function use the same one.
    return [list](std::size_t index) {
        if (index >= list->size())
            return core::RecordMark{};
        const core::MarkedRecord& record = (*list)[index];
        const unsigned problems = SessionHealth::instance().problemsOf(record.category, record.rowid);
        if (!problems)
            return core::RecordMark{};
        QStringList words;
        for (std::size_t i = 0; i < std::size(kProblemBits); ++i)
            if (problems & kProblemBits[i])
                words << core::say(kProblemWords[i]);
        // Words follow the table's order: Weak and Old together give "Password health: weak, old".
        return core::RecordMark{QStringLiteral("\u26A0"), // a warning sign
                                core::say(kProblemsTip).arg(words.join(QStringLiteral(", ")))};
    };
}

} // namespace

void installHealthMarks()
{
    // The static makes the connection once, however often this function is called; a second
    // connection would tell the lists twice for one change.
    [[maybe_unused]] static const bool told = [] {
        QObject::connect(&SessionHealth::instance(), &SessionHealth::changed, &core::RecordMarksNotice::instance(),
                         &core::RecordMarksNotice::tell);
        return true;
    }();
    core::addRecordMarks({.name = "health", .read = &readMarks, .wanted = [] { SessionHealth::instance().ensure(); }});
}

} // namespace health
