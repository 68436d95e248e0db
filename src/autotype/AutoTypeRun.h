#pragma once
// The road of one auto-type, below the windows: given a record (by its id, read on the session's
// connection) and the desktop's Typist.
//
// 1. Refused while no session is unlocked: nothing is typed while locked.
// 2. The record read again now: its name, user name (Nama_Pengguna, a program's Username), its
//    first secret column (a web account's password, a serial key) and its current two-factor code
//    (core::recordCode); refused when it is gone or keeps no secret. Its steps: its own sequence
//    (its "Auto-Type" field) or the default {USERNAME}{TAB}{PASSWORD}{ENTER}, read by
//    Sequence.h and refused whole before any key (stepsForRecord).
// 3. The caller has hidden ktn's windows; the run waits until the window that had the focus
//    before ktn has it again (setTarget; none known: any window that is not one of ktn's own),
//    asking the Typist every 20 ms, for at most 2 s of platform::Clock; otherwise it stops and
//    says so. A target that is one of ktn's own top-level windows is refused: nothing is ever typed
//    into ktn itself.
// 4. The whole resolved text asked of Typist::untypable before the first key: a character the
//    layout cannot type refuses the sequence, naming it.
// 5. Typist::type, with a stop check between keys: the focus moved to another window, the
//    session locked, Escape (setEscaped: on X11 a grab of Escape over a connection of its own,
//    autotype/GlobalShortcut.h; a desktop that gives no such grab has none). The texts typed are wiped when the run
//    ends.
//
// The outcome's message is in the interface's language; the caller shows it.

#include "autotype/Typist.h"
#include "db/RecordId.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace autotype {

// What a record gives a sequence; its secrets are wiped when it goes.
struct RecordTexts {
    QString name;
    QString userName;
    QString password;
    QString totp; // empty where the record keeps no two-factor secret
    RecordTexts() = default;
    RecordTexts(const RecordTexts&) = delete;
    RecordTexts& operator=(const RecordTexts&) = delete;
    RecordTexts(RecordTexts&&) = default;
    RecordTexts& operator=(RecordTexts&&) = default;
    ~RecordTexts();
};

// The record `id` as it is stored now; none, with the reason in `why`, when it is gone or keeps
// no secret to type.
std::optional<RecordTexts> readRecordTexts(const db::RecordId& id, QString* why);

// {USERNAME}{TAB}{PASSWORD}{ENTER}.
QList<Step> defaultSteps(const RecordTexts& texts);

// The steps typed for the record `id`: its own sequence (its "Auto-Type" field, Sequence.h) or
// the default, filled with `texts`; none, with the reason in `why`, for a sequence refused whole
// (an unknown placeholder), fields that do not read, or a {TOTP} the record has no code for.
std::optional<QList<Step>> stepsForRecord(const db::RecordId& id, const RecordTexts& texts, QString* why);

struct Outcome {
    enum class Kind { Done, Refused, Stopped, Failed } kind = Kind::Done;
    QString message;
};

class AutoTypeRun {
public:
    explicit AutoTypeRun(Typist& typist);

    // The window to type into (an X11 window id); none: the first window not ktn's own that gets
    // the focus.
    void setTarget(std::optional<quint64> window) { target_ = window; }
    // Whether a window is one of ktn's own; by default ktn's top-level windows as Qt knows them.
    void setOwnWindows(std::function<bool(quint64)> isOwn) { isOwn_ = std::move(isOwn); }
    // Whether Escape was pressed since the typing began; by default never.
    void setEscaped(std::function<bool()> escaped) { escaped_ = std::move(escaped); }

    // The whole road for the record `id`.
    Outcome run(const db::RecordId& id);
    // From step 3 on, for steps already made; `name` is what the messages call the record.
    Outcome typeSteps(const QList<Step>& steps, const QString& name);

    static constexpr int kFocusWaitMs = 2000;
    static constexpr int kFocusPollMs = 20;

private:
    enum class Stop { None, Focus, Lock, Escape };
    // Waits for the focus (step 3); the window that has it, or none when it did not come.
    std::optional<quint64> waitForFocus();
    bool stopNow(std::optional<quint64> typingInto);

    Typist& typist_;
    std::optional<quint64> target_;
    std::function<bool(quint64)> isOwn_;
    std::function<bool()> escaped_;
    Stop stop_ = Stop::None;
};

// Whether the window is one of ktn's top-level windows (Qt's windows of this process).
bool isOwnTopLevel(quint64 window);
// Whether a session is logged in and not locked.
bool sessionUnlocked();

} // namespace autotype
