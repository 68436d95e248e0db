#pragma once
// The global shortcut on X11: a key grabbed on the root window over an X connection of its own
// (XGrabKey, also with Caps Lock and Num Lock on, so the key works whatever they say), read when
// its socket has data (a QSocketNotifier on the connection's descriptor), so a press anywhere on
// the desktop comes as pressed(). While a sequence is typed, Escape is grabbed the same way and
// asked for between keys (escapePressed: the connection is read there and then, the typing runs
// without the event loop). A Wayland desktop offers no such grab to a program: there is none.

#include <QByteArray>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace autotype {

// An X key symbol and modifier mask for one stroke; none for a key X cannot be asked for here.
struct GrabbedKey {
    unsigned long keysym = 0;
    unsigned int modifiers = 0;
    friend bool operator==(const GrabbedKey&, const GrabbedKey&) = default;
};
std::optional<GrabbedKey> grabbedKeyOf(const QKeySequence& key);

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // The shortcut of this desktop; none, with the reason in `why`, where there is none (not an
    // X11 session, no display).
    static std::unique_ptr<GlobalShortcut> forThisDesktop(QString* why);
    // The shortcut over the X display `name` (empty: $DISPLAY) whatever Qt draws on.
    static std::unique_ptr<GlobalShortcut> onDisplay(const QByteArray& name, QString* why);
    ~GlobalShortcut() override;

    // Takes `key` in place of the key held before; false, with the reason, when the key is none
    // X can grab or another program holds it. An empty key lets go only.
    bool grab(const QKeySequence& key, QString* why);
    void release();

    // Escape, grabbed from beginEscape until endEscape.
    void beginEscape();
    bool escapePressed();
    void endEscape();

signals:
    void pressed();

private:
    explicit GlobalShortcut(void* display);
    void readEvents();
    bool grabKey(const GrabbedKey& key, bool on);

    void* display_ = nullptr; // Display*
    QSocketNotifier* notifier_ = nullptr;
    std::optional<GrabbedKey> held_;
    bool escapeHeld_ = false;
    bool escaped_ = false;
};

} // namespace autotype
