#pragma once

// An editor that takes the record it is given, as the manage window's Edit gives it, in place of
// every category's editor: what a window that opens "the record's editor" hands over.

#include "core/CategoryDescriptor.h"
#include "core/RecordEditors.h"
#include "core/WindowHooks.h"
#include "db/Recordset.h"

#include <QDialog>
#include <QList>
#include <functional>

namespace testsupport {

class FakeEditor : public QDialog, public core::RecordEditorUpdate {
public:
    using QDialog::QDialog;
    void editRecord(const db::Recordset& source, std::function<void()> afterUpdate) override
    {
        values = source.values();
        rowid = source.rowidAt(source.position());
        update = std::move(afterUpdate);
    }
    QStringList values;
    qint64 rowid = 0;
    std::function<void()> update;
};

// Every category's editor made a FakeEditor: `made` is the last one, `asked` the categories asked
// for in turn. Both must outlive the hooks (the test's own locals).
inline void fakeEveryEditor(FakeEditor*& made, QList<core::DataCategory>& asked)
{
    for (const core::CategoryDescriptor& c : core::kCategories)
        core::windowHooks().editors[std::size_t(c.category)] = [&made, &asked, category = c.category](QWidget* owner) {
            asked << category;
            made = new FakeEditor(owner);
            return static_cast<QDialog*>(made);
        };
}

} // namespace testsupport
