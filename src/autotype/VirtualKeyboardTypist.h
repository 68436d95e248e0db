#pragma once
// Typing on wlroots compositors (Sway and others) through the virtual-keyboard protocol
// (zwp_virtual_keyboard_manager_v1, a global the compositor offers to every client).
//
// Each typing makes a keyboard of its own on a connection of its own to WAYLAND_DISPLAY: a keymap
// made for the sequence (one key a key symbol, one level, no modifier, so no layout of the
// person's stands in the way), sent before anything else, a short wait for the focused program to
// take it, then each key pressed and released by its code in that keymap. The keyboard goes when
// the typing ends, and the person's own keyboard's keymap comes back with its next key. A
// character is untypable only where no key symbol stands for it; a sequence of more distinct
// characters than one keymap holds (247) fails before its first key.

#include "autotype/Typist.h"

namespace autotype {

class VirtualKeyboardTypist : public Typist {
public:
    QString name() const override;
    std::optional<QString> untypable(const QString& text) override;
    Typed type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error) override;

    // The keymap (xkb's text form) a typing of `symbols` sends: the n-th key symbol on keycode 8+n.
    static QByteArray keymapFor(const QList<quint32>& symbols);
    // Whether the compositor of WAYLAND_DISPLAY offers the virtual-keyboard manager; the reason
    // in `why` when not.
    static bool offered(QString* why);
};

} // namespace autotype
