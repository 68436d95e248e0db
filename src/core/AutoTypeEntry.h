#pragma once
// Auto-type's hooks for the windows below it: Quick Find's Ctrl+Shift+V, the manage window's
// record menu, the editors' button and the security settings' shortcut row call through here, so
// none of them links the auto-type library. The auto-type library sets the hooks when the program
// starts (its installWindowRows); while they are unset, the windows offer no auto-type at all.
// The shared-state list forgets them.

#include "core/DataCategory.h"
#include "db/RecordId.h"
#include "platform/Phrase.h"

#include <QKeySequence>
#include <QString>
#include <functional>

class QWidget;

namespace core {

struct AutoTypeEntry {
    // Types the record into the window that had the focus before ktn; `from` is the window that
    // asked (its top-level windows are hidden meanwhile, the outcome is told over it).
    std::function<void(QWidget* from, const db::RecordId& record)> type{};
    // Why nothing can be typed on this desktop (in the interface's language); empty when it can.
    std::function<QString()> unavailable{};
    // Why this desktop has no global shortcut; empty when it has one.
    std::function<QString()> noGlobalShortcut{};
    // The global shortcut's key was saved: it is taken again with the new key.
    std::function<void(const QKeySequence& key)> shortcutChanged{};

    bool isSet() const { return bool(type); }
};

const AutoTypeEntry& autoTypeEntry();
void setAutoTypeEntry(AutoTypeEntry entry);
bool anyAutoTypeEntry();
void forgetAutoTypeEntry();

// What a record's auto-type item says, where a window offers one.
inline constexpr platform::Phrase kAutoTypeCaption{"Ketik Otomatis", "Auto-Type"};
// Why a record of `category` cannot be typed here (this desktop's reason, or the category keeps
// no secret), in the interface's language; empty when it can. The item is then off, with this as
// its tip.
QString autoTypeRefusal(DataCategory category);
// Whether records of `category` keep a secret auto-type could type (a password, a serial key).
bool keepsTypedSecret(DataCategory category);

// The key that types the selected record where a window offers it (Quick Find).
inline QKeySequence autoTypeKey()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
}

} // namespace core
