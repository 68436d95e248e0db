// The running ktn that the browser test (browser.test.mjs) talks to: the program as main() starts
// it, offscreen, on a sandbox of its own (support/TestEnvironment.h), with a known account logged in
// and a few web records, the session's services started. It never ships and no window of it is
// driven by hand: a question whether to fill a site is answered Yes, as a person at the computer
// would, and every box is written to stdout so the test sees what ktn said.
//
// Lines on stdin, answers on stdout (one line each, lists closed by "end"):
//   (at start)          -> "ready <socket path>" once the bridge listens
//   pair yes / pair no  -> "answered" (the pairing asked, below)
//   lock / unlock       -> "locked" / "unlocked"
//   records <table>     -> "row <name>|<user>|<address>|past=<earlier passwords>" ..., "end"
//   history             -> "entry <text>" ..., "end"
//   quickfind <words>   -> "hit <table>|<name>|<detail>" ..., "end"
//   quit                -> "bye", and the program ends
// Unasked: "box <title>|<text>" for every message box shown, "pairing <browser>|<code>" when a
// browser asks to pair (answered by "pair yes" or "pair no").

#include "browser/BrowserBridge.h"
#include "common/SessionLock.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "desktop/MessageBox.h"
#include "quickfind/SessionIndex.h"
#include "wire/BridgeSocket.h"
#include "support/SessionRecords.h"
#include "support/StartedProgram.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <optional>
#include <utility>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("budiman");
const QString kPassword = QStringLiteral("rahasia-1");

