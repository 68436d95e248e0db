/*
 * Keeps the list of mark providers, in the order they were added, and the notice object through
 * which they report changes. A window takes a copy of the list and asks each provider itself,
 * while a record's code is fetched here from the list directly.
 */
#include "core/RecordMarks.h"

#include <algorithm>
#include <cstring>

namespace core {
namespace {

std::vector<RecordMarkProvider>& providers()
{
    static std::vector<RecordMarkProvider> list;
    return list;
}

} // namespace

void addRecordMarks(RecordMarkProvider provider)
{
    std::vector<RecordMarkProvider>& list = providers();
    const auto same = std::find_if(list.begin(), list.end(), [&provider](const RecordMarkProvider& p) {
        return std::strcmp(p.name, provider.name) == 0;
    });
    if (same != list.end())
        *same = std::move(provider);
    else
        list.push_back(std::move(provider));
}

// A copy, so a caller going through it is not disturbed when a provider is added or the list is
// emptied.
std::vector<RecordMarkProvider> recordMarkProviders()
{
    return providers();
}

RecordCode recordCode(const db::RecordId& recordId)
{
    // The first provider that has a `code` function decides alone: even when it answers
    // State::None, later ones are not asked.
    for (const RecordMarkProvider& p : providers())
        if (p.code)
            return p.code(recordId);
    return {};
}

bool anyRecordMarks()
{
    return !providers().empty();
}

void forgetRecordMarks()
{
    providers().clear();
}

RecordMarksNotice& RecordMarksNotice::instance()
{
    static RecordMarksNotice notice;
    return notice;
}

} // namespace core
