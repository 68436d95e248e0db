/*
 * Types into the focused window of an X server by faking key strokes. A typing reads the keymap
 * into tables from character and key symbol to stroke, checks all its steps against them, waits
 * until held modifiers are up, then sends the strokes one by one. A character without a stroke
 * borrows a spare keycode, after which the keymap is read again so the tables match the server.
 * Borrowed keycodes are recorded in the state shared by the methods, and get their mapping back
 * when the typing ends. Window queries run under an error trap, since a window can vanish between
 * requests.
 */
#include "autotype/X11Typist.h"

#include "core/Language.h"
#include "platform/PhraseNames.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <vector>

// Xlib's headers define None, Bool, Status and the like as macros: they come after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace autotype {

namespace {

constexpr ui::Phrase kCannotType{"Tata letak papan ketik tidak dapat mengetik '%1'",
                                 "The keyboard layout cannot type '%1'"};

// How a key gives a character: the keycode, with Shift and the third-level shift held or not.
struct Stroke {
    int keycode = 0;
    bool shift = false;
    bool level3 = false;
};

// The layout as one typing sees it.
struct Keymap {
    // Printable characters are looked up here; Tab and Return go through `bySym`, because their
    // characters are controls and are left out of this table.
    QHash<char32_t, Stroke> byChar;
    QHash<KeySym, Stroke> bySym;
    QList<int> spare;
    // Zero means the layout has no such key, and strokes that would need it are not considered.
    int shiftKeycode = 0;
    int level3Keycode = 0;
    unsigned level3Mask = 0;
};

// X errors (a window gone between two requests, a mapping refused) would end the whole program
// through Xlib's default handler: between trap() and caught() they are only counted.
int gErrors = 0;
int countError(Display*, XErrorEvent*)
{
    ++gErrors;
    return 0;
}
// Xlib has one error handler for the whole process and the count is global too, so traps must not
// overlap. focusedTitle() therefore calls focusedWindow() before setting its own.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display)
    {
        // Errors arrive later than the requests that cause them. This sync leaves those of earlier
        // requests to the previous handler, before counting starts from zero.
        XSync(display_, False);
        gErrors = 0;
        previous_ = XSetErrorHandler(countError);
    }
    ~ErrorTrap()
    {
        // Late errors of the trapped requests must arrive while countError is still installed.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    bool caught()
    {
        XSync(display_, False);
        return gErrors > 0;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

bool isKeypad(KeySym sym)
{
    return sym >= XK_KP_Space && sym <= XK_KP_9;
}

// The level a key of `type` gives with modifiers `mods` down or locked.
int levelOf(const XkbKeyTypeRec* type, unsigned mods)
{
    // Modifiers the key type does not use are dropped before comparing, so Num Lock does not
    // disturb a type that looks at Shift and Lock alone. Where no active entry matches exactly,
    // the level is 0.
    const unsigned relevant = mods & type->mods.mask;
    for (int i = 0; i < type->map_count; ++i) {
        const XkbKTMapEntryRec& entry = type->map[i];
        if (entry.active && entry.mods.mask == relevant)
            return entry.level;
    }
    return 0;
}

bool isControl(char32_t c)
{
    // Covers 0x00 to 0x1f and 0x7f to 0x9f. Zero is included, which lets readKeymap() discard
    // symbols that stand for no character.
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

KeySym keysymOf(char32_t c)
{
    const KeySym sym = xkb_utf32_to_keysym(c);
    // Where xkbcommon has no symbol, the Unicode form is built by hand: U+1F600 would become
    // 0x0101F600.
    return sym ? sym : KeySym(0x01000000 + c);
}

// Takes a snapshot of the layout under the current group and locks. If the server gives no map the
// result is empty, so every non-empty text and every Tab or Enter is then refused.
Keymap readKeymap(Display* display)
{
    Keymap km;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (!xkb)
        return km;
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    // Locked and latched modifiers act on the faked keys too, so they count in choosing the level.
    // With Caps Lock on, a usual letter key gives 'A' without Shift and 'a' with it, and the table
    // records it that way.
    const unsigned locked = state.locked_mods | state.latched_mods;
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
        if (XkbKeyNumSyms(xkb, kc) == 0) {
            // A keycode without symbols can still act as a modifier; lending that one would give a
            // character modifier effects.
            if (xkb->map->modmap[kc] == 0)
                km.spare.append(kc);
            continue;
        }
        const KeySym first = XkbKeySymEntry(xkb, kc, 0, 0);
        if (first == XK_Shift_L && !km.shiftKeycode)
            km.shiftKeycode = kc;
        if (first == XK_ISO_Level3_Shift && !km.level3Keycode) {
            km.level3Keycode = kc;
            km.level3Mask = xkb->map->modmap[kc];
        }
    }
    // Fewer modifiers first, then the lowest keycode: the first stroke found for a character stays.
    for (int combination = 0; combination < 4; ++combination) {
        // Combinations 0 to 3 are no modifier, Shift, third level, and both. Those whose modifier
        // key is missing are skipped.
        const bool shift = combination & 1;
        const bool level3 = combination & 2;
        if ((shift && !km.shiftKeycode) || (level3 && !km.level3Keycode))
            continue;
        const unsigned mods = (shift ? ShiftMask : 0) | (level3 ? km.level3Mask : 0);
        for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
            const int groups = XkbKeyNumGroups(xkb, kc);
            // Modifier keys are left out, since striking one would change the state rather than
            // just give a symbol.
            if (groups == 0 || xkb->map->modmap[kc] != 0)
                continue;
            // Keys may have fewer groups than the layout in use: with group 1 active, a key of one
            // group is read from group 0.
            const int group = state.group < groups ? state.group : 0;
            const int level = levelOf(XkbKeyKeyType(xkb, kc, group), mods | locked);
            // The key type can name a level this key has no symbols for.
            if (level >= XkbKeyGroupWidth(xkb, kc, group))
                continue;
            const KeySym sym = XkbKeySymEntry(xkb, kc, level, group);
            // Keypad symbols also translate to digits and operators, so without this test a keypad
            // key could claim a character of the main block.
            if (sym == NoSymbol || isKeypad(sym))
                continue;
            const Stroke stroke{kc, shift, level3};
            if (!km.bySym.contains(sym))
                km.bySym.insert(sym, stroke);
            const char32_t c = xkb_keysym_to_utf32(sym);
            // Keys such as the arrows translate to 0, which isControl() rejects, so they are
            // reachable by symbol but not by character.
            if (!isControl(c) && !km.byChar.contains(c))
                km.byChar.insert(c, stroke);
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
    return km;
}

std::optional<Stroke> keyFor(const Keymap& km, char32_t c)
{
    // A line feed inside a text is struck as Return. Any other control character, a carriage
    // return included, finds no stroke.
    if (c == u'\t' || c == u'\n') {
        const auto key = km.bySym.constFind(c == u'\t' ? KeySym(XK_Tab) : KeySym(XK_Return));
        return key != km.bySym.cend() ? std::optional(*key) : std::nullopt;
    }
    const auto it = km.byChar.constFind(c);
    return it != km.byChar.cend() ? std::optional(*it) : std::nullopt;
}

// Makes an invisible character readable in a message: code 7 is shown as U+0007. The line and
// paragraph separators are treated alike, as they would break the message.
QString shown(char32_t c)
{
    if (isControl(c) || c == 0x2028 || c == 0x2029)
        return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return QString::fromUcs4(&c, 1);
}

// The first character of `text` neither the layout nor a spare keycode can type.
std::optional<QString> firstUntypable(const Keymap& km, const QString& text)
{
    // One spare keycode is enough for any number of missing characters because lend() reuses it.
    // Controls are refused even when there are spares.
    for (char32_t c : text.toUcs4())
        if (!keyFor(km, c) && (isControl(c) || km.spare.isEmpty()))
            return shown(c);
    return std::nullopt;
}

QString windowText(Display* display, Window window, Atom property, Atom type)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString text;
    // Reads at most 1024 units of 32 bits, thus 4096 bytes. A missing property or one of another
    // type brings no items and gives an empty text, which lets the caller try the next property.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 8 && count > 0)
        text = type == XA_STRING ? QString::fromLatin1(reinterpret_cast<char*>(data), qsizetype(count))
                                 : QString::fromUtf8(reinterpret_cast<char*>(data), qsizetype(count));
    if (data)
        XFree(data);
    return text;
}

} // namespace

struct X11Typist::State {
    Display* display = nullptr;

    // The spare keycodes one typing gave characters, and their mapping before.
    struct Lent {
        int keycode;
        // Restarted by press() at each stroke, so both the choice of a keycode to reuse and the
        // wait before reuse count from its latest use.
        QElapsedTimer lastStroke;
        // The full row of symbols as the server reported it, whose length is also needed to
        // restore it.
        std::vector<KeySym> before;
    };
    std::vector<Lent> lent;

    void fake(int keycode, bool down)
    {
        XTestFakeKeyEvent(display, unsigned(keycode), down ? True : False, CurrentTime);
    }

    void press(const Keymap& km, const Stroke& s)
    {
        // Runs for every stroke, because a lent character that occurs again is found in the reread
        // keymap and does not pass through lend().
        for (Lent& l : lent)
            if (l.keycode == s.keycode)
                l.lastStroke.start();
        if (s.shift)
            fake(km.shiftKeycode, true);
        if (s.level3)
            fake(km.level3Keycode, true);
        fake(s.keycode, true);
        fake(s.keycode, false);
        // Each key pressed is released in reverse order, so no modifier stays down for the next
        // stroke.
        if (s.level3)
            fake(km.level3Keycode, false);
        if (s.shift)
            fake(km.shiftKeycode, false);
        XSync(display, False);
    }

    // Maps a spare keycode to `c`: one not lent yet, else the one struck longest ago, once the
    // receiver has had kSettleMs to read the keymap it was struck under. A character with a
    // lower and an upper case gets both, as a letter's key has them, so Caps Lock and Shift act
    // on it as on the layout's letters; any other is the same at both levels (given alone, a
    // keysym would be read as a letter's two cases).
    bool lend(const QList<int>& spare, char32_t c)
    {
        Lent* use = nullptr;
        // Unused spares go first, taken in order: the number already lent is the index of the
        // next. With two spares, a third new character takes over one of them.
        if (lent.size() < size_t(spare.size())) {
            const int keycode = spare.at(qsizetype(lent.size()));
            int per = 0;
            KeySym* syms = XGetKeyboardMapping(display, KeyCode(keycode), 1, &per);
            // Without the old mapping nothing could be restored later, so the keycode is left
            // alone.
            if (!syms)
                return false;
            lent.push_back(Lent{keycode, {}, std::vector<KeySym>(syms, syms + per)});
            XFree(syms);
            use = &lent.back();
        } else if (!lent.empty()) {
            // The longest time since the last stroke marks the keycode whose receiver has had the
            // most time to read its character.
            use = &*std::max_element(lent.begin(), lent.end(), [](const Lent& a, const Lent& b) {
                return a.lastStroke.elapsed() < b.lastStroke.elapsed();
            });
            if (use->lastStroke.elapsed() < kSettleMs)
                QThread::msleep(ulong(kSettleMs - use->lastStroke.elapsed()));
        } else {
            return false;
        }
        const QString one = QString::fromUcs4(&c, 1);
        const QList<uint> lower = one.toLower().toUcs4();
        const QList<uint> upper = one.toUpper().toUcs4();
        KeySym both[2] = {keysymOf(c), keysymOf(c)};
        // Both conversions must give a single code point. For 'é' the pair is é and É; 'ß' has the
        // upper case \"SS\", two characters, so it keeps itself at both levels, as does '€'.
        if (lower.size() == 1 && upper.size() == 1 && lower[0] != upper[0]) {
            both[0] = keysymOf(lower[0]);
            both[1] = keysymOf(upper[0]);
        }
        ErrorTrap trap(display);
        XChangeKeyboardMapping(display, use->keycode, 2, both, 1);
        // Asking for errors syncs first, so on true the server has handled the change and the
        // caller can read the keymap again.
        return !trap.caught();
    }

    // Gives every lent keycode its mapping back, after the receiver had kSettleMs for the last.
    void giveBack()
    {
        // Makes a second call harmless: the destructor calls this again after type() has already
        // restored everything.
        if (lent.empty())
            return;
        // The last stroke may still be unread by its receiver, which would find the keycode empty
        // if it were restored at once.
        QThread::msleep(ulong(kSettleMs));
        ErrorTrap trap(display);
        for (Lent& l : lent)
            XChangeKeyboardMapping(display, l.keycode, int(l.before.size()), l.before.data(), 1);
        lent.clear();
    }
};

X11Typist::X11Typist(std::unique_ptr<State> state) : d(std::move(state)) {}

X11Typist::~X11Typist()
{
    // Restoring needs the connection, so it comes before closing it.
    d->giveBack();
    XCloseDisplay(d->display);
}

std::unique_ptr<X11Typist> X11Typist::open(const QString& display, QString* why)
{
    const QByteArray name = display.toLocal8Bit();
    Display* opened = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    // Each failure goes through here so that an opened display is closed again. Once the state
    // holds the display, ownership passes to the typist and its destructor closes it.
    auto fail = [&](const ui::Phrase& phrase) {
        if (why)
            *why = core::say(phrase).arg(name.isEmpty() ? qEnvironmentVariable("DISPLAY") : display);
        if (opened)
            XCloseDisplay(opened);
        return nullptr;
    };
    if (!opened)
        return fail({"tampilan X11 %1 tidak dapat dibuka", "the X11 display %1 does not open"});
    int event = 0, error = 0, major = 0, minor = 0, opcode = 0;
    if (!XTestQueryExtension(opened, &event, &error, &major, &minor))
        return fail({"server X di %1 tidak punya ekstensi XTEST", "the X server at %1 lacks the XTEST extension"});
    // These two are inputs as well as outputs of the XKB query, and the XTEST query above has
    // overwritten them, so they are set to the version of the library's headers.
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(opened, &opcode, &event, &error, &major, &minor))
        return fail({"server X di %1 tidak punya ekstensi XKB", "the X server at %1 lacks the XKB extension"});
    auto state = std::make_unique<State>();
    state->display = opened;
    return std::unique_ptr<X11Typist>(new X11Typist(std::move(state)));
}

QList<int> X11Typist::spareKeycodes()
{
    return readKeymap(d->display).spare;
}

std::optional<QString> X11Typist::untypable(const QString& text)
{
    return firstUntypable(readKeymap(d->display), text);
}

Typed X11Typist::type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error)
{
    Keymap km = readKeymap(d->display);
    // Must be the list from before any loan. A lent keycode has symbols and drops out of the
    // reread keymap, while lend() indexes by the number already lent. With spares 97 and 120, the
    // second loan takes index 1, keycode 120; the reread list would have just one entry.
    const QList<int> spare = km.spare;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return Typed::Failed;
    };
    // Everything is checked before the first key, so nothing is typed half.
    for (const Step& step : steps) {
        if (step.kind == Step::Kind::Text) {
            if (const std::optional<QString> cannot = firstUntypable(km, step.text))
                return fail(core::say(kCannotType).arg(*cannot));
        } else if (step.kind != Step::Kind::Delay) {
            // Tab and Enter need a key in the layout itself, since spare keycodes are lent to
            // characters in a text only.
            const KeySym sym = step.kind == Step::Kind::Tab ? XK_Tab : XK_Return;
            if (!km.bySym.contains(sym))
                return fail(core::say(kCannotType)
                                .arg(step.kind == Step::Kind::Tab ? QStringLiteral("Tab") : QStringLiteral("Enter")));
        }
    }
    // A shortcut's modifiers still held would turn the text into commands.
    const QDeadlineTimer modifiersDeadline(kModifierWaitMs);
    for (;;) {
        XkbStateRec state{};
        XkbGetState(d->display, XkbUseCoreKbd, &state);
        // Base modifiers are those physically held. A locked Caps Lock or Num Lock is not among
        // them and does not hold up the typing.
        if (state.base_mods == 0)
            break;
        if (stop())
            return Typed::Stopped;
        if (modifiersDeadline.hasExpired())
            return fail(
                core::say(ui::Phrase{"Tombol Ctrl, Alt, Shift atau sejenisnya masih ditekan: tidak ada yang diketik.",
                                     "Ctrl, Alt, Shift or a key like them is still held down: nothing was typed."}));
        QThread::msleep(10);
    }
    // Restores the lent keycodes however the loop below is left: done, stopped or failed.
    struct GiveBack {
        State* d;
        ~GiveBack() { d->giveBack(); }
    } giveBack{d.get()};
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Text:
            for (char32_t c : step.text.toUcs4()) {
                // Asked before each character, so a stop takes effect between strokes and never
                // leaves a key half pressed.
                if (stop())
                    return Typed::Stopped;
                if (const std::optional<Stroke> s = keyFor(km, c)) {
                    d->press(km, *s);
                    continue;
                }
                // The keymap read again says the levels the server made of the mapping.
                std::optional<Stroke> lent;
                // After the loan the whole keymap replaces the old one. That also drops the
                // character a reused keycode had before, which the old table would still point to.
                if (d->lend(spare, c)) {
                    km = readKeymap(d->display);
                    lent = keyFor(km, c);
                }
                // Reached when the server refused the mapping or the new keymap shows no stroke
                // for the character. Earlier characters have already been typed by then.
                if (!lent)
                    return fail(core::say(kCannotType).arg(shown(c)));
                d->press(km, *lent);
            }
            break;
        case Step::Kind::Tab:
        case Step::Kind::Enter:
            if (stop())
                return Typed::Stopped;
            // The symbol was found in the check before the first key; the lookup uses the latest
            // keymap.
            d->press(km, km.bySym.value(step.kind == Step::Kind::Tab ? XK_Tab : XK_Return));
            break;
        case Step::Kind::Delay: {
            const QDeadlineTimer until(step.delayMs);
            // The test comes last, so even a delay of 0 ms asks `stop` once. Slices of at most 10
            // ms keep a long delay responsive.
            do {
                if (stop())
                    return Typed::Stopped;
                QThread::msleep(ulong(qBound<qint64>(qint64(0), until.remainingTime(), qint64(10))));
            } while (!until.hasExpired());
            break;
        }
        }
    }
    return Typed::Done;
}

