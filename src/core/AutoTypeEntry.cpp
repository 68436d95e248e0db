/*
 * Keeps one set of auto-type hooks for the whole program, which setting or forgetting replaces as
 * a whole. A refusal looks at the category first and asks the desktop's hook second.
 */
#include "core/AutoTypeEntry.h"

#include "core/CategoryDescriptor.h"
#include "core/Language.h"

namespace core {
namespace {

AutoTypeEntry& entry()
{
    static AutoTypeEntry kept;
    return kept;
}

constexpr platform::Phrase kNoSecret{"Catatan kategori ini tidak menyimpan password untuk diketik.",
                                     "Records of this category keep no password to type."};

} // namespace

bool keepsTypedSecret(DataCategory category)
{
    return firstSecretColumn(descriptor(category)) != nullptr;
}

QString autoTypeRefusal(DataCategory category)
{
    if (!keepsTypedSecret(category))
        return say(kNoSecret);
    // With the hook unset this is empty too, so an empty answer alone does not mean that auto-type
    // is there.
    return entry().unavailable ? entry().unavailable() : QString();
}

const AutoTypeEntry& autoTypeEntry()
{
    return entry();
}

void setAutoTypeEntry(AutoTypeEntry made)
{
    entry() = std::move(made);
}

bool anyAutoTypeEntry()
{
    return entry().isSet();
}

void forgetAutoTypeEntry()
{
    entry() = {};
}

} // namespace core
