#pragma once
// How the tests are written: one QTest program per area under tests/, mirroring src/, run by CTest
// with QT_QPA_PLATFORM=offscreen; tables of cases (_data() rows) instead of near-copies, expected
// texts written out literally, each new test seen failing once. Sealed databases: keyFor(path) knows
// the key of each account createAccount made (and of one made through a window, after learnKey),
// the session's, and scratchKey() for a scratch database; testsupport::openSealed opens a user
// database behind the program's back; db::testing::unseal makes an earlier release's plain file;
// db::testing::setConnectionOpenedHook runs on every connection once it is keyed (TemporaryTrigger
// uses it). Fuzz rounds take their seeded source from testsupport::FuzzRandom (KTN_FUZZ_SEED
// replays a run). With KTN_SHOTS set to a folder the look tests write their pictures there
// (support/Looks.h). Two tests watch the secrets: tests/app/tst_secretsinmemory counts each
// record's text in every readable mapping of the process after a lock and a log-out, and
// tests/app/tst_sealedatrest writes a marker into every column through the program's own roads and
// finds none in any file the program leaves (a new file or column the program writes is covered by
// adding its marker there). tests/app/tst_startup walks every window a person reaches;
// tests/app/tst_map holds ARCHITECTURE.md's checked lists to the code; tests/app/tst_install and
// tst_commandline run the built program, its install and its package. Benchmarks live in bench/
// and never run with the tests (bench_open and bench_sortsearch take --plain: bench::PlainTwin).
// Test support shared by every test program.
//
// TestEnvironment gives one test a sandbox of its own; create it in init(), destroy it in
// cleanup(). Only one may be alive at a time (a second one stops the program).
//   - fresh temporary folders: the data root (KTN_DATA_ROOT), the settings folder and the
//     program folder (KTN_HOME, with an empty bantuan/html/); a temporary folder that cannot
//     be made stops the program;
//   - a runtime folder of its own (XDG_RUNTIME_DIR, 0700, runtimeFolder()), so the sockets a
//     test listens on never meet those of a test running beside it;
//   - a desktop's config folder of its own (XDG_CONFIG_HOME, configHome()), where what the
//     program writes for the desktop (the autostart entry) goes;
//   - Qt's own settings (the file dialogs' QtProject.conf) go to a temporary folder too, and
//     QStandardPaths is in test mode, so no test writes into the real home;
//   - a fixed clock (fixedNow(), moved on with advanceClock()) and computer name ("TESTPC");
//   - the locale: useLocale(name) makes the program's default locale, which stands for the
//     system's, the named one until the environment ends;
//   - no desktop icon theme: QIcon::fromTheme finds nothing, so buttons show their own pictures
//     (a test may point QIcon at a theme of its own; the environment puts the old one back);
//   - the lowest Argon2 cost, so hashing takes microseconds;
//   - SIGXFSZ ignored, as the program ignores it (a write past the file-size limit fails);
//   - the program's shared state (core::resetSharedState) starts empty and is emptied again
//     at the end;
//   - scripted message boxes: queue the boxes the test expects with expectBox(icon, title,
//     answer[, text]), in the order they come. Each box must match its expectation (icon,
//     title, and the text when one is given) and is recorded in boxes(). A box nobody
//     expected fails the test (and is answered No / Ok), and so does an expectation still
//     queued when the environment ends (the expected box never came). An answer of the wrong
//     kind fails the test: Ok answers a critical, exclamation or information box, Yes or No
//     a question;
//   - fakes for the launcher (launches() records, nothing starts), the process list
//     (setProcesses(); terminated() records, nothing is killed), the file dialogs
//     (queueSave()/queueFolder()/queueOpen(); an empty queue answers "cancelled") and the printer dialog
//     (queuePrint(); printed() records every document; an accepted one is printed into a PDF
//     in the sandbox; an empty queue answers "cancelled"; an answer never used fails);
//   - a keyring of its own in place of the desktop's (keyring(): answering and empty at the
//     start; set `answers` false for a desktop without one, read `passwords` for what is kept;
//     a test of the real one empties the hooks with platform::DesktopKeyring::setHooks({}));
//   - account fixtures: createAccount() and logIn() as the program makes and checks accounts,
//     and rows() of any table;
//   - windows: topLevel<T>(name) finds a top-level window; a top-level window that the test
//     made and left alive fails the test when the environment ends (windows that existed
//     before are ignored; deleteLater'd ones are flushed first), and is deleted;
//   - copies: every list, grid and password box shown in any window while the environment
//     lives must copy through the clipboard guard; one that does not fails the test when the
//     environment ends (tests/support/CopyWatch).
//
// What the environment reports as a failure also goes to reportedFailures(), so a test of
// the support can check the message after a QEXPECT_FAIL.
//
// runOnNextModal(step) runs `step` on the next modal window as soon as it is shown, so a
// test can drive a dialog that its code under test opens with exec(). The environment owns
// the step: a step still waiting after `timeoutMs`, or when the environment ends, fails the
// test and is dropped, so it can never run on a later test's window (its captures would be
// dangling by then). The free function testsupport::runOnNextModal hands the step to the
// environment that is alive; pendingModalSteps() counts the steps still waiting.
//
// A modal window that stands in front for longer than the modal deadline (5 s of the event
// loop's time; setModalDeadline() for a flow known to be slower) fails the test, named, and is
// closed (a dialog rejected): a flow that broke, a step that failed before it closed its window
// or a window nobody drives ends the test in seconds instead of hanging it until CTest's
// timeout. Time the program spends busy without its event loop does not count.
//
// Typical use:
//   const testsupport::Account budi = env.createAccount("budi", "rahasia");
//   QVERIFY(env.logIn("budi", "rahasia"));
//   env.expectBox(Icon::Question, "Konfirmasi", platform::MessageBox::Yes);
//   env.expectBox(Icon::Information, "Sukses!");
//   QTest::mouseClick(window.findChild<QPushButton*>("cmSimpan"), Qt::LeftButton);
//   QCOMPARE(env.rows(budi.databasePath, "tbFTP").size(), 1);
//
//   testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
//   window.findChild<QPushButton*>("cmPengaturan")->click(); // opens a dialog with exec()

