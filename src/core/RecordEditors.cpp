#include "core/RecordEditors.h"

#include <QDialog>

namespace core {

RecordEditorUpdate* RecordEditorUpdate::of(QDialog* editor)
{
    return dynamic_cast<RecordEditorUpdate*>(editor);
}

} // namespace core
