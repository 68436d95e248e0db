#pragma once
// Auto-type's settings, in section "KetikOtomatis" of the settings file (core/SettingsTable):
// the global shortcut's key (Ctrl+Alt+A at first; empty: none) and the records a person has
// allowed the shortcut to type without asking again (their ids, not their names: the file tells
// nothing of what they are). The security settings' window shows the key; the shortcut itself is
// auto-type's.

#include "db/RecordId.h"

#include <QKeySequence>
#include <QList>

namespace core {

struct AutoTypeSettings {
    QKeySequence shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A);
    QList<db::RecordId> confirmed;
    friend bool operator==(const AutoTypeSettings&, const AutoTypeSettings&) = default;
};

// The stored settings; a missing or bad value reads as its default.
AutoTypeSettings loadAutoTypeSettings();
// False, and nothing written, when the file cannot be written or the key is more than one
// stroke.
bool saveAutoTypeSettings(const AutoTypeSettings& settings);

} // namespace core
