#pragma once

class QWidget;

namespace account {

// The removal of the logged-in account, asked for over `owner` (the account's own window).
void askRemoveAccount(QWidget* owner);

} // namespace account
