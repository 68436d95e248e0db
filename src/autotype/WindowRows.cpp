/*
 * Connects auto-type to the rest of the program: a session service that holds the global shortcut,
 * and a set of callbacks for typing a record, asking about availability and changing the key.
 * Starting or unlocking a session loads the key from the settings and grabs it, while locking,
 * logging out or ending lets it go. A press then types for the window in focus.
 */
#include "autotype/WindowRows.h"

#include "autotype/AutoTypeRun.h"
#include "autotype/GlobalShortcut.h"
#include "autotype/TypeRecord.h"
#include "common/Guarded.h"
#include "core/AutoTypeEntry.h"
#include "core/AutoTypeSettings.h"
#include "core/SessionService.h"

#include <QDebug>

namespace autotype {
namespace {

// The global shortcut lives while a session is unlocked: a press at the login or while locked
// reaches no other program's window with nothing it could type.
class ShortcutService : public core::SessionService {
public:
    void started() override { take(core::loadAutoTypeSettings().shortcut); }
    void unlocked() override { take(core::loadAutoTypeSettings().shortcut); }
    void aboutToLock() override { letGo(); }
    void loggingOut(QWidget*) override { letGo(); }
    void ended() override { letGo(); }
    bool inUse() const override { return bool(shortcut_); }
    void reset() override { letGo(); }

    // Replaces whatever is held, so repeated calls leave at most one shortcut. An empty key just
    // releases it, and a failed grab leaves none held.
    void take(const QKeySequence& key)
    {
        letGo();
        if (key.isEmpty())
            return;
        QString why;
        shortcut_ = GlobalShortcut::forThisDesktop(&why);
        // A desktop without global shortcuts is no warning here; the reason is asked for
        // separately through `noGlobalShortcut`.
        if (!shortcut_)
            return;
        if (!shortcut_->grab(key, &why)) {
            qWarning().noquote() << why;
            shortcut_.reset();
            return;
        }
        // The shortcut is also the connection's context object, so destroying it in letGo()
        // removes the handler that captured the bare pointer.
        GlobalShortcut* held = shortcut_.get();
        QObject::connect(held, &GlobalShortcut::pressed, held,
                         [held] { common::guarded(nullptr, [held] { typeForFocusedWindow(held); }); });
    }
    void letGo() { shortcut_.reset(); }

private:
    std::unique_ptr<GlobalShortcut> shortcut_;
};

ShortcutService& shortcutService()
{
    static ShortcutService service;
    return service;
}

} // namespace

void installWindowRows()
{
    core::addSessionService(shortcutService(), core::ServiceRank::AutoTypeShortcut);
    followFocusBefore();
    core::setAutoTypeEntry({
        .type = [](QWidget* from, const db::RecordId& record) { typeRecord(from, record); },
        .unavailable = [] { return unavailableReason(); },
        .noGlobalShortcut =
            [] {
                // Creates a shortcut object to learn whether one is possible and drops it without
                // grabbing a key. An empty answer means it is.
                QString why;
                return GlobalShortcut::forThisDesktop(&why) ? QString() : why;
            },
        .shortcutChanged =
            [](const QKeySequence& key) {
                // While locked nothing may be grabbed; the next unlock reads the key from the
                // settings.
                if (sessionUnlocked())
                    shortcutService().take(key);
            },
    });
}

} // namespace autotype
