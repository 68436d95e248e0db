/*
 * Gets one record's value or two-factor code onto the clipboard, either by having a running ktn do
 * it or by holding the copy in this process until it ends. makeApplication has to run first,
 * because clipVerb reaches a clipboard of its own only when the application built there is a
 * graphical one. clipUsage judges the options from the parsed arguments alone. clipVerb then finds
 * the record, picks the value, offers it through handOver, falls back to holdCopy and ends in
 * report. The signal pipe is at file level because a signal handler is given nothing but the
 * signal's number.
 */
#include "cli/ClipVerb.h"

#include "cli/Output.h"
#include "cli/VerbSupport.h"
#include "cli/Verbs.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "platform/Paths.h"
#include "wire/BridgeSocket.h"
#include "wire/CopyHandOver.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// The longest --timeout: the security settings' own bound.
constexpr int kMaxSeconds = 600;
// How long the running ktn is waited for at each step of the hand-over.
constexpr int kHandOverWaitMs = 5000;

// holdCopy installs its handler for these and puts the default action back for the same list, so a
// signal added here is covered at both ends.
constexpr std::array<int, 3> kClearingSignals{SIGINT, SIGTERM, SIGHUP};

bool displayNamed()
{
    // An empty variable counts as unset, so DISPLAY="" does not lead to a graphical application
    // that has nothing to connect to.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Whether this run has a clipboard other programs see.
bool hasClipboard()
{
    // The cast fails for the plain QCoreApplication that makeApplication builds when no display is
    // named.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // These two Qt platforms run without a screen, so a copy made there would stay inside this
    // process and nobody could paste it.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The signals' write end: a handler may only write a byte there.
int signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    // Runs in signal context, where only async-signal-safe calls such as write are allowed. The
    // pipe is non-blocking, so a full one cannot hang the handler, and a lost byte does no harm
    // because one waiting byte already wakes the loop.
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// What is copied: the value or the code, and what the output names it by.
struct Copied {
    QString value;
    // Being empty is what marks the code: handOver and report both derive their totp flag from it,
    // so a named value must fill it.
    QString column;     // empty for the code
    bool field = false; // `column` names one of the record's own fields
};

// The order matches kOutcomes in report, which is indexed by the enumerator's number.
enum class Outcome { HandedOver, Cleared, Replaced };

void report(const Invocation& inv, const Found& f, const Copied& copied, Outcome outcome, int seconds, int language)
{
    if (inv.has("json")) {
        static constexpr const char* kOutcomes[] = {"handed-over", "cleared", "replaced"};
        // A field's name goes under its own key and leaves "column" null, so a script can tell the
        // three cases apart: the code gives column null and totp true, a field gives column null,
        // totp false and a "field" entry. "seconds" is null when ktn holds the copy, since its own
        // settings decide then, and when there is no timeout.
        QJsonObject json{
            {"id", f.id.text()},
            {"column", copied.column.isEmpty() || copied.field ? QJsonValue() : QJsonValue(copied.column)},
            {"totp", copied.column.isEmpty()},
            {"heldBy", outcome == Outcome::HandedOver ? "ktn" : "ktn-cli"},
            {"outcome", kOutcomes[int(outcome)]},
            {"seconds", outcome == Outcome::HandedOver || seconds == 0 ? QJsonValue() : QJsonValue(seconds)}};
        if (copied.field)
            json.insert("field", copied.column);
        writeJson(json);
        return;
    }
    switch (outcome) {
    case Outcome::HandedOver:
        writeOut(ui::Phrase{"Diserahkan ke ktn yang berjalan, yang menghapusnya dari clipboard sesuai pengaturannya.\n",
                            "Handed to the running ktn, which clears it from the clipboard as its settings say.\n"}
                     .in(language));
        break;
    case Outcome::Cleared:
        writeOut(ui::Phrase{"Dihapus dari clipboard.\n", "Cleared from the clipboard.\n"}.in(language));
        break;
    case Outcome::Replaced:
        writeOut(ui::Phrase{"Diganti oleh program lain; clipboard dibiarkan.\n",
                            "Replaced by another program; the clipboard is left as it is.\n"}
                     .in(language));
        break;
    }
}

// The value handed to the running ktn of this account; false when none took it.
bool handOver(const Found& f, const Copied& copied)
{
    // The reason is dropped on purpose of the fallback: without the folder there is no ktn to ask,
    // and the caller goes on to copy by itself.
    QString why;
    if (!wire::prepareBridgeFolder(&why))
        return false;
    const wire::CopyQuestion question{core::Session::instance().userName(), platform::Paths::dataRoot(),
                                      f.id.text(), copied.column, copied.column.isEmpty(), {}};
    // The proof is computed here from the session's record key, so the question code is handed
    // this function and not the key.
    const wire::CopyProver prove = [](const QByteArray& challenge, const QByteArray& asked) {
        return crypto::handOverProof(core::Session::instance().recordKey(), challenge, asked);
    };
    // Any answer other than Copied counts as not taken, and clipVerb then tries its own copy.
    return wire::askToCopy(wire::clipboardSocketPath(), question, prove, kHandOverWaitMs) == wire::CopyAnswer::Copied;
}

// Copies through the guard and waits for the timeout, a signal or another program's copy; nullopt
// when the signals cannot be watched (nothing is copied then).
std::optional<Outcome> holdCopy(const Invocation& inv, const QString& value, int seconds, int language)
{
    // Stays empty until something ends the copy. finish fills it before quitting the loop, and the
    // dereference after the loop relies on that.
    std::optional<bool> cleared;
    QEventLoop loop;
    const auto finish = [&](bool clearedNow) {
        // The first ending decides. Clearing the clipboard can itself raise a change notice, and
        // that later call must not overwrite the outcome.
        if (!cleared) {
            cleared = clearedNow;
            loop.quit();
        }
    };
    // The handlers are in place before the copy is: a signal never leaves it behind.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::nullopt;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kClearingSignals)
        ::sigaction(number, &action, nullptr);
    // Turns the handler's byte into an ordinary event, so the clearing runs in the loop, where Qt
    // calls are allowed.
    QSocketNotifier signalled(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &loop, [&] {
        unsigned char byte = 0;
        // Empties the pipe, so several signals are handled as one. The read end is non-blocking,
        // so the read fails once nothing is left and the loop stops.
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        finish(core::SecretClipboard::forget());
    });
    QObject::connect(&core::SecretClipboard::instance(), &core::SecretClipboard::expired, &loop, finish);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        // Another program's copy: nothing of ours is left to clear. (The guard's own clear tells
        // this too, once it no longer holds the secret.)
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard() &&
            core::SecretClipboard::instance().isPending())
            finish(core::SecretClipboard::forget());
    });
    // Comes after the signal, expiry and change connections, so no ending of the copy can go
    // unnoticed.
    core::SecretClipboard::copySecret(value, seconds);
    if (!inv.has("json"))
        writeOut(seconds > 0 ? ui::Phrase{"Disalin ke clipboard; dihapus setelah %1 detik, atau lebih awal dengan Ctrl+C.\n",
                                          "Copied to the clipboard; cleared after %1 s, or sooner at Ctrl+C.\n"}
                                   .in(language)
                                   .arg(seconds)
                             : ui::Phrase{"Disalin ke clipboard; dihapus dengan Ctrl+C.\n",
                                          "Copied to the clipboard; cleared at Ctrl+C.\n"}
                                   .in(language));
    loop.exec();
    // The default actions return before the pipe is closed; otherwise a late signal would make the
    // handler write to a closed or reused descriptor.
    for (const int number : kClearingSignals)
        ::signal(number, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    return *cleared ? Outcome::Cleared : Outcome::Replaced;
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    // The arguments are parsed here, ahead of the normal run, because the kind of application must
    // be known before one exists. A parse error is not reported here; it just leads to the plain
    // application.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Parsed parsed = parseArguments(arguments);
    const bool clip = !parsed.error && parsed.invocation.verb && !parsed.invocation.has("help") &&
                      QLatin1String(parsed.invocation.verb->name) == QLatin1String("clip");
    if (!clip || !displayNamed())
        return std::make_unique<QCoreApplication>(argc, argv);
    // Qt chooses its platform while the QGuiApplication is constructed, so the variable must be
    // set before that. A platform the user named is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::optional<QString> clipUsage(const Invocation& inv, int language)
{
    // Stands before the verb check because show takes these two options as well; the checks below
    // it are for clip alone.
    if (inv.has("attribute") && inv.has("field"))
        return ui::Phrase{"--attribute dan --field tidak dapat dipakai bersama",
                          "--attribute and --field cannot be given together"}
            .in(language);
    if (QLatin1String(inv.verb->name) != QLatin1String("clip"))
        return std::nullopt;
    if (inv.has("totp") && inv.has("field"))
        return ui::Phrase{"--totp dan --field tidak dapat dipakai bersama",
                          "--totp and --field cannot be given together"}
            .in(language);
    if (inv.has("totp") && inv.has("attribute"))
        return ui::Phrase{"--totp dan --attribute tidak dapat dipakai bersama",
                          "--totp and --attribute cannot be given together"}
            .in(language);
    if (inv.has("timeout")) {
        bool ok = false;
        const int seconds = inv.value("timeout").toInt(&ok);
        // Zero is refused here although the settings may hold it: 1 and 600 pass, while 0, 601,
        // "10s" and an empty value are usage errors.
        if (!ok || seconds < 1 || seconds > kMaxSeconds)
            return ui::Phrase{"--timeout harus angka 1 sampai %1", "--timeout must be a number from 1 to %1"}
                .in(language)
                .arg(kMaxSeconds);
    }
    return std::nullopt;
}

int clipVerb(const Invocation& inv, int language)
{
    int code = Done;
    std::optional<Found> f = oneRecord(inv.words, language, &code);
    if (!f)
        return code;
    // Every return after the record is found goes through this, so its values are wiped on
    // failures as well as on success.
    const auto done = [&f](int exit) {
        for (QString& v : f->values)
            crypto::wipe(v);
        return exit;
    };
    Copied copied;
    if (inv.has("totp")) {
        std::optional<core::RecordCode> current = currentCode(*f, language, &code);
        if (!current)
            return done(code);
        copied.value = std::move(current->code);
    } else if (inv.has("attribute") || inv.has("field")) {
        std::optional<NamedValue> named = namedValue(inv, *f, language, &code);
        if (!named)
            return done(code);
        copied.column = named->name;
        copied.field = named->field;
        copied.value = std::move(named->value);
    } else {
        // secret, columns and values share one index: with secret flags false, true, true the
        // first hit is 1, and entry 1 of the other two lists is the one copied.
        const qsizetype secret = f->secret.indexOf(true);
        if (secret < 0)
            return done(fail(ui::Phrase{"data ini tidak menyimpan rahasia; sebutkan kolomnya dengan --attribute",
                                        "this record keeps no secret; name its column with --attribute"}
                                 .in(language)));
        copied.column = f->columns.at(secret);
        copied.value = f->values.at(secret);
    }
    const int seconds =
        inv.has("timeout") ? inv.value("timeout").toInt() : core::securityValue(core::Security::spinDetikClipboard);
    Outcome outcome = Outcome::HandedOver;
    // The running ktn is asked for a column or the code; a record's own field ktn-cli copies itself.
    if (copied.field || !handOver(*f, copied)) {
        // Asked only after the hand-over failed, since a run without a display, such as one over a
        // remote shell, can still have a running ktn take the copy.
        if (!hasClipboard()) {
            crypto::wipe(copied.value);
            return done(fail(ui::Phrase{"tidak ada tampilan (DISPLAY atau WAYLAND_DISPLAY) untuk clipboard, dan tidak "
                                        "ada ktn yang berjalan tanpa terkunci untuk akun ini yang menerima salinannya",
                                        "no display (DISPLAY or WAYLAND_DISPLAY) to copy to, and no running, unlocked "
                                        "ktn of this account took the copy"}
                                 .in(language)));
        }
        const std::optional<Outcome> held = holdCopy(inv, copied.value, seconds, language);
        if (!held) {
            crypto::wipe(copied.value);
            return done(fail(QString::fromLocal8Bit(std::strerror(errno))));
        }
        outcome = *held;
    }
    crypto::wipe(copied.value);
    // Needs only the column's name and the outcome, so the value is wiped before it. All three
    // outcomes exit with Done, a replaced copy included.
    report(inv, *f, copied, outcome, seconds, language);
    return done(Done);
}

} // namespace cli
