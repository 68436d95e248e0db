#pragma once
// What the two Wayland back ends share: a character's key symbol (xkbcommon's table: Latin-1 and
// the legacy symbols by their own values, every other character as its Unicode symbol), the
// keymap the compositor gives its clients' keyboards, read over a connection of ktn's own, and
// whether a keymap's first layout has a key for a character. The pause between keys and the
// message of a desktop where typing is not possible live here too.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace autotype {

// The key symbol `character` is typed by; 0 where none stands for it (a control character other
// than tab, line feed, return, escape, backspace and delete, a surrogate, a non-character).
quint32 keysymOf(char32_t character);

// The first character of `text` no key symbol stands for, or none.
std::optional<QString> firstWithoutKeysym(const QString& text);

// The first character of `text` that the first layout of `keymap` (xkb's text form) has on no
// key without a modifier, with Shift or with AltGr (the levels a compositor presses by itself for
// a key symbol), or none; every character when the keymap cannot be read.
std::optional<QString> firstMissingFromLayout(const QString& text, const QByteArray& keymap);

// The keymap the compositor of WAYLAND_DISPLAY gives a client's keyboard, empty where there is
// no compositor or its seat has no keyboard.
QByteArray compositorKeymap();

// Waits `ms` milliseconds in short slices, asking `stop` between them; false when it said so.
bool pause(int ms, const std::function<bool()>& stop);

// "Auto-type is not available on this desktop: <reason>", in the interface's language.
QString notAvailableHere(const QString& reason);

} // namespace autotype
