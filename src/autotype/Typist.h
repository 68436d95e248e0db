#pragma once
// Typing into another program's window: one interface, a back end chosen at run time for the
// desktop ktn runs on (X11 through XTest, GNOME on Wayland through the desktop portal's remote
// desktop, wlroots compositors through the virtual-keyboard protocol), or none with the reason.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace autotype {

// One step of a sequence as it is typed: text (each character by its key symbol), a key, or a
// pause.
struct Step {
    enum class Kind { Text, Tab, Enter, Delay } kind = Kind::Text;
    QString text;   // Text
    int delayMs = 0; // Delay
    friend bool operator==(const Step&, const Step&) = default;
};

// How a typing ended.
enum class Typed {
    Done,
    Stopped,      // the stop check said so between two keys (the focus moved, a lock, Escape)
    Failed,       // the back end could not go on (the reason in `error`)
};

class Typist {
public:
    virtual ~Typist() = default;
    // The back end's name as the settings and messages show it ("X11", "GNOME (Wayland)", ...).
    virtual QString name() const = 0;
    // The first character of `text` the keyboard cannot type through this back end, or none:
    // asked of the whole sequence before the first key, so nothing is ever typed half.
    virtual std::optional<QString> untypable(const QString& text) = 0;
    // Types `steps`; `stop` is asked between keys. `error` says why on Failed.
    virtual Typed type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error) = 0;
    // The window that has the keyboard's focus now, as the back end can tell it (an X11 window
    // id); none where the desktop does not say (Wayland).
    virtual std::optional<quint64> focusedWindow() { return std::nullopt; }
    // That window's title, empty where the desktop does not say.
    virtual QString focusedTitle() { return {}; }
};

// The back end for this desktop, or none with the reason in `why` (in the interface's language).
std::unique_ptr<Typist> typistForThisDesktop(QString* why);

} // namespace autotype
