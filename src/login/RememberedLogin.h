#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <span>

namespace login {

// What the login window remembers between logins: the settings section "login", whose keys
// are the objectNames of the controls whose state they hold, and the password, which lives in
// the desktop's keyring (platform::DesktopKeyring) and never in the settings file.
struct RememberedValue {
    enum Kind {
        Check,    // a menu item's check: "True" / "False"
        Text,     // a box's text as typed
        Password, // the password box's text, kept in the desktop's keyring
    };
    const char* key;
    Kind kind;
};

// The keys in the order they are saved and loaded.
std::span<const RememberedValue> rememberedValues();
QString rememberedSection();

// Reads the section. The result holds, by key, the value as the control takes it: "True" or
// "False" for a check, the clear text for a box. A key that holds nothing usable (missing, a
// check that is neither "True" nor "False") is absent, so its control keeps the state it has.
// The password is the keyring's, looked up when the stored checks remember it (under the
// remembered user name, or whatever one when the name is not remembered); a protected value an
// earlier release left in the section comes first, and reads as "" when it does not open
// (tampered, another user's key).
QHash<QString, QString> readRemembered();

// What a write of the section came to. A password the keyring did not keep is the one outcome a
// person must hear of: they would count on it at the next start.
enum class RememberedWrite {
    Written,
    SettingsNotWritten, // the settings file could not be written: the values are not remembered
    PasswordNotKept,    // the keyring refused the password: no password is remembered
};

// Writes every key of the section in one write; `values` gives, by key, "True"/"False" for a
// check (anything else refuses the write: SettingsNotWritten) and the clear text for a box. A password is kept in the keyring as `userName`'s, in
// place of any kept before; an empty one clears the keyring of the program's password, and so
// does a password the keyring refuses (no earlier one stays to be offered). A protected value an
// earlier release left in the section is removed with the same write, and its key file after it.
RememberedWrite writeRemembered(const QHash<QString, QString>& values, const QString& userName);

// After a change of the login password: the password the keyring keeps for the account, found
// under the first of `userNames` that has one (the name as typed at the login that remembered it,
// the name as stored), is replaced by `password`; a keyring that keeps none of theirs is left
// alone, so a password not remembered stays so. What it came to:
enum class RememberedReplace {
    NoneKept, // nothing remembered for the account: nothing stored
    Replaced,
    Removed, // the keyring refused the new password: the old one went, nothing is remembered
};
RememberedReplace replaceRememberedPassword(const QStringList& userNames, const QString& password);

// The text stored for a check.
inline QString checkText(bool checked)
{
    return checked ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace login
