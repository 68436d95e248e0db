#pragma once

class QWidget;

namespace account {

// Asks whether the logged-in account is to be removed, and removes it (FormHapusAkun over
// `owner`): what goes and what stays named, the login password asked, a backup offered first; on
// the way the session ends without its log-out's last words, and the login window shows. Does
// nothing while nobody is logged in or the session is locked.
void askRemoveAccount(QWidget* owner);

} // namespace account
