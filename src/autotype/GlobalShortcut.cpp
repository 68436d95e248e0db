/*
 * Turns a one-stroke Qt key sequence into a key grab on the X11 root window and reports its
 * presses as a Qt signal. The shortcut and a temporary Escape share one X connection: both are
 * taken and let go through grabKey and read by readEvents, which runs from the socket notifier or
 * directly from escapePressed. held_ and escapeHeld_ record the grabs that were granted, so
 * letting go undoes only what was taken.
 */
#include "autotype/GlobalShortcut.h"

#include "core/Language.h"
#include "platform/Phrase.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace autotype {
namespace {

constexpr platform::Phrase kNotX11{"hanya desktop X11 yang memberi program pintasan global.",
                                   "only an X11 desktop gives programs a global shortcut."};
constexpr platform::Phrase kNoDisplay{"Tidak dapat terhubung ke layar X11.", "Cannot connect to the X11 display."};
constexpr platform::Phrase kBadKey{"Tombol ini tidak dapat dijadikan pintasan global.",
                                   "This key cannot be a global shortcut."};
constexpr platform::Phrase kTaken{"Tombol %1 sudah dipakai program lain.", "The key %1 is taken by another program."};

// The lock keys' masks a grab must also hold to work whatever they say: Caps Lock and Num Lock.
constexpr unsigned int kLockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Xlib's error handler takes no context of ours, so a refusal reaches grabKey through this flag.
// It is cleared before the grab and read after the XSync.
bool grabRefused = false;
int noteRefusal(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        grabRefused = true;
    // Xlib ignores the value, but returning matters: its default handler would end the process.
    return 0;
}

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

// Letters, digits and F keys run in unbroken order in both Qt and X, so an offset maps them:
// Ctrl+K is Key_A + 10, which gives XK_a + 10 = XK_k with ControlMask.
std::optional<GrabbedKey> grabbedKeyOf(const QKeySequence& key)
{
    if (key.count() != 1)
        return std::nullopt;
    const QKeyCombination stroke = key[0];
    const int code = stroke.key();
    GrabbedKey grabbed;
    if (code >= Qt::Key_A && code <= Qt::Key_Z)
        grabbed.keysym = XK_a + (code - Qt::Key_A);
    else if (code >= Qt::Key_0 && code <= Qt::Key_9)
        grabbed.keysym = XK_0 + (code - Qt::Key_0);
    else if (code >= Qt::Key_F1 && code <= Qt::Key_F12)
        grabbed.keysym = XK_F1 + (code - Qt::Key_F1);
    else if (code == Qt::Key_Space)
        grabbed.keysym = XK_space;
    else
        return std::nullopt;
    // Shift alone does not count as a modifier in the check below: Shift+A is refused, while
    // Ctrl+A and a bare F5 pass.
    const Qt::KeyboardModifiers mods = stroke.keyboardModifiers();
    if (mods & Qt::ControlModifier)
        grabbed.modifiers |= ControlMask;
    if (mods & Qt::AltModifier)
        grabbed.modifiers |= Mod1Mask;
    if (mods & Qt::ShiftModifier)
        grabbed.modifiers |= ShiftMask;
    if (mods & Qt::MetaModifier)
        grabbed.modifiers |= Mod4Mask;
    // A letter alone would take it from every program.
    if (!(grabbed.modifiers & (ControlMask | Mod1Mask | Mod4Mask)) && code < Qt::Key_F1)
        return std::nullopt;
    return grabbed;
}

std::unique_ptr<GlobalShortcut> GlobalShortcut::forThisDesktop(QString* why)
{
    const auto fail = [why](const platform::Phrase& phrase) {
        if (why)
            *why = core::say(phrase);
        return nullptr;
    };
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return fail(kNotX11);
    return onDisplay({}, why);
}

std::unique_ptr<GlobalShortcut> GlobalShortcut::onDisplay(const QByteArray& name, QString* why)
{
    Display* display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!display) {
        if (why)
            *why = core::say(kNoDisplay);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. The object now owns the
    // connection and closes it.
    return std::unique_ptr<GlobalShortcut>(new GlobalShortcut(display));
}

GlobalShortcut::GlobalShortcut(void* display) : display_(display)
{
    notifier_ = new QSocketNotifier(ConnectionNumber(asDisplay(display_)), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &GlobalShortcut::readEvents);
}

GlobalShortcut::~GlobalShortcut()
{
    // Ungrabbing needs the open connection, and the notifier has to go before its descriptor is
    // closed.
    release();
    endEscape();
    delete notifier_;
    XCloseDisplay(asDisplay(display_));
}

bool GlobalShortcut::grabKey(const GrabbedKey& key, bool on)
{
    Display* display = asDisplay(display_);
    const KeyCode code = XKeysymToKeycode(display, key.keysym);
    // Zero means no key on this keyboard gives the symbol; passed on, XGrabKey would read it as
    // AnyKey.
    if (!code)
        return false;
    const Window root = DefaultRootWindow(display);
    // Errors of earlier requests come in here, under the old handler, and are not taken for a
    // refusal of this grab.
    XSync(display, False);
    grabRefused = false;
    XErrorHandler before = XSetErrorHandler(&noteRefusal);
    for (unsigned int lock : kLockMasks) {
        if (on)
            XGrabKey(display, code, key.modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(display, code, key.modifiers | lock, root);
    }
    // XGrabKey only queues a request; this round trip brings its errors in while noteRefusal is
    // still installed.
    XSync(display, False);
    XSetErrorHandler(before);
    // One lock combination may be refused after others were granted, so all four are given back: a
    // key is held whole or not at all.
    if (on && grabRefused) {
        for (unsigned int lock : kLockMasks)
            XUngrabKey(display, code, key.modifiers | lock, root);
        XSync(display, False);
        return false;
    }
    return true;
}

bool GlobalShortcut::grab(const QKeySequence& key, QString* why)
{
    // The old key goes first, so a failure below leaves no shortcut held.
    release();
    if (key.isEmpty())
        return true;
    const std::optional<GrabbedKey> grabbed = grabbedKeyOf(key);
    if (!grabbed) {
        if (why)
            *why = core::say(kBadKey);
        return false;
    }
    if (!grabKey(*grabbed, true)) {
        if (why)
            *why = core::say(kTaken).arg(key.toString(QKeySequence::NativeText));
        return false;
    }
    held_ = grabbed;
    return true;
}

void GlobalShortcut::release()
{
    if (held_)
        grabKey(*std::exchange(held_, std::nullopt), false);
}

void GlobalShortcut::beginEscape()
{
    // Forgets a press from an earlier typing. escaped_ then stays set from the first Escape until
    // the next beginEscape.
    escaped_ = false;
    escapeHeld_ = grabKey({XK_Escape, 0}, true);
}

bool GlobalShortcut::escapePressed()
{
    readEvents();
    return escaped_;
}

void GlobalShortcut::endEscape()
{
    if (std::exchange(escapeHeld_, false))
        grabKey({XK_Escape, 0}, false);
}

void GlobalShortcut::readEvents()
{
    Display* display = asDisplay(display_);
    bool shortcut = false;
    // Emptied to the end, because events already in Xlib's queue do not wake the socket notifier
    // again.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress)
            continue;
        // Index 0 is the symbol without Shift, so Ctrl+Shift+K still gives XK_k, as grabbedKeyOf
        // stored it.
        const KeySym symbol = XLookupKeysym(&event.xkey, 0);
        if (symbol == XK_Escape && escapeHeld_)
            escaped_ = true;
        else if (held_ && symbol == held_->keysym)
            shortcut = true;
    }
    // Sent after the loop: several queued presses make one signal, and a slot that calls grab or
    // release does not change held_ during the reading.
    if (shortcut)
        emit pressed();
}

} // namespace autotype
