#pragma once

#include "editors/base/ExtraDraft.h"

#include <QString>

class QWidget;

namespace editors {

// Opens "Data Tambahan - <record>" over `draft`, modal to `owner`: the record's fields of its own
// and its files. `connection` and `id` (null for a record not saved yet) reach the stored files'
// bytes for Open and Save As. True when the person closed it keeping changes (draft.changed is
// then set); the editor's Save writes them.
bool editExtraData(QWidget* owner, const db::Database& connection, const db::RecordId& id, const QString& recordName,
                   ExtraDraft& draft);

} // namespace editors
