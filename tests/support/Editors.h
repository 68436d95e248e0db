#pragma once

// The record editor of any category the editor libraries have, as their makers make it.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/Recordset.h"
#include "editors/accounts/AccountEditors.h"
#include "editors/personal/PersonalEditors.h"

#include <memory>

namespace testsupport {

inline editors::RecordEditor* makeEditor(core::DataCategory category, QWidget* owner)
{
    if (editors::RecordEditor* made = editors::makeEditor(category, owner))
        return made;
    return editors::personal::makeEditor(category, owner);
}

// The rows of the window hooks that make each category's editor, as the program installs them.
inline void installEditorRows()
{
    editors::installWindowRows();
    editors::personal::installWindowRows();
}

// A save that asks nothing, tells nothing, keeps its inputs and leaves the editor open.
inline void quietSaves()
{
    core::MainSettings& s = core::MainSettings::instance();
    for (core::Setting setting :
         {core::Setting::cekPesanKonfirmasi, core::Setting::cekAutoRefresh, core::Setting::cekTampilkanPesanSimpan,
          core::Setting::cekKosongkanInput, core::Setting::CekTutupForm})
        s.setValue(setting, 0);
}

// The category's editor in update mode on the stored record at `rowid`, as the manage window
// opens it.
inline std::unique_ptr<editors::RecordEditor> editorOn(core::DataCategory category, qint64 rowid)
{
    db::Recordset source(core::UserConnection());
    source.open(editors::RecordEditor::fullQuery(category));
    source.move(source.rowOfRowid(rowid));
    std::unique_ptr<editors::RecordEditor> editor(makeEditor(category, nullptr));
    editor->editRecord(source, {});
    return editor;
}

} // namespace testsupport