#include "desktop/FileDialogs.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "platform/ProcessTerminator.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace crypto {
class RecordKey;
}
namespace db {
class Database;
}

class QTimer;

namespace testsupport {
class CopyWatch;
}

namespace db {
class Database;
}

namespace testsupport {

// The desktop's keyring as a test sees it: the passwords kept, by user name.
struct FakeKeyring {
    bool answers = true;
    bool keeps = true; // false: it answers, but refuses to store a password
    QHash<QString, QString> passwords;
};

struct RecordedBox {
    platform::MessageBox::Icon icon;
    QString title;
    QString text;
    QString details; // behind the details button; "" when the box has none
};

// A document handed to the printer dialog.
struct PrintedDocument {
    QString title;
    QString text;
    bool accepted = false;
    QString pdfPath; // where an accepted document was printed
};

// What createAccount() made.
struct Account {
    QString userName;
    QString password;
    QString realName;     // tbLogin.Real_Name and tbDataLogin.Nama_Asli
    QString secretAnswer; // in clear; stored hashed
    QString passwordHash; // as stored in tbLogin and tbDataLogin
    QString userFolder;
    QString databasePath;
    std::shared_ptr<const crypto::RecordKey> key; // the record key its database is sealed under
};

// How rows() gives the secret columns of a user database, and the sealed biography of the login
// database's account rows.
enum class Secrets {
    Stored, // as the file holds them ("enc1:...")
    Clear,  // decrypted with the record key of the session ("" in another account's row)
};

class TestEnvironment {
public:
    using Icon = platform::MessageBox::Icon;
    using Answer = platform::MessageBox::Answer;

    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString dataRoot() const;
    QString configFolder() const;
    QString programFolder() const;
    QString runtimeFolder() const;
    QString configHome() const;
    static QDateTime fixedNow();
    // Moves the fixed clock on (or back, for a negative span).
    void advanceClock(std::chrono::milliseconds by);
    // The locale the program takes for the system's, e.g. "id_ID".
    void useLocale(const QString& name);

