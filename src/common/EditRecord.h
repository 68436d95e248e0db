#pragma once

#include "core/DataCategory.h"

#include <functional>

class QWidget;

namespace db {
class Recordset;
}

namespace core {
class MainWindowPort;
} // namespace core

namespace common {

// The edit command, wherever a record is chosen: the record `source` stands on, in its
// category's editor in update mode (by its rowid, RecordEditorUpdate::editRecord), modal over
// `owner` and titled "Edit Data - <category> [@<user>(#<category>)]" with the category's caption
// and the user name as typed from `main` (the descriptor's caption and no name without one).
// `afterUpdate` runs after each save. False when the category has no editor; throws db::Error,
// before anything shows, when the stored row is gone or no longer the one `source` shows.
bool EditRecord(core::DataCategory category, const db::Recordset& source, QWidget* owner, const core::MainWindowPort* main,
                std::function<void()> afterUpdate);

} // namespace common