// The result is 0 when no window has the focus or the queries fail.
std::optional<quint64> X11Typist::focusedWindow()
{
    Display* display = d->display;
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    // Xlib hands out items of format 32 as unsigned longs, whatever their size on the machine,
    // hence the cast below.
    if (XGetWindowProperty(display, root, active, 0, 1, False, XA_WINDOW, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        found = Window(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    if (found)
        return quint64(found);
    // Used when the window manager's property is absent or holds 0.
    int revert = 0;
    XGetInputFocus(display, &found, &revert);
    // The focus can be set to nothing or to follow the pointer; neither names a window.
    if (found == PointerRoot || found == 0)
        return quint64(0);
    // The top-level window the focus is in.
    for (Window w = found;;) {
        Window parent = 0, rootOf = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display, w, &rootOf, &parent, &children, &n))
            break;
        if (children)
            XFree(children);
        // Climbs until the parent is the root. If a window goes away meanwhile, XQueryTree fails
        // and the trap turns the result into 0.
        if (parent == root || parent == 0) {
            found = w;
            break;
        }
        w = parent;
    }
    if (trap.caught())
        return quint64(0);
    return quint64(found);
}

QString X11Typist::focusedTitle()
{
    const std::optional<quint64> window = focusedWindow();
    if (!window || *window == 0)
        return {};
    Display* display = d->display;
    ErrorTrap trap(display);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    QString title = windowText(display, Window(*window), netName, utf8);
    // The older property is tried first as Latin-1 and then as UTF-8, since each read succeeds
    // only for the type it asks for.
    if (title.isEmpty())
        title = windowText(display, Window(*window), XA_WM_NAME, XA_STRING);
    if (title.isEmpty())
        title = windowText(display, Window(*window), XA_WM_NAME, utf8);
    // An error on the way, such as the window closing, discards even a title already read.
    return trap.caught() ? QString() : title;
}

std::unique_ptr<Typist> x11TypistForThisDesktop(QString* why)
{
    const QString session = qEnvironmentVariable("XDG_SESSION_TYPE").toLower();
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool x11 =
        display && (session == QLatin1String("x11") || ((session.isEmpty() || session == QLatin1String("tty")) &&
                                                        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")));
    // Not an X11 session, so `why` stays untouched and another back end may still answer. A
    // Wayland session with DISPLAY set for its X programs ends here too.
    if (!x11)
        return nullptr;
    return X11Typist::open(QString(), why);
}

} // namespace autotype
