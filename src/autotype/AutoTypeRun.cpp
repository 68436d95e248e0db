/*
 * Turns a stored record into a list of key steps and has a Typist send them to another program's
 * window. run() reads the texts, resolves the steps, hands them to typeSteps and wipes them
 * afterwards; typeSteps waits for the focus, tests the characters and types. The lock state is
 * asked again after the wait, because the wait runs the event loop and the session can lock
 * meanwhile. stopNow and typeSteps share stop_: the first records why typing has to end, the
 * second turns that into a message.
 */
#include "autotype/AutoTypeRun.h"

#include "autotype/Sequence.h"

#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/RecordMarks.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "platform/Phrase.h"
#include "platform/SystemInfo.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace autotype {
namespace {

using platform::Phrase;

// Each phrase holds the Indonesian text first, then the English. Where there is a %1, typeSteps
// fills it with the untypable text, the Typist's error or the record's name.
constexpr Phrase kLocked{"ktn terkunci: tidak ada yang diketik.", "ktn is locked: nothing was typed."};
constexpr Phrase kOwnWindow{"Jendela tujuan adalah jendela ktn sendiri: tidak ada yang diketik.",
                            "The target window is one of ktn's own: nothing was typed."};
constexpr Phrase kFocusNotBack{"Jendela tujuan tidak kembali mendapat fokus",
                               "The target window did not get the focus back"};
constexpr Phrase kUntypable{"Tata letak papan ketik tidak dapat mengetik '%1'", "The keyboard layout cannot type '%1'"};
constexpr Phrase kStoppedFocus{"Pengetikan berhenti: fokus pindah ke jendela lain.",
                               "Typing stopped: the focus moved to another window."};
constexpr Phrase kStoppedLock{"Pengetikan berhenti: ktn terkunci.", "Typing stopped: ktn locked."};
constexpr Phrase kStoppedEscape{"Pengetikan berhenti: Escape ditekan.", "Typing stopped: Escape was pressed."};
constexpr Phrase kStopped{"Pengetikan berhenti.", "Typing stopped."};
constexpr Phrase kFailed{"Pengetikan gagal: %1", "Typing failed: %1"};
constexpr Phrase kDone{"%1 diketik.", "%1 typed."};
constexpr Phrase kGone{"Catatan ini sudah tidak ada.", "This record is no longer there."};
constexpr Phrase kNoSecret{"Catatan ini tidak menyimpan password.", "This record keeps no password."};

// The user-name columns a category may keep: a web account's, a program's registration's.
constexpr const char* kUserColumns[] = {"Nama_Pengguna", "Username"};

const char* userColumnOf(const core::CategoryDescriptor& category)
{
    // The outer loop runs over the category's columns, so their order decides when both names
    // occur. The spelling returned is the category's own, which record.field is then asked for.
    for (const core::TableColumn& column : category.columns)
        for (const char* user : kUserColumns)
            if (core::sameText(column.column, user))
                return column.column;
    return nullptr;
}

Outcome said(Outcome::Kind kind, const Phrase& phrase)
{
    return {kind, core::say(phrase)};
}

void wipeSteps(QList<Step>& steps)
{
    // Wiped before the clear, which would only release the memory with the texts still in it.
    for (Step& step : steps)
        crypto::wipe(step.text);
    steps.clear();
}

} // namespace

RecordTexts::~RecordTexts()
{
    crypto::wipe(password);
    crypto::wipe(totp);
    crypto::wipe(userName);
}

