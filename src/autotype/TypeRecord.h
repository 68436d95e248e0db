#pragma once
// Auto-type's roads through the windows. A record's entry (Quick Find's Ctrl+Shift+V, the manage
// window's menu, the editor's button) → typeRecord: the target is the window that had the focus
// before ktn (followFocusBefore), ktn's top-level windows minimised (a modal
// editor's event loop must go on, so none is hidden), AutoTypeRun's road (autotype/AutoTypeRun.h),
// and a refusal or a stop told in a box over the windows, shown again. The global shortcut →
// typeForFocusedWindow: the focused window's title matched against the records' sites
// (autotype/TitleMatch.h); none is said; one is typed at once, asked first the first time for
// that record (the ids asked are kept in the settings, core/AutoTypeSettings.h); several open
// the chooser (FormPilihKetikOtomatis). Both make the desktop's Typist for each run
// (typistForThisDesktop; a test sets its own with setTypistMaker).

#include "autotype/Typist.h"
#include "db/RecordId.h"

#include <functional>
#include <memory>

class QWidget;

namespace autotype {

class GlobalShortcut;

void typeRecord(QWidget* from, const db::RecordId& record);
// `shortcut` grabs Escape while the sequence is typed; none: Escape is not watched. (A record's
// entry grabs Escape over a connection of its own where the desktop allows it.)
void typeForFocusedWindow(GlobalShortcut* shortcut);

// From now on, the window that has the focus each time ktn's windows lose it is kept: a record's
// entry types into that window once ktn's windows are out of the way (where the desktop tells
// which window has the focus: X11; elsewhere into whichever window gets it).
void followFocusBefore();

// Why nothing can be typed on this desktop; empty when it can.
QString unavailableReason();

using TypistMaker = std::function<std::unique_ptr<Typist>(QString* why)>;
// Tests: the Typist every run gets from now on (the shared-state list forgets it).
void setTypistMaker(TypistMaker maker);

} // namespace autotype