    // Message boxes.
    void expectBox(Icon icon, const QString& title, Answer answer = platform::MessageBox::Ok,
                   const std::optional<QString>& text = std::nullopt);
    // Any box, answered with `answer`; the answer's kind is still checked when the box comes.
    void expectBox(Answer answer = platform::MessageBox::Ok);
    // Runs `action` once, when the next box comes, after it was checked and before it is
    // answered: what happens while a real box stands (it takes the keyboard focus; another
    // program changes the file meanwhile).
    void whenNextBoxShows(std::function<void()> action) { boxAction_ = std::move(action); }
    const QList<RecordedBox>& boxes() const { return boxes_; }
    int pendingAnswers() const { return int(expected_.size()); }
    void clearBoxes() { boxes_.clear(); }

    // Launcher. With `fail` set, every launch is still recorded but reports that the desktop
    // could not open it (no program for it).
    const QList<platform::Launcher::Call>& launches() const { return launches_; }
    void setLaunchesFail(bool fail) { launchesFail_ = fail; }

    // The desktop's keyring.
    FakeKeyring& keyring() { return keyring_; }

    // Processes.
    void setProcesses(const QList<platform::ProcessTerminator::Entry>& entries) { processes_ = entries; }
    const QList<qint64>& terminated() const { return terminated_; }

    // Dialogs.
    void queueSave(const platform::FileDialogs::SaveAnswer& answer) { saves_.enqueue(answer); }
    void queueFolder(const QString& folder) { folders_.enqueue(folder); }
    // Where each folder browser started, in order.
    const QStringList& folderStarts() const { return folderStarts_; }
    const QList<platform::FileDialogs::SaveRequest>& saveRequests() const { return saveRequests_; }
    void queueOpen(const QString& path) { opens_.enqueue(path); }
    const QList<platform::FileDialogs::OpenRequest>& openRequests() const { return openRequests_; }

    // Printer dialog: the answer to the next one (true = print).
    void queuePrint(bool accept) { prints_.enqueue(accept); }
    const QList<PrintedDocument>& printed() const { return printed_; }

    // Accounts, made and checked the way the program does it. createAccount installs the
    // login database when it is missing and adds a tbLogin row, the user folder, the user
    // database and its tbDataLogin row; a name that cannot be an account fails the test.
    Account createAccount(const QString& userName, const QString& password);
    // An account under a name an earlier version let through and new accounts may no longer take
    // (a space at an end, a character that shows as nothing): made under a plain name, then
    // renamed in the login database, its folder and its own login record.
    void createOlderAccount(const QString& userName, const QString& password);
    // Looks the name up in tbLogin (case ignored), verifies the password, derives the record
    // key, logs the Session in under the name as stored and opens the user connection. Fails the test, and returns
    // false, when no account verifies or the user database cannot be opened.
    bool logIn(const QString& userName, const QString& password);
    // Every row of a table in stored (rowid) order; NULL reads "". Failures fail the test and
    // give no rows.
    QList<QStringList> rows(db::Database& database, const QString& table, Secrets secrets = Secrets::Stored);
    QList<QStringList> rows(const QString& databasePath, const QString& table, Secrets secrets = Secrets::Stored);
    // The key a user database at `databasePath` is sealed under, as far as the test knows it: the
    // logged-in account's, one createAccount made, else the scratch databases' (scratchKey()).
    std::shared_ptr<const crypto::RecordKey> keyFor(const QString& databasePath) const;
    // Learns the key of an account the test made through a window: derived from `password` and
    // the account's stored verifier, as the login does.
    void learnKey(const QString& userName, const QString& password);