std::optional<RecordTexts> readRecordTexts(const db::RecordId& id, QString* why)
{
    // `why` may be null: the reason is then dropped and only the empty result tells of the
    // refusal.
    const auto fail = [why](const Phrase& phrase) {
        if (why)
            *why = core::say(phrase);
        return std::nullopt;
    };
    db::Database& connection = core::UserConnection();
    // The id leads to a table and row, the table to its category, and the category names the
    // columns to read. Either lookup failing is reported as a record that is gone.
    const std::optional<db::RecordPlace> place = db::recordPlace(connection, id);
    const core::CategoryDescriptor* category = place ? core::descriptorOfTable(place->table) : nullptr;
    if (!category)
        return fail(kGone);
    const char* secret = core::firstSecretColumn(*category);
    if (!secret)
        return fail(kNoSecret);
    db::Recordset record(connection);
    record.open(core::recordQuery(category->category, place->rowid));
    if (!record.hasCurrent())
        return fail(kGone);
    RecordTexts texts;
    texts.name = record.field(QLatin1String(category->sortKey));
    // A category with no such column leaves the user name empty; that alone is no reason to
    // refuse.
    if (const char* user = userColumnOf(*category))
        texts.userName = record.field(QLatin1String(user));
    texts.password = record.field(QLatin1String(secret));
    core::RecordCode code = core::recordCode(id);
    // The exchange takes the code out and leaves an empty string behind, so the wipe below cannot
    // clear the text just handed to `texts`. In any other state the wipe clears whatever code.code
    // holds.
    if (code.state == core::RecordCode::State::Ready)
        texts.totp = std::exchange(code.code, {});
    crypto::wipe(code.code);
    return texts;
}

QList<Step> defaultSteps(const RecordTexts& texts)
{
    // Built directly, without the parser: for the user name "ana" the steps are the text "ana",
    // Tab, the password, Enter.
    return {{Step::Kind::Text, texts.userName},
            {Step::Kind::Tab, {}},
            {Step::Kind::Text, texts.password},
            {Step::Kind::Enter, {}}};
}

std::optional<QList<Step>> stepsForRecord(const db::RecordId& id, const RecordTexts& texts, QString* why)
{
    const auto refuse = [why](const platform::KeptPhrase& reason) -> std::optional<QList<Step>> {
        if (why)
            *why = reason.in(core::UiLanguage());
        return std::nullopt;
    };
    QString text;
    try {
        text = sequenceOf(core::UserConnection(), id);
    } catch (const db::Error& e) {
        // Both language versions of the database error are kept, so the refusal can be given in
        // the interface's language.
        return refuse(platform::KeptPhrase(platform::InBoth{e.description(0), e.description(1)}));
    }
    platform::KeptPhrase error;
    const std::optional<Sequence> sequence = parseSequence(text, &error);
    if (!sequence)
        return refuse(error);
    // An empty code matters only to a sequence that uses it. currentTotp is asked again here for
    // the reason; should it give a code after all, that code is wiped and the sequence still
    // refused, as `texts` was read without it.
    if (sequence->needsTotp() && texts.totp.isEmpty()) {
        platform::KeptPhrase noCode;
        if (std::optional<QString> code = currentTotp(id, &noCode)) {
            crypto::wipe(*code);
            return refuse(platform::KeptPhrase(platform::InBoth{"Kode 2FA data ini belum dapat dibaca.",
                                                                "The record's 2FA code cannot be read yet."}));
        }
        return refuse(noCode);
    }
    return resolveSteps(*sequence, {texts.userName, texts.password, texts.totp});
}

bool isOwnTopLevel(quint64 window)
{
    // handle() is tested first because winId() would create a native window for one that has none
    // yet.
    for (QWindow* own : QGuiApplication::topLevelWindows())
        if (own->handle() && quint64(own->winId()) == window)
            return true;
    return false;
}

bool sessionUnlocked()
{
    const core::Session& session = core::Session::instance();
    return session.isLoggedIn() && !session.isLocked();
}

// Only a reference to the Typist is kept, so it must outlive the run.
AutoTypeRun::AutoTypeRun(Typist& typist) : typist_(typist), isOwn_(&isOwnTopLevel) {}

Outcome AutoTypeRun::run(const db::RecordId& id)
{
    if (!sessionUnlocked())
        return said(Outcome::Kind::Refused, kLocked);
    QString why;
    std::optional<RecordTexts> texts = readRecordTexts(id, &why);
    if (!texts)
        return {Outcome::Kind::Refused, why};
    std::optional<QList<Step>> read = stepsForRecord(id, *texts, &why);
    if (!read)
        return {Outcome::Kind::Refused, why};
    // Moved, not copied: a copy would share its list with `read`, and the loop in wipeSteps would
    // detach and wipe a duplicate.
    QList<Step> steps = std::move(*read);
    Outcome outcome = typeSteps(steps, texts->name);
    wipeSteps(steps);
    return outcome;
}

