/*
 * Finds the update interface on an editor known only as QObject.
 */
#include "core/RecordEditors.h"

#include <QObject>

namespace core {

// The two classes are unrelated, so this is a cast across the dialog's real type; null for a null
// editor or one that does not implement the interface.
RecordEditorUpdate* RecordEditorUpdate::of(QObject* editor)
{
    return dynamic_cast<RecordEditorUpdate*>(editor);
}

} // namespace core
