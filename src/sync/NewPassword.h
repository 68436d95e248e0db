#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace common {
struct PasswordQuestion;
}

namespace folder_sync {

// Asks for the account's password as another device now has it, after a change there: its files
// cannot be read with this computer's key. Asked once a session; what is typed is only handed back.
extern const common::PasswordQuestion kNewPasswordQuestion;

// Shows the question modally over `owner`: the password typed, or none when the person cancels.
std::optional<QString> askNewPassword(QWidget* owner);

// Once the new password has opened another device's file: asks over `owner` whether this computer's
// login password becomes that same one (everything of the account here sealed again under it); true
// on Yes. No is the default: the password typed may be an earlier one (a computer that has not yet
// taken up a change made here), which a hasty Enter must not bring back.
bool offerSamePassword(QWidget* owner);

} // namespace folder_sync