// Gives the focused window's id, 0 when the desktop cannot name it but ktn has let go of the
// focus, or none on timeout or lock. Callers must treat 0 as unknown, not as a window.
std::optional<quint64> AutoTypeRun::waitForFocus()
{
    // With a target only that very window will do; an unknown focus never equals it.
    const auto arrived = [this](std::optional<quint64> focused) {
        if (target_)
            return focused == target_;
        return focused.has_value() && !isOwn_(*focused);
    };
    const QDateTime deadline = platform::Clock::now().addMSecs(kFocusWaitMs);
    for (;;) {
        const std::optional<quint64> focused = typist_.focusedWindow();
        if (arrived(focused))
            return focused;
        // A desktop that does not say which window has the focus: ktn's windows letting go of
        // it is all there is to wait for.
        if (!focused && !target_ && !QGuiApplication::focusWindow())
            return quint64(0);
        // Tested after the focus, so a window that already has it is accepted without waiting. At
        // 20 ms a round, 2000 ms allow about 100 rounds.
        if (platform::Clock::now() >= deadline || !sessionUnlocked())
            return std::nullopt;
        // A nested event loop instead of a sleep lets Qt go on handling events, such as ktn's
        // windows being hidden or the session locking.
        QEventLoop pause;
        QTimer::singleShot(kFocusPollMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

bool AutoTypeRun::stopNow(std::optional<quint64> typingInto)
{
    // When several reasons hold at once, lock goes before Escape and Escape before focus. A
    // recorded reason stays, so later calls still answer true even if the focus has come back. For
    // window 0 the focus is not compared.
    if (!sessionUnlocked())
        stop_ = Stop::Lock;
    else if (escaped_ && escaped_())
        stop_ = Stop::Escape;
    else if (typingInto && *typingInto && typist_.focusedWindow() != typingInto)
        stop_ = Stop::Focus;
    return stop_ != Stop::None;
}

Outcome AutoTypeRun::typeSteps(const QList<Step>& steps, const QString& name)
{
    if (!sessionUnlocked())
        return said(Outcome::Kind::Refused, kLocked);
    // Refused here already, to spare the wait for a window that must not be typed into.
    if (target_ && isOwn_(*target_))
        return said(Outcome::Kind::Refused, kOwnWindow);
    const std::optional<quint64> window = waitForFocus();
    // waitForFocus gives none both for a lock and for a timeout; asking for the lock first keeps
    // the two messages apart.
    if (!sessionUnlocked())
        return said(Outcome::Kind::Refused, kLocked);
    if (!window)
        return said(Outcome::Kind::Stopped, kFocusNotBack);
    if (*window && isOwn_(*window))
        return said(Outcome::Kind::Refused, kOwnWindow);

    // Joined so that one question covers all texts; Tab and Enter steps add nothing to it. The
    // joined string holds the password and is wiped right after the answer.
    QString whole;
    for (const Step& step : steps)
        if (step.kind == Step::Kind::Text)
            whole += step.text;
    const std::optional<QString> cannot = typist_.untypable(whole);
    crypto::wipe(whole);
    if (cannot)
        return {Outcome::Kind::Refused, core::say(kUntypable).arg(*cannot)};

    // Reset because the same object can type more than once, and an old reason would stop the new
    // run at its first check.
    stop_ = Stop::None;
    QString error;
    const Typed typed = typist_.type(
        steps, [this, window] { return stopNow(window); }, &error);
    switch (typed) {
    case Typed::Done: return {Outcome::Kind::Done, core::say(kDone).arg(name)};
    case Typed::Failed: return {Outcome::Kind::Failed, core::say(kFailed).arg(error)};
    case Typed::Stopped: break;
    }
    switch (stop_) {
    case Stop::Focus: return said(Outcome::Kind::Stopped, kStoppedFocus);
    case Stop::Lock: return said(Outcome::Kind::Stopped, kStoppedLock);
    case Stop::Escape: return said(Outcome::Kind::Stopped, kStoppedEscape);
    case Stop::None: break;
    }
    // Reached when the Typist reports a stop although stopNow recorded no reason.
    return said(Outcome::Kind::Stopped, kStopped);
}

} // namespace autotype
