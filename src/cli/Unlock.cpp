/*
 * Takes a run from a user name to an open user database, and back. logIn settles the name, reads
 * the password through readLine or askOnTerminal, has the login database's candidates checked
 * against it, hands the verified key to core::Session and only then opens the user connection;
 * endSession undoes this. A refusal comes back as text in the chosen language, and nullopt means
 * success. While askOnTerminal waits, two globals tell the signal handler which terminal to
 * restore.
 */
#include "cli/Unlock.h"

#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "login/LoginCheck.h"
#include "login/RememberedLogin.h"

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

// No password comes near this; a longer line is not read on.
constexpr int kMaxPasswordBytes = 4096;

// The terminal whose echo a prompt turned off, and how it was before: a signal that ends the run
// meanwhile puts it back first (tcsetattr may be called from a handler), then ends the run as it
// would have. Without this a Ctrl+C at the prompt leaves the shell typing blind.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile sig_atomic_t promptTerminal = -1;
termios beforePrompt{};

// The signal is blocked while its handler runs, so the raise takes effect on return, when the
// default action set just before it ends the process.
extern "C" void restoreTerminalAndEnd(int signal)
{
    if (promptTerminal >= 0)
        ::tcsetattr(promptTerminal, TCSANOW, &beforePrompt);
    struct sigaction fallBack {};
    fallBack.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallBack, nullptr);
    ::raise(signal);
}

ui::Phrase wrongLogin()
{
    return {"Nama Pengguna atau Password salah, atau akun tidak terdaftar.",
            "The user name or password is wrong, or the account is not registered."};
}

} // namespace

std::optional<QString> readLine(int fd)
{
    QByteArray bytes;
    // Room for the longest line at once: growing the buffer would leave copies of a secret in
    // freed memory.
    bytes.reserve(kMaxPasswordBytes);
    char c = 0;
    // Tells an empty line from no input: a lone newline gives an empty string, a descriptor
    // already at its end gives nullopt.
    bool any = false;
    while (bytes.size() < kMaxPasswordBytes) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        bytes.append(c);
    }
    // A line may end in CR LF: the CR is no part of the password.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QString line = QString::fromUtf8(bytes);
    bytes.fill('\0');
    if (!any)
        return std::nullopt;
    return line;
}

std::optional<QString> askOnTerminal(const QString& prompt)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    termios old{};
    const bool isTerminal = ::tcgetattr(tty, &old) == 0;
    if (!isTerminal) {
        ::close(tty);
        return std::nullopt;
    }
    // The echo goes off before the prompt shows: nothing typed after the prompt is ever echoed.
    beforePrompt = old;
    // Set after beforePrompt is filled, since the handler takes a value of 0 or more as leave to
    // restore from it.
    promptTerminal = tty;
    struct sigaction restoring {};
    restoring.sa_handler = restoreTerminalAndEnd;
    sigemptyset(&restoring.sa_mask);
    struct sigaction kept[std::size(kEndingSignals)]{};
    // The handlers go in before the echo goes off, so none of these signals can end the run with
    // the terminal left quiet.
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &restoring, &kept[i]);
    // ICANON leaves line editing to the terminal, so a corrected typing mistake never reaches
    // readLine. TCSAFLUSH below drops what was typed before the prompt, which would otherwise
    // count as the answer.
    termios quiet = old;
    quiet.c_lflag &= tcflag_t(~ECHO);
    quiet.c_lflag |= ICANON;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    const QByteArray shownPrompt = prompt.toUtf8();
    [[maybe_unused]] const ssize_t shown = ::write(tty, shownPrompt.constData(), std::size_t(shownPrompt.size()));
    std::optional<QString> line = readLine(tty);
    ::tcsetattr(tty, TCSAFLUSH, &old);
    // The earlier handlers return only once the echo is back; the other order would leave a moment
    // when Ctrl+C ends the run without it.
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &kept[i], nullptr);
    promptTerminal = -1;
    [[maybe_unused]] const ssize_t ended = ::write(tty, "\n", 1);
    ::close(tty);
    return line;
}

std::optional<QString> logIn(const Invocation& invocation, int language)
{
    QString userName = invocation.value("user");
    // A --user given empty is refused below, not replaced by the remembered name.
    if (!invocation.has("user"))
        userName = login::readRemembered().value(QStringLiteral("textPengguna"));
    if (userName.trimmed().isEmpty())
        return ui::Phrase{"tidak ada nama pengguna: berikan --user NAMA", "no user name: give --user NAME"}.in(
            language);

    std::optional<QString> password;
    if (invocation.has("password-fd")) {
        bool ok = false;
        const int fd = invocation.value("password-fd").toInt(&ok);
        if (!ok || fd < 0 || ::fcntl(fd, F_GETFD) < 0)
            return ui::Phrase{"deskriptor --password-fd %1 tidak terbuka", "descriptor --password-fd %1 is not open"}
                .in(language)
                .arg(invocation.value("password-fd"));
        password = readLine(fd);
        if (!password)
            return ui::Phrase{"tidak ada password pada deskriptor %1", "no password on descriptor %1"}.in(language).arg(
                fd);
    } else {
        password = askOnTerminal(ui::Phrase{"Password untuk %1: ", "Password for %1: "}.in(language).arg(userName));
        if (!password)
            return ui::Phrase{"tidak ada terminal untuk menanyakan password: berikan --password-fd N",
                              "no terminal to ask for the password on: give --password-fd N"}
                .in(language);
    }

    // Without candidates the check stays as constructed, and its initial outcome decides the
    // switch below.
    login::LoginCheck check;
    try {
        core::OpenLoginDatabase();
        const QList<login::AccountCandidate> candidates = login::findAccounts(core::LoginConnection(), userName);
        if (!candidates.isEmpty())
            check = login::checkLogin(candidates, *password);
    } catch (const db::Error& error) {
        crypto::wipe(*password);
        return error.description(language);
    }
    crypto::wipe(*password);
    switch (check.outcome) {
    case login::LoginCheck::Refused: return wrongLogin().in(language);
    case login::LoginCheck::DatabaseFailed: return check.failureIn(language);
    case login::LoginCheck::Verified: break;
    }
    if (check.needsSealing || check.keepsPlainCopies)
        return ui::Phrase{"akun ini harus dibuka sekali di ktn lebih dahulu (pemindahan ke halaman tersegel)",
                          "open this account once in ktn first (the move into sealed pages)"}
            .in(language);
    core::Session::instance().logIn(check.storedName, check.passwordHash, std::move(check.key));
    try {
        core::ReopenUserConnection();
    } catch (const db::Error& error) {
        endSession();
        return error.description(language);
    }
    return std::nullopt;
}

void endSession()
{
    // Connections close before the session gives up the key they were opened with. logIn also
    // calls this when the user connection fails to open, so that no half-made login is left
    // behind.
    core::UserConnection().close();
    core::DataLoginConnection().close();
    core::LoginConnection().close();
    core::Session::instance().logOut();
}

} // namespace cli
