/*
 * Types through a virtual keyboard whose keymap is made for the sequence at hand: each different
 * symbol gets a key of its own, so neither the user's layout nor a modifier matters. type()
 * numbers the symbols, hands the compositor the keymap from keymapFor() and then presses the keys
 * by those numbers, so both must count from kFirstKeycode in the same order. offered() only
 * probes, over a connection that closes again; type() opens its own for each run.
 */
#include "autotype/VirtualKeyboardTypist.h"

#include "autotype/WaylandKeys.h"
#include "autotype/WaylandTypists.h"
#include "core/Language.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace autotype {
namespace {

// X key symbols, as keysymOf gives them for characters, so Tab and Enter share the list of symbols
// with the text.
constexpr quint32 kTab = 0xff09, kReturn = 0xff0d;
constexpr int kFirstKeycode = 9;  // xkb's keycode 8 is the evdev code 0, which no key has
constexpr int kLastKeycode = 255; // what programs of the X11 age (Xwayland's) still take
constexpr int kBeforeFirstKeyMs = 60;

// One connection to the compositor with the two globals the typing needs.
struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;

    // The roundtrip returns once the compositor has announced its globals, so seat and manager are
    // set by then or are not offered. Callers must test all the pointers, display first.
    Connection()
    {
        display = wl_display_connect(nullptr);
        if (!display)
            return;
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &kListener, this);
        wl_display_roundtrip(display);
    }
    // The proxies belong to the display and must go before it is disconnected. Each is tested
    // because a connection may have got only part of the way.
    ~Connection()
    {
        if (manager)
            zwp_virtual_keyboard_manager_v1_destroy(manager);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
    // A copy would destroy the same proxies twice, and the registry's listener holds this object's
    // address.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* c = static_cast<Connection*>(data);
        // The first seat is kept when there are several. Version 1 is asked for, which every
        // compositor that announces the global can give.
        if (!c->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
            c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (!c->manager && std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
            c->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
    static void onGlobalRemove(void*, wl_registry*, uint32_t) {}
    // libwayland keeps the pointer to this table and not a copy, so it has to outlive the
    // registry.
    static constexpr wl_registry_listener kListener = {onGlobal, onGlobalRemove};
};

QString noManager()
{
    return notAvailableHere(core::say({"compositor tidak menawarkan papan ketik virtual (zwp_virtual_keyboard_manager_v1).",
                                       "the compositor offers no virtual keyboard (zwp_virtual_keyboard_manager_v1)."}));
}

QString lostCompositor(wl_display* display)
{
    return core::say({"Compositor memutus papan ketik virtual (galat %1).", "The compositor cut the virtual keyboard off (error %1)."})
        .arg(wl_display_get_error(display));
}

// Only the differences between these times matter; the cut to 32 bits wraps after about 49 days.
uint32_t nowMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A file the compositor maps: the keymap with its closing zero, as wl_keyboard sends one.
int keymapFile(const QByteArray& keymap)
{
    const int fd = memfd_create("ktn-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    // QByteArray keeps a zero after its data, so one byte more than size() may be read. A short
    // write counts as a failure below.
    const qsizetype size = keymap.size() + 1;
    if (write(fd, keymap.constData(), std::size_t(size)) != size) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString VirtualKeyboardTypist::name() const
{
    return QStringLiteral("Wayland (wlroots)");
}

// The keymap is built to suit the text, so only a character without a key symbol is untypable. The
// number of different characters is checked in type().
std::optional<QString> VirtualKeyboardTypist::untypable(const QString& text)
{
    return firstWithoutKeysym(text);
}

// Symbol i becomes key <Ki> with keycode kFirstKeycode + i and a single level: for "a" and "B" the
// keycodes are 9 and 10, and "B" needs no Shift.
QByteArray VirtualKeyboardTypist::keymapFor(const QList<quint32>& symbols)
{
    QByteArray codes, keys;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        char name[64];
        // A symbol without a name is written as its hexadecimal number, which the keymap format
        // takes as well.
        if (xkb_keysym_get_name(symbols[i], name, sizeof name) < 0)
            std::snprintf(name, sizeof name, "0x%x", symbols[i]);
        codes += QByteArray("  <K") + QByteArray::number(i) + "> = " + QByteArray::number(kFirstKeycode + i) + ";\n";
        keys += QByteArray("  key <K") + QByteArray::number(i) + "> { [ " + name + " ] };\n";
    }
    // The maximum never falls below the first keycode, even for an empty list, where the sum would
    // give 8.
    return "xkb_keymap {\n"
           "xkb_keycodes \"ktn\" {\n  minimum = 8;\n  maximum = " +
           QByteArray::number(std::max<qsizetype>(kFirstKeycode, kFirstKeycode + symbols.size() - 1)) + ";\n" + codes +
           "};\n"
           "xkb_types \"ktn\" { include \"complete\" };\n"
           "xkb_compatibility \"ktn\" { include \"complete\" };\n"
           "xkb_symbols \"ktn\" {\n" +
           keys + "};\n};\n";
}

bool VirtualKeyboardTypist::offered(QString* why)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        *why = notAvailableHere(core::say({"tidak ada compositor Wayland (WAYLAND_DISPLAY kosong).",
                                           "there is no Wayland compositor (WAYLAND_DISPLAY is empty)."}));
        return false;
    }
    Connection connection;
    if (!connection.display) {
        *why = notAvailableHere(core::say({"compositor Wayland tidak dapat dihubungi.", "the Wayland compositor cannot be reached."}));
        return false;
    }
    if (!connection.manager || !connection.seat) {
        *why = noManager();
        return false;
    }
    return true;
}

std::unique_ptr<Typist> virtualKeyboardTypistForThisDesktop(QString* why)
{
    // Leaves `why` untouched, unlike offered(): typistForThisDesktop takes any reason as the end
    // of its search and would not go on to X11.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    QString reason;
    if (!VirtualKeyboardTypist::offered(&reason)) {
        // The portal's reason, on GNOME, says more than this one.
        if (why && why->isEmpty())
            *why = reason;
        return nullptr;
    }
    return std::make_unique<VirtualKeyboardTypist>();
}

Typed VirtualKeyboardTypist::type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return Typed::Failed;
    };
    // Every key the sequence needs, each once, in the order first met.
    QList<quint32> symbols;
    // One entry for each step, empty for a pause, so that place s fits both lists. "anna" and then
    // Tab give the symbols a, n, Tab and the keys 0 1 1 0 and 2.
    QList<QList<int>> keysOfSteps;
    for (const Step& step : steps) {
        QList<quint32> wanted;
        if (step.kind == Step::Kind::Text)
            for (char32_t c : step.text.toUcs4())
                wanted << keysymOf(c);
        else if (step.kind == Step::Kind::Tab)
            wanted << kTab;
        else if (step.kind == Step::Kind::Enter)
            wanted << kReturn;
        QList<int> keys;
        for (quint32 symbol : wanted) {
            if (!symbols.contains(symbol))
                symbols << symbol;
            keys << int(symbols.indexOf(symbol));
        }
        keysOfSteps << keys;
    }
    // Keycodes 9 to 255 hold 247 symbols; one more is refused here, before anything is sent.
    if (kFirstKeycode + symbols.size() - 1 > kLastKeycode)
        return fail(core::say({"Urutan ini memakai lebih dari %1 karakter berbeda.", "This sequence uses more than %1 different characters."})
                        .arg(kLastKeycode - kFirstKeycode + 1));

    Connection connection;
    if (!connection.display || !connection.manager || !connection.seat)
        return fail(noManager());
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.manager, connection.seat);
    // A sequence of pauses alone needs no key, but the keymap still gets one, which is never
    // pressed.
    const QByteArray keymap = keymapFor(symbols.isEmpty() ? QList<quint32>{kReturn} : symbols);
    const int fd = keymapFile(keymap);
    if (fd < 0) {
        zwp_virtual_keyboard_v1_destroy(keyboard);
        return fail(core::say({"Tata letak untuk papan ketik virtual tidak dapat dibuat.", "The virtual keyboard's keymap cannot be made."}));
    }
    // The keymap must come before any key. The size counts the closing zero, and libwayland
    // duplicates the descriptor, so ours can be closed at once.
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(keymap.size() + 1));
    close(fd);
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    Typed typed = Typed::Done;
    // Waits until the compositor has handled the keymap, so a refusal shows before the first key.
    if (wl_display_roundtrip(connection.display) < 0)
        typed = fail(lostCompositor(connection.display));
    else if (!pause(kBeforeFirstKeyMs, stop))
        typed = Typed::Stopped;
    for (qsizetype s = 0; typed == Typed::Done && s < steps.size(); ++s) {
        if (steps[s].kind == Step::Kind::Delay && !pause(steps[s].delayMs, stop))
            typed = Typed::Stopped;
        for (int key : keysOfSteps[s]) {
            if (typed != Typed::Done)
                break;
            // Asked before a press and not between press and release, so a stop leaves no key held
            // down.
            if (stop && stop()) {
                typed = Typed::Stopped;
                break;
            }
            // The protocol takes evdev codes, which are 8 below xkb's keycodes: key 0 has keycode
            // 9 and is sent as 1.
            const uint32_t code = uint32_t(kFirstKeycode + key - 8);
            zwp_virtual_keyboard_v1_key(keyboard, nowMs(), code, WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, nowMs(), code, WL_KEYBOARD_KEY_STATE_RELEASED);
            // Each key is handled by the compositor before the next stop check or pause, so keys
            // do not pile up behind a stop.
            if (wl_display_roundtrip(connection.display) < 0)
                typed = fail(lostCompositor(connection.display));
        }
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    // Sees the keyboard's removal through before the connection closes; the outcome is already
    // settled, so the result is not read.
    wl_display_roundtrip(connection.display);
    return typed;
}

} // namespace autotype
