#pragma once
// Typing on an X server through its XTest extension, on a display connection of its own.
//
// Each character is typed by its key symbol: the layout's keymap (read through XKB at each
// typing, so a layout switched in between is seen) says which key gives it and which of Shift and
// the third-level shift (AltGr) it needs with the Caps and Num Lock as they stand.
//
// A character the layout has no key for is typed through a spare keycode (one the keymap leaves
// empty) given that character's key symbol (Latin-1 as itself, others as xkbcommon names them or
// 0x01000000 + the code point), a letter with both its cases so Caps Lock and Shift act on it as on
// the layout's letters. The program that receives the key reads the keymap again only when it
// handles the mapping's notice, after the fact, so a keycode given back at once would reach it
// empty: a spare keycode keeps its character until another character needs it (the one struck
// longest ago first, never sooner than kSettleMs after its last stroke), and all are given back
// their empty mapping kSettleMs after the last key, after every typing, a stopped or failed one
// too. Characters the layout lacks are untypable only when the server has no spare keycode at all.
//
// Before the first key the typist waits, asking `stop`, until no modifier key is held any more (a
// shortcut's Ctrl and Alt still down would turn the text into commands), at most kModifierWaitMs.
// Every key is synced with the server before `stop` is asked again, so once `stop` says so no
// further key reaches any window.
//
// x11TypistForThisDesktop (declared in Typist.h) takes it for an X11 session: XDG_SESSION_TYPE
// x11, or unset or "tty" (as startx leaves it) with DISPLAY set and no WAYLAND_DISPLAY.
//
// The focused window is the window manager's _NET_ACTIVE_WINDOW when it keeps one, else the X
// input focus (its top-level window); its title _NET_WM_NAME, else WM_NAME.

#include "autotype/Typist.h"

#include <QList>
#include <QString>
#include <memory>

namespace autotype {

class X11Typist : public Typist {
public:
    static constexpr int kSettleMs = 60;
    static constexpr int kModifierWaitMs = 2000;

    // Opens `display` (DISPLAY when empty); none with the reason in `why` when it does not open or
    // the server lacks XTest or XKB.
    static std::unique_ptr<X11Typist> open(const QString& display, QString* why);
    ~X11Typist() override;

    QString name() const override { return QStringLiteral("X11"); }
    std::optional<QString> untypable(const QString& text) override;
    Typed type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error) override;
    std::optional<quint64> focusedWindow() override;
    QString focusedTitle() override;

    // The keycodes the keymap leaves empty, which characters the layout lacks are typed through.
    QList<int> spareKeycodes();

private:
    struct State;
    explicit X11Typist(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};

} // namespace autotype
