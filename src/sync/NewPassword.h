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

} // namespace folder_sync
