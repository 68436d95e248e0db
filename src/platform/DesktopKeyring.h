#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform {

// The desktop's keyring (the Secret Service on the session bus, through libsecret): where the
// login window's remembered password lives, never in the settings file. The program keeps at
// most one password there, under its own schema "id.kestrana.ktn.RememberedLogin" with the
// account's user name as the attribute "user".
//
// answers() asks whether a Secret Service answers, with a short timeout: no bus, no service
// and a service that does not answer all give false in at most a moment, never a hang. Every
// other call asks the same first and fails the same way. A keyring that is locked may show the
// desktop's own unlock prompt while a call waits; that wait is the person's.
class DesktopKeyring {
public:
    static bool answers();
    // Keeps `password` as the remembered login of `userName`, in place of any password the
    // program kept before. False when the keyring does not answer or refuses.
    static bool store(const QString& userName, const QString& password);
    // The password kept for `userName`, or for whatever user name when `userName` is empty;
    // nothing when none is kept or the keyring does not answer.
    static std::optional<QString> lookUp(const QString& userName);
    // Removes every password the program kept. False when the keyring does not answer or
    // refuses.
    static bool clear();

    // A test's keyring in place of the desktop's: each call goes to its hook when `answers`
    // is set.
    struct Hooks {
        std::function<bool()> answers;
        std::function<bool(const QString& userName, const QString& password)> store;
        std::function<std::optional<QString>(const QString& userName)> lookUp;
        std::function<bool()> clear;
    };
    static void setHooks(Hooks hooks);
    // What setHooks put in place, kept in platform::testHooks(); empty in the program.
    static Hooks& installedHooks();
};

} // namespace platform
