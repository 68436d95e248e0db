#pragma once

#include "core/AccountEntry.h"

#include <QString>
#include <optional>

namespace account_export {

using AccountView = core::AccountView;
using AccountReader = core::AccountReader;

// The sixteen "label : value" lines of the account being created, joined by CR LF, with no line
// break after the last one. Line breaks inside the address become CR LF as well.
QString NewAccountSummary(const AccountView& account);

// The last tick of the typing: the one that ends it.
constexpr int kLastTick = 100;

// What the summary box shows at a tick of the typing (1..kLastTick): the summary up to the
// element that tick adds, or nothing when the tick leaves the box as it is.
std::optional<QString> summaryAtTick(const AccountView& account, int tick);

} // namespace account_export
