#pragma once

#include "core/DataCategory.h"

#include <QString>
#include <functional>

class QObject;

namespace db {
class Recordset;
}

namespace core {

// What the manage window uses of a record editor that the maker made: the edit command loads
// the current record of its grid into the editor and puts it in update mode. Every editor a
// category's maker makes implements it (RecordEditorUpdate::of finds it on the dialog).
class RecordEditorUpdate {
public:
    virtual ~RecordEditorUpdate() = default;

    // Puts the current record of `source` into the field rows by position (secrets in clear),
    // sets the update caption on the save button and remembers that record by its rowid, on
    // `source`'s connection. A save in update mode then replaces exactly that row in one
    // transaction and calls `afterUpdate` (the manage window rebinds its grid); a later save of
    // the same editor replaces the row it wrote. Throws db::Error when `source` has no current
    // record or the stored row no longer is the one `source` shows.
    virtual void editRecord(const db::Recordset& source, std::function<void()> afterUpdate) = 0;

    static RecordEditorUpdate* of(QObject* editor);
};

} // namespace core
