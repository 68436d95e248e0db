#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <span>

namespace login {

// The settings section "login": what the login window remembers between logins. Each key is
// the objectName of the control whose state it holds.
struct RememberedValue {
    enum Kind {
        Check,     // a menu item's check: "True" / "False"
        Text,      // a box's text as typed
        Protected, // a box's text, stored only in protected form
    };
    const char* key;
    Kind kind;
};

// The keys in the order they are saved and loaded.
std::span<const RememberedValue> rememberedValues();
QString rememberedSection();

// Reads the section. The result holds, by key, the value as the control takes it: "True" or
// "False" for a check, the clear text for a box. A key that holds nothing usable (missing, a
// check that is neither "True" nor "False") is absent, so its control keeps the state it has;
// a protected value that does not open (tampered, another user's key) reads as "".
QHash<QString, QString> readRemembered();

// Writes every key of the section in one write; `values` gives, by key, "True"/"False" for a
// check and the clear text for a box. Protected values are stored protected; when protection
// is not possible the empty text is stored, so nothing is ever written in clear. False when the
// settings file cannot be written.
bool writeRemembered(const QHash<QString, QString>& values);

// The text stored for a check.
inline QString checkText(bool checked)
{
    return checked ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace login
