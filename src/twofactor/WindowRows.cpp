/*
 * Registers a mark source that looks up once which records keep a two-factor secret, then answers
 * each row from that snapshot.
 */
#include "twofactor/WindowRows.h"

#include "core/Connections.h"
#include "core/Language.h"
#include "core/RecordMarks.h"
#include "db/TwoFactor.h"
#include "twofactor/OtpAuth.h"

#include <algorithm>
#include <memory>

namespace twofactor {
namespace {

constexpr ui::Phrase kTwoFactorTip{"Menyimpan rahasia 2FA (Ctrl+T menyalin kodenya)",
                                   "Keeps a 2FA secret (Ctrl+T copies its code)"};

core::ListMarks readMarks(const std::vector<core::MarkedRecord>& records)
{
    // Fetched once for the whole list; the binary search below needs these ids in ascending order.
    const std::vector<db::RecordId> withCodes = db::recordIdsWithTwoFactor(core::UserConnection());
    // Copies of the returned function share these flags, which follow the order of `records`.
    auto kept = std::make_shared<std::vector<bool>>(records.size(), false);
    for (std::size_t i = 0; i < records.size(); ++i)
        (*kept)[i] = !records[i].id.isNull() && std::binary_search(withCodes.begin(), withCodes.end(), records[i].id);
    return [kept](std::size_t index) {
        // The size test comes first: with 3 records, index 3 gets an empty mark without touching
        // the flags.
        if (index >= kept->size() || !(*kept)[index])
            return core::RecordMark{};
        return core::RecordMark{QStringLiteral("2FA"), core::say(kTwoFactorTip)};
    };
}

} // namespace

void installWindowRows()
{
    core::addRecordMarks({.name = "twoFactor", .read = &readMarks, .code = &currentCode});
}

} // namespace twofactor
