/*
 * Opens the editor of a record's category on an existing record and blocks until the dialog
 * closes. The editor is built, titled, loaded and only then shown.
 */
#include "common/EditRecord.h"

#include "core/CategoryDescriptor.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/RecordEditors.h"
#include "core/WindowHooks.h"

#include <QDialog>
#include <memory>

namespace common {

using namespace core;

bool EditRecord(DataCategory category, const db::Recordset& source, QWidget* owner, const MainWindowPort* main,
                std::function<void()> afterUpdate)
{
    // Owned here, so the dialog is deleted on every way out, a throw while loading included.
    const std::unique_ptr<QDialog> editor(makeRecordEditor(category, owner));
    RecordEditorUpdate* update = editor ? RecordEditorUpdate::of(editor.get()) : nullptr;
    if (!update)
        return false;
    const QString caption = main ? main->categoryCaption(category) : descriptor(category).caption.in(UiLanguage());
    const QString user = main ? main->typedUserName() : QString();
    // With the caption Login and the user ana: "Edit Data - Login [@ana(#Login)]".
    editor->setWindowTitle(QStringLiteral("Edit Data - ") + caption + QStringLiteral(" [@") + user +
                           QStringLiteral("(#") + caption + QStringLiteral(")]"));
    update->editRecord(source, std::move(afterUpdate));
    editor->exec();
    return true;
}

} // namespace common
