/*
 * Opens the modal removal window only after reading the session's state afresh, so a caller needs
 * no check of its own.
 */
#include "account/AccountRemovalEntry.h"

#include "account/FormHapusAkun.h"
#include "backup/WindowParts.h"
#include "core/Session.h"

namespace account {

void askRemoveAccount(QWidget* owner)
{
    const core::Session& session = core::Session::instance();
    if (!session.isLoggedIn() || session.isLocked())
        return;
    backup::parts::showModal<FormHapusAkun>(owner);
}

} // namespace account
