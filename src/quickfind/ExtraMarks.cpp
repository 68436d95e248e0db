/*
 * Supplies the "extras" marks to the record lists. A list's counts are read once, up front, and
 * the returned function builds the text and tip for one row from them on request.
 */
#include "quickfind/ExtraMarks.h"

#include "core/Connections.h"
#include "core/Language.h"
#include "core/RecordMarks.h"
#include "db/RecordExtras.h"
#include "platform/PhraseNames.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace quickfind {
namespace {

// Indonesian has one form for every number; English a singular.
struct Counted {
    ui::Phrase many;
    ui::Phrase one;
};
constexpr Counted kFields{{"%1 isian", "%1 fields"}, {"1 isian", "1 field"}};
constexpr Counted kFiles{{"%1 berkas", "%1 files"}, {"1 berkas", "1 file"}};
constexpr ui::Phrase kTip{"Menyimpan data tambahan: %1", "Keeps more data: %1"};

QString counted(const Counted& words, int count)
{
    // The singular phrase has no %1, so a count of 1 must not reach arg().
    return count == 1 ? core::say(words.one) : core::say(words.many).arg(count);
}

core::ListMarks readMarks(const std::vector<core::MarkedRecord>& records)
{
    const std::map<db::RecordId, db::ExtraCounts> all = db::extraCounts(core::UserConnection());
    // Shared with the returned function, which is called after this one has ended. Slots follow
    // the order of `records`; one with a null or unmatched id keeps its default counts.
    auto kept = std::make_shared<std::vector<db::ExtraCounts>>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (const auto found = all.find(records[i].id); !records[i].id.isNull() && found != all.end())
            (*kept)[i] = found->second;
    return [kept](std::size_t index) {
        // A row beyond the records read gets an empty mark.
        if (index >= kept->size())
            return core::RecordMark{};
        const db::ExtraCounts& counts = (*kept)[index];
        QStringList words;
        if (counts.fields > 0)
            words << counted(kFields, counts.fields);
        if (counts.attachments > 0)
            words << counted(kFiles, counts.attachments);
        if (words.isEmpty())
            return core::RecordMark{};
        // With 3 fields and 1 attachment the English text is "3 fields, 1 file"; a zero count adds
        // no words.
        const QString text = words.join(QStringLiteral(", "));
        return core::RecordMark{text, core::say(kTip).arg(text)};
    };
}

} // namespace

void installExtraMarks()
{
    core::addRecordMarks({.name = "extras", .read = &readMarks});
}

} // namespace quickfind
