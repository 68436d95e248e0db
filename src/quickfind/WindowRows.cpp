/*
 * Puts the search within reach of the program: it creates the session's index, installs the extra
 * marks and adds the menu entry whose action opens the search window over the main window.
 */
#include "quickfind/WindowRows.h"

#include "common/Guarded.h"
#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "quickfind/ExtraMarks.h"
#include "quickfind/FormCariCepat.h"
#include "quickfind/SessionIndex.h"

#include <QKeySequence>

namespace quickfind {

void installWindowRows()
{
    // Reaching the index here registers it as a session service; without that, no login or unlock
    // would start its reading.
    SessionIndex::install();
    installExtraMarks();
    core::addMenuEntry({.name = "menuCariCepat",
                        .caption = {"Cari Cepat...", "Quick Find..."},
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F),
                        .alsoInManage = true,
                        .everyWindowKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                        .onMain = [](core::MainWindowPort& main) { FormCariCepat::openOver(main.portWindow()); }});
}

} // namespace quickfind
