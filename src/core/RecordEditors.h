#pragma once

#include "core/DataCategory.h"
#include "ui/Captions.h"

#include <functional>

class QDialog;
class QWidget;

namespace core {

// What the new-record command needs of a category: the editor's title, its banner picture
// (a file under the program folder's image/, or none: the editor keeps its own) and the
// history texts of the command.
struct NewRecordInfo {
    DataCategory category;
    ui::Phrase title;
    ui::Phrase banner; // relative to the program folder; null texts: no banner
    ui::Phrase history;
};
const NewRecordInfo& newRecordInfo(DataCategory category);

// Makes the record editor of a category, in insert mode, owned by `owner`; its banner is its
// child button "Command1". The editors' subsystem installs its maker; while none is installed
// (or it makes none for a category), the main window opens a stand-in.
using RecordEditorMaker = std::function<QDialog*(DataCategory, QWidget* owner)>;
RecordEditorMaker& recordEditorMaker();

} // namespace core