    // Modal windows.
    void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs = 5000);
    int pendingModalSteps() const { return int(modalSteps_.size()); }
    static constexpr int kModalDeadlineMs = 5000;
    void setModalDeadline(int ms) { modalDeadlineMs_ = ms; }

    // The environment alive now, or nullptr.
    static TestEnvironment* current();
    // What the environment alive now, or the one that ended last, reported as failures.
    static const QStringList& reportedFailures();

private:
    QHash<QString, std::shared_ptr<const crypto::RecordKey>> keys_; // by database path
    struct ExpectedBox {
        std::optional<Icon> icon; // none: any box
        QString title;
        Answer answer;
        std::optional<QString> text;
    };
    Answer answerBox(Icon icon, const QString& title, const QString& text, const QString& details);
    void dropModalStep(QTimer* timer);
    void watchModalWindows();
    void closeLeftoverWindows();

    QTemporaryDir root_;
    QByteArray oldDataRoot_, oldHome_;
    std::optional<QByteArray> oldRuntime_, oldConfigHome_;
    bool oldTestMode_ = false;
    QString oldIconTheme_;
    QStringList oldIconThemePaths_, oldIconFallbackPaths_;
    QList<QPointer<QWidget>> windowsBefore_;
    QList<QTimer*> modalSteps_;    // owned; each polls for its modal window
    QTimer* modalWatch_ = nullptr; // owned
    std::unique_ptr<CopyWatch> copyWatch_;
    int modalDeadlineMs_ = kModalDeadlineMs;
    QPointer<QWidget> standing_; // the modal window in front at the last look
    qint64 standingMs_ = 0;      // how long it has stood there while the event loop ran
    qint64 lastLookMs_ = 0;
    QQueue<ExpectedBox> expected_;
    QList<RecordedBox> boxes_;
    std::function<void()> boxAction_;
    QList<platform::Launcher::Call> launches_;
    bool launchesFail_ = false;
    FakeKeyring keyring_;
    QList<platform::ProcessTerminator::Entry> processes_;
    QList<qint64> terminated_;
    QQueue<platform::FileDialogs::SaveAnswer> saves_;
    QQueue<QString> folders_;
    QStringList folderStarts_;
    QList<platform::FileDialogs::SaveRequest> saveRequests_;
    QQueue<QString> opens_;
    QList<platform::FileDialogs::OpenRequest> openRequests_;
    QQueue<bool> prints_;
    QList<PrintedDocument> printed_;
};

// TestEnvironment::current()->runOnNextModal(step, timeoutMs); fails the test when no
// environment is alive.
void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs = 5000);

// Reports a failure of the test support: fails the running test (outside a test function it
// stops the program) and keeps the message for reportedFailures().
void reportFailure(const QString& message);

// The one top-level window of type T (and objectName `name` when given), shown or hidden;
// nullptr when there is none. Several that match fail the test, and give nullptr.
template <class T = QWidget> T* topLevel(const QString& name = {})
{
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w); t && (name.isEmpty() || w->objectName() == name))
            found << t;
    if (found.size() > 1) {
        reportFailure(QStringLiteral("%1 top-level windows match %2 \"%3\"")
                          .arg(found.size())
                          .arg(QLatin1String(T::staticMetaObject.className()), name));
        return nullptr;
    }
    return found.value(0);
}

// Opens the user database at `path` on `database`, sealed under the key the environment alive
// now knows for it (TestEnvironment::keyFor), without the program's checks: what a test reads or
// changes behind the program's back.
void openSealed(db::Database& database, const QString& path);
// The key the environment alive now knows for the user database at `path` (scratchKey() without one).
std::shared_ptr<const crypto::RecordKey> sealKeyFor(const QString& path);

} // namespace testsupport