void say(const QString& line)
{
    std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The records the browser's pages are matched against: one for the site itself, one on a
// subdomain of it (in another web category), one that says http, and one with a 2FA secret (the
// standard's SHA-1 seed, six digits every 30 s).
void writeFixtures()
{
    const db::Database& user = core::UserConnection();
    testsupport::writeRows(user, "tbJejaringSosial", {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
                           {{"Example", "budi", "Sandi-Example-1", "https://example.com/login"}});
    testsupport::writeRows(user, "tbElectronicMail", {"Nama_Server", "Nama_Pengguna", "Password", "URL"},
                           {{"Example Mail", "budi.mail", "Sandi-Mail-2", "https://login.example.com/"}});
    testsupport::writeRows(user, "tbForumInternet", {"Nama_Forum", "Nama_Pengguna", "Password", "URL"},
                           {{"Forum Plain", "budi.plain", "Sandi-Plain-3", "http://plain.example.net/"}});
    testsupport::writeRows(user, "tbBlogging", {"Nama_Penyedia_Blog", "Nama_Pengguna", "Password", "URL"},
                           {{"Otp Blog", "budi.otp", "Sandi-Otp-4", "https://otp.example.org/"}});
    const auto facts = db::recordFacts(user, "tbBlogging", 1);
    if (!facts)
        qFatal("the 2FA record has no facts");
    db::Database& connection = core::UserConnection();
    db::setTwoFactorSecret(connection, facts->id,
                           "otpauth://totp/Otp:budi.otp?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&algorithm=SHA1"
                           "&digits=6&period=30");
}

void printRecords(const QString& table)
{
    const core::CategoryDescriptor* found = nullptr;
    for (const core::CategoryDescriptor& d : core::kCategories)
        if (table == QLatin1String(d.table))
            found = &d;
    if (!found || !found->webAddress) {
        say(QStringLiteral("end"));
        return;
    }
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(table));
    const int name = rs.fieldIndex(QLatin1String(found->sortKey));
    const int user = rs.fieldIndex(QStringLiteral("Nama_Pengguna"));
    const int address = rs.fieldIndex(QLatin1String(found->webAddress));
    for (int row = 0; row < rs.recordCount(); ++row) {
        const auto facts = db::recordFacts(core::UserConnection(), table, rs.rowidAt(row));
        const std::size_t past = facts ? db::pastSecrets(core::UserConnection(), facts->id).size() : 0;
        say(QStringLiteral("row %1|%2|%3|past=%4")
                .arg(rs.valueAt(row, name), rs.valueAt(row, user), rs.valueAt(row, address))
                .arg(past));
    }
    say(QStringLiteral("end"));
}

void printQuickFind(const QString& words)
{
    auto& index = quickfind::SessionIndex::instance();
    std::optional<quickfind::Results> results;
    if (!QTest::qWaitFor([&] { return (results = index.find(words)).has_value(); }, 10000))
        say(QStringLiteral("not ready"));
    if (results)
        for (const quickfind::Hit& hit : results->hits)
            say(QStringLiteral("hit %1|%2|%3")
                    .arg(QLatin1String(core::descriptor(hit.category).table), hit.name, hit.detail));
    say(QStringLiteral("end"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!crypto::initialise())
        return 1;
    core::installCategoryTables();
    int code = 0;
    {
        testsupport::TestEnvironment env;
        const testsupport::Account account = env.createAccount(kUser, kPassword);
        testsupport::StartedProgram program;
        if (!program.logIn(kUser, kPassword) || !program.mainWindow())
            qFatal("the test account does not log in");
        // A question is what a person answers at the computer: Yes, as the test stands in for
        // them; any other box is only told.
        platform::MessageBox::setHook([](platform::MessageBox::Icon icon, const QString& title, const QString& text,
                                         const QString&) {
            say(QStringLiteral("box %1|%2").arg(title, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
            return icon == platform::MessageBox::Icon::Question ? platform::MessageBox::Yes
                                                                : platform::MessageBox::Ok;
        });
        // The pairing window's question is told with its code and waits for the test's answer,
        // as the window waits for a person: meanwhile the test compares the code with the popup's.
        std::optional<bool> pairReply;
        browser::testing::setPairingAnswer([&pairReply](const QString& name, const QString& code) {
            say(QStringLiteral("pairing %1|%2").arg(name, code));
            const bool answered = QTest::qWaitFor([&pairReply] { return pairReply.has_value(); }, 60000);
            return answered && *std::exchange(pairReply, std::nullopt);
        });
        writeFixtures();
        program.mainWindow()->timerDefaultTampilkanData_Timer();
        if (!QTest::qWaitFor([] { return quickfind::SessionIndex::instance().isReady(); }, 10000))
            qFatal("the search's index is not read");
        if (!QTest::qWaitFor([] { return browser::BrowserBridge::instance().isListening(); }, 10000))
            qFatal("the bridge does not listen: %s", qUtf8Printable(browser::BrowserBridge::instance().state().in(1)));
        say(QStringLiteral("ready %1").arg(wire::bridgeSocketPath()));

        QByteArray pending;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                input.setEnabled(false);
                QCoreApplication::exit(0);
                return;
            }
            pending.append(buffer, n);
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
                const QString line = QString::fromUtf8(pending.left(end)).trimmed();
                pending.remove(0, end + 1);
                const QString word = line.section(QLatin1Char(' '), 0, 0);
                const QString rest = line.section(QLatin1Char(' '), 1);
                if (word == QLatin1String("lock")) {
                    common::SessionLock::request();
                    say(core::Session::instance().isLocked() ? QStringLiteral("locked") : QStringLiteral("not locked"));
                } else if (word == QLatin1String("unlock")) {
                    crypto::RecordKey key;
                    if (crypto::passwordTakes(core::Session::instance().passwordHash(), kPassword, &key))
                        common::SessionLock::unlock(std::move(key));
                    say(core::Session::instance().isLocked() ? QStringLiteral("still locked") : QStringLiteral("unlocked"));
                } else if (word == QLatin1String("pair")) {
                    pairReply = rest == QLatin1String("yes");
                    say(QStringLiteral("answered"));
                } else if (word == QLatin1String("records")) {
                    printRecords(rest);
                } else if (word == QLatin1String("history")) {
                    for (const QString& text : testsupport::historyTexts(env, account.databasePath))
                        say(QStringLiteral("entry ") + text);
                    say(QStringLiteral("end"));
                } else if (word == QLatin1String("quickfind")) {
                    printQuickFind(rest);
                } else if (word == QLatin1String("quit")) {
                    say(QStringLiteral("bye"));
                    QCoreApplication::exit(0);
                } else {
                    say(QStringLiteral("unknown ") + line);
                }
            }
        });
        code = QApplication::exec();
    }
    return code;
}
