#pragma once

#include "core/MenuEntries.h"
#include "ui/Captions.h"

#include <QPointer>
#include <utility>
#include <vector>

class QAction;
class QWidget;

namespace common {

// The items a window drew for its entries. The window keeps them: it captions them with the
// language, and a second draw replaces them.
class MenuEntryItems {
public:
    // What a triggered item runs: its entry's command, guarded by the window.
    using Run = std::function<void(const core::MenuEntry& entry)>;

    // Draws the entries for `which` into the menus of `window` (found by their objectName) at
    // their places in `places` (core's table unless a test gives its own), each in the current
    // language, with its shortcut; the items drawn before go
    // first. A triggered item calls `run` with a copy of its entry, so resetting the list later
    // leaves the item working.
    void draw(QWidget* window, core::MenuWindow which, const Run& run, std::span<const core::MenuPlace> places = core::menuPlaces());
    // Every drawn item's caption in `language`.
    void caption(int language) const;
    // Whether `item` is an entry's that needs no session: the lock leaves it on.
    static bool staysOnWhileLocked(const QAction* item);

private:
    std::vector<std::pair<QPointer<QAction>, ui::Phrase>> items_;
};

} // namespace common
