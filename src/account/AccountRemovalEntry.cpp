#include "account/AccountRemovalEntry.h"

namespace account {

void askRemoveAccount(QWidget* /*owner*/) {}

} // namespace account
