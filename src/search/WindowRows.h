#pragma once

namespace search {

// The sort and search dialogs as the manage window's Sort and Search open them.
void installWindowRows();

} // namespace search
