#pragma once
// The personal-data editors' definitions (rows, policy, look) and the agenda's code, apart from
// their windows: the editors are built from them, and a program without windows adds and edits
// records by the same rows.

#include "editors/base/EditorDefinition.h"

#include <QDateTime>
#include <QString>

namespace core {
class MainWindowPort;
}

namespace editors {

const EditorDefinition& identityEditor();
const EditorDefinition& addressBookEditor();
const EditorDefinition& birthdayEditor();
const EditorDefinition& agendaEditor();
// The software-registration editor's rows, policy and look.
const EditorDefinition& softwareRegistrationEditor();

// The agenda's rows the editor fills and asks about: its code (from the clock) and its name.
constexpr int kAgendaCodeRow = 0;
constexpr int kAgendaNameRow = 1;

// An agenda entry's code, made from the clock: the seconds, "AG", the hour, twice the day of the
// month, "-" and four times the seconds, each in plain decimal. It is not unique: the same
// second, hour and day of any month give the same code, and so can other moments.
QString agendaCode(const QDateTime& moment);

// What the agenda editor writes into the activity history (and the command line's save of an
// agenda).
enum class AgendaEvent { Save, Reset, Verify };

// Appends the event's entry, in the logging language, when activity recording is on, and then
// shows its text in the main window's status line (none: `mainWindow` null). Throws db::Error
// when the entry cannot be written; the status line is then left as it was.
void appendAgendaEntry(AgendaEvent event, core::MainWindowPort* mainWindow);

} // namespace editors
