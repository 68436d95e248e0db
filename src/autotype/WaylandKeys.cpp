/*
 * Holds what typing on Wayland needs besides the protocol itself: turning characters into key
 * symbols, searching a keymap for them, and fetching the compositor's keymap. The fetch runs on a
 * short-lived connection whose callbacks all write into one record on the caller's stack, and each
 * roundtrip yields what the next request depends on. The resulting text can be handed to the
 * layout search, which compiles it with xkbcommon and reports the first character it has no key
 * for.
 */
#include "autotype/WaylandKeys.h"

#include "core/Language.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace autotype {
namespace {

// Levels 1 to 3: what a compositor that types by key symbol presses by itself (none, Shift, AltGr).
constexpr xkb_level_index_t kLevelsPressedForUs = 3;

// Passed as the data pointer to each listener below, so it has to outlive the connection. The
// keymap stays empty unless a readable one arrives.
struct KeymapRead {
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    bool hasKeyboard = false;
    QByteArray keymap;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* read = static_cast<KeymapRead*>(data);
    // The first seat announced is kept and later ones are ignored. Binding at version 1 limits the
    // events the compositor may send to those of that version.
    if (!read->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        read->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {onGlobal, onGlobalRemove};

void onCapabilities(void* data, wl_seat*, uint32_t capabilities)
{
    static_cast<KeymapRead*>(data)->hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {onCapabilities, onSeatName};

void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    auto* read = static_cast<KeymapRead*>(data);
    // Other formats carry no xkb text, and a length of zero cannot be mapped.
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            // The announced size may count a terminating zero, so the copy ends at the first one:
            // 10 bytes with a zero in the last place give 9. The copy also outlives the mapping.
            read->keymap = QByteArray(static_cast<const char*>(mapped), qstrnlen(static_cast<const char*>(mapped), size));
            munmap(mapped, size);
        }
    }
    // The descriptor belongs to the receiver whatever the format, so it is closed on every path.
    close(fd);
}
void onEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
// The empty last slot is the repeat-rate event, which came with version 4; a keyboard taken from a
// seat bound at version 1 does not get it.
const wl_keyboard_listener kKeyboard = {onKeymap, onEnter, onLeave, onKey, onModifiers, nullptr};

} // namespace

quint32 keysymOf(char32_t character)
{
    return xkb_utf32_to_keysym(character);
}

std::optional<QString> firstWithoutKeysym(const QString& text)
{
    // Walks UTF-16 units rather than converted code points, so a lone surrogate is reported as it
    // stands instead of being replaced in a conversion.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (text[i].isSurrogate() && !pair)
            return QString(text[i]);
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // xkbcommon gives control characters a Unicode key symbol no program types by.
        const bool control = QChar::category(c) == QChar::Other_Control && c != U'\t' && c != U'\n' && c != U'\r';
        // Controls other than tab, line feed and return count as missing even where a symbol
        // exists, as for backspace. A character outside the basic plane is returned as both its
        // units.
        if (control || QChar::isNonCharacter(c) || keysymOf(c) == 0)
            return text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return std::nullopt;
}

std::optional<QString> firstMissingFromLayout(const QString& text, const QByteArray& keymapText)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // With no context or an unparsable text the keymap is null, the key loop is never entered, and
    // the first character is reported. An empty text still gives none.
    xkb_keymap* keymap = context ? xkb_keymap_new_from_buffer(context, keymapText.constData(), std::size_t(keymapText.size()),
                                                              XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                                 : nullptr;
    std::optional<QString> missing;
    for (char32_t c : text.toUcs4()) {
        const xkb_keysym_t wanted = keysymOf(c);
        bool found = false;
        for (xkb_keycode_t key = keymap ? xkb_keymap_min_keycode(keymap) : 1;
             keymap && !found && key <= xkb_keymap_max_keycode(keymap); ++key) {
            // Looks at the first layout alone. A key with four levels is searched on levels 0, 1
            // and 2, so a character found just on the fourth, usually Shift with AltGr, counts as
            // missing.
            const xkb_level_index_t levels = std::min(xkb_keymap_num_levels_for_key(keymap, key, 0), kLevelsPressedForUs);
            for (xkb_level_index_t level = 0; !found && level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms);
                // A level may hold several symbols, and one match is enough. The zero test keeps a
                // character without a symbol from matching an empty entry.
                for (int i = 0; i < count; ++i)
                    found = found || (wanted != 0 && syms[i] == wanted);
            }
        }
        if (!found) {
            missing = QString::fromUcs4(&c, 1);
            break;
        }
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return missing;
}

// Three roundtrips in a fixed order: the first brings the seat, the second its capabilities, the
// third the keymap. Each listener is attached before the roundtrip that delivers its events.
QByteArray compositorKeymap()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    KeymapRead read;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &read);
    wl_display_roundtrip(display);
    if (read.seat) {
        wl_seat_add_listener(read.seat, &kSeat, &read);
        wl_display_roundtrip(display);
        // Asking a seat that has never had a keyboard for one is a protocol error, so the
        // capability is checked first.
        if (read.hasKeyboard) {
            read.keyboard = wl_seat_get_keyboard(read.seat);
            wl_keyboard_add_listener(read.keyboard, &kKeyboard, &read);
            wl_display_roundtrip(display);
            wl_keyboard_destroy(read.keyboard);
        }
        wl_seat_destroy(read.seat);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return read.keymap;
}

// An empty `stop` means the wait cannot be cut short. It is asked once more after the time is up,
// so even a wait of 0 ms can return false.
bool pause(int ms, const std::function<bool()>& stop)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        if (stop && stop())
            return false;
        QThread::msleep(ulong(std::min<qint64>(20, ms - waited.elapsed())));
    }
    return !(stop && stop());
}

QString notAvailableHere(const QString& reason)
{
    return core::say({"Ketik otomatis tidak tersedia di desktop ini: %1", "Auto-type is not available on this desktop: %1"})
        .arg(reason);
}

} // namespace autotype
