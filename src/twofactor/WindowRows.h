#pragma once

namespace twofactor {

// The two-factor secrets' part in the lists of records: the "2FA" mark of a record that keeps
// one, and the current code its mark stands for (Quick Find's Ctrl+T).
void installWindowRows();

} // namespace twofactor
