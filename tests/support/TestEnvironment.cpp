/*
 * Gives a test a sandbox in a temporary folder and stands in for the desktop around the program.
 * Message boxes, launches, the keyring, process ending, file dialogs and printing go to hooks that
 * record the request and answer from what the test has set up. The constructor saves the
 * process-wide settings it replaces; the destructor reports answers that were never used, deletes
 * leftover windows and puts the settings back. Modal windows are handled from timers, because they
 * hold up the code that opened them. Just one environment may live at a time.
 */
#include "TestEnvironment.h"
#include "CopyWatch.h"

#include "core/CategoryDescriptor.h"
#include "core/SharedState.h"
#include "crypto/Secrets.h"
#include "desktop/DesktopHooks.h"
#include "desktop/Printing.h"
#include "platform/DesktopKeyring.h"
#include "platform/Paths.h"
#include "platform/SafeFiles.h"
#include "platform/SystemInfo.h"
#include "platform/TestHooks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

namespace testsupport {
namespace {
using Icon = platform::MessageBox::Icon;
using Answer = platform::MessageBox::Answer;

TestEnvironment* currentEnvironment = nullptr;

// Time-outs are measured on this clock and not on platform::Clock, which the constructor fixes: on
// a clock that stands still no deadline would pass.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// Emptied by the next environment's constructor and not by the destructor, so a test can still
// read the failures after its environment is gone.
QStringList failures;

QString iconName(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QStringLiteral("critical");
    case Icon::Exclamation: return QStringLiteral("exclamation");
    case Icon::Question: return QStringLiteral("question");
    case Icon::Information: return QStringLiteral("information");
    }
    return QStringLiteral("?");
}

QString answerName(Answer answer)
{
    switch (answer) {
    case platform::MessageBox::Ok: return QStringLiteral("Ok");
    case platform::MessageBox::Yes: return QStringLiteral("Yes");
    case platform::MessageBox::No: return QStringLiteral("No");
    }
    return QString::number(int(answer));
}

// Ok answers a notice; Yes or No a question.
bool answers(Answer answer, Icon icon)
{
    if (icon == Icon::Question)
        return answer == platform::MessageBox::Yes || answer == platform::MessageBox::No;
    return answer == platform::MessageBox::Ok;
}

// What the real box gives when it is dismissed without a choice.
Answer dismissed(Icon icon)
{
    return icon == Icon::Question ? platform::MessageBox::No : platform::MessageBox::Ok;
}

QString describeBox(const QString& icon, const QString& title, const std::optional<QString>& text)
{
    QString d = QStringLiteral("%1 \"%2\"").arg(icon, title);
    if (text)
        d += QStringLiteral(": \"%1\"").arg(*text);
    return d;
}

void setQtUserSettingsFolder(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// The window that goes when `w` goes: the outermost window above it that the test made.
QWidget* outermostNew(QWidget* w, const QList<QPointer<QWidget>>& before)
{
    QWidget* top = w;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        // A window that stood before the test ends the climb. With an old window M, a new dialog D
        // under M and a new popup P under D, the climb from P reaches D, stops at M and returns D.
        QWidget* window = p->window();
        if (before.contains(window))
            break;
        top = window;
        // Goes on from the window itself, so the next step is to its parent and not through the
        // widgets inside it.
        p = window;
    }
    return top;
}
} // namespace

// The message is stored before it is reported. Inside a test function qFail() normally returns, so
// callers must carry on with a usable value afterwards; elsewhere qFatal() ends the process.
void reportFailure(const QString& message)
{
    failures << message;
    if (QTest::currentTestFunction())
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    else
        qFatal("%s", qUtf8Printable(message)); // nothing outside a test function could report it
}

TestEnvironment::TestEnvironment()
{
    if (currentEnvironment)
        qFatal("TestEnvironment: another one is still alive; create it in init() and destroy it in cleanup()");
    if (!root_.isValid())
        qFatal("TestEnvironment: cannot create a temporary folder in %s: %s", qUtf8Printable(QDir::tempPath()),
               qUtf8Printable(root_.errorString()));
    for (const char* sub : {"data", "config", "program/bantuan/html", "printed", "run", "xdg-config"})
        if (!QDir(root_.path()).mkpath(QLatin1String(sub)))
            qFatal("TestEnvironment: cannot create %s/%s", qUtf8Printable(root_.path()), sub);
    // The XDG rules ask for a runtime folder that its owner alone can reach, and Qt warns about
    // one with other permissions.
    if (!QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("TestEnvironment: cannot make %s private", qUtf8Printable(runtimeFolder()));
    currentEnvironment = this;
    failures.clear();
    // These windows are not the test's own, so closeLeftoverWindows() spares them.
    for (QWidget* w : QApplication::topLevelWidgets())
        windowsBefore_ << w;
    oldDataRoot_ = qgetenv("KTN_DATA_ROOT");
    oldHome_ = qgetenv("KTN_HOME");
    // For the two XDG variables, unset and empty are kept apart: the destructor removes a variable
    // that was not there instead of leaving it empty.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    // Nothing a test does may reach the real home: Qt's standard locations point to its test
    // folders, and Qt's own settings (the file dialogs' QtProject.conf) into the sandbox.
    oldTestMode_ = QStandardPaths::isTestModeEnabled();
    QStandardPaths::setTestModeEnabled(true);
    setQtUserSettingsFolder(configFolder() + "/qt");
    core::resetSharedState();
    qputenv("KTN_DATA_ROOT", dataRoot().toUtf8());
    qputenv("KTN_HOME", programFolder().toUtf8());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    platform::Paths::setConfigFolder(configFolder());
    platform::Clock::setFixed(fixedNow());
    platform::SystemInfo::setComputerNameForTest(QStringLiteral("TESTPC"));
    crypto::initialise();
    crypto::useTestCost();
    core::installCategoryTables();
    platform::safefiles::surviveFileSizeLimit(); // as the program does
    // The machine's icon theme would hide the pictures the program brings along.
    oldIconTheme_ = QIcon::themeName();
    oldIconThemePaths_ = QIcon::themeSearchPaths();
    oldIconFallbackPaths_ = QIcon::fallbackSearchPaths();
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});

    platform::MessageBox::setHook([this](Icon icon, const QString& title, const QString& text, const QString& details) {
        return answerBox(icon, title, text, details);
    });
    platform::Launcher::setHook([this](const platform::Launcher::Call& call) {
        // Recorded even when the launch is to fail, so a test can check what was attempted.
        launches_.append(call);
        return !launchesFail_;
    });
    platform::DesktopKeyring::setHooks({[this] { return keyring_.answers; },
                                        [this](const QString& user, const QString& password) {
                                            if (!keyring_.keeps)
                                                return false;
                                            keyring_.passwords = {{user, password}}; // one at a time
                                            return true;
                                        },
                                        [this](const QString& user) -> std::optional<QString> {
                                            if (keyring_.passwords.isEmpty())
                                                return std::nullopt;
                                            // Without a name the first entry is given. The check
                                            // above has made sure there is one, and storing a
                                            // password leaves no more than one.
                                            if (user.isEmpty())
                                                return *keyring_.passwords.cbegin();
                                            const auto found = keyring_.passwords.constFind(user);
                                            return found == keyring_.passwords.cend() ? std::nullopt
                                                                                      : std::optional(*found);
                                        },
                                        [this] {
                                            keyring_.passwords.clear();
                                            return true;
                                        }});
    platform::ProcessTerminator::setHooks({[this] { return processes_; },
                                           [this](qint64 pid) {
                                               // Only the id is noted: processes_ stays as it is,
                                               // so the process is still listed afterwards unless
                                               // the test changes the list.
                                               terminated_.append(pid);
                                               return true;
                                           }});
    platform::FileDialogs::setHooks({[this](const platform::FileDialogs::SaveRequest& r) {
                                         saveRequests_.append(r);
                                         // Unlike a message box, a file dialog nobody queued an
                                         // answer for does not fail the test: it gets a
                                         // default-made answer here, and an empty path in the two
                                         // hooks below. The request is recorded either way.
                                         return saves_.isEmpty() ? platform::FileDialogs::SaveAnswer{}
                                                                 : saves_.dequeue();
                                     },
                                     [this](const QString&, const QString& directory) {
                                         folderStarts_ << directory;
                                         return folders_.isEmpty() ? QString() : folders_.dequeue();
                                     },
                                     [this](const platform::FileDialogs::OpenRequest& r) {
                                         openRequests_.append(r);
                                         return opens_.isEmpty() ? QString() : opens_.dequeue();
                                     }});
    // A few looks a second: a deadline of seconds is met closely enough.
    modalWatch_ = new QTimer;
    modalWatch_->setInterval(100);
    QObject::connect(modalWatch_, &QTimer::timeout, modalWatch_, [this] { watchModalWindows(); });
    // Set before the timer starts, so the first gap is measured from here.
    lastLookMs_ = steadyMs();
    modalWatch_->start();
    copyWatch_ = std::make_unique<CopyWatch>();
    platform::Printing::setHook([this](const platform::Printing::Job& job) {
        // With no answer queued the job is refused: the && keeps dequeue() from running on an
        // empty queue.
        PrintedDocument doc{job.title, job.text, !prints_.isEmpty() && prints_.dequeue(), {}};
        if (doc.accepted)
            doc.pdfPath = QStringLiteral("%1/printed/%2.pdf").arg(root_.path()).arg(printed_.size() + 1);
        // Refused jobs are kept as well and count in the file's number: when the first job is
        // refused and the second accepted, the second one's path ends in 2.pdf.
        printed_.append(doc);
        return platform::Printing::Answer{doc.accepted, doc.pdfPath};
    });
}

TestEnvironment::~TestEnvironment()
{
    // Leftovers mean the test expected something that never happened. After an earlier
    // failure they are only its echo, so they are reported only when the test still passes.
    QStringList leftovers;
    if (!modalSteps_.isEmpty())
        leftovers << QStringLiteral("%1 modal step(s) never ran: the expected modal window was never shown")
                         .arg(modalSteps_.size());
    if (!expected_.isEmpty())
        leftovers << QStringLiteral("%1 expected box(es) never came, the first: %2")
                         .arg(expected_.size())
                         .arg(describeBox(expected_.head().icon ? iconName(*expected_.head().icon)
                                                                : QStringLiteral("any"),
                                          expected_.head().title, expected_.head().text));
    if (!prints_.isEmpty())
        leftovers << QStringLiteral("%1 printer dialog answer(s) were never used: the expected printing never came")
                         .arg(prints_.size());
    if (!copyWatch_->unguarded().isEmpty())
        leftovers << QStringLiteral("shown copying past the clipboard guard: %1")
                         .arg(copyWatch_->unguarded().join(QStringLiteral(", ")));
    copyWatch_.reset();
    // Only steps still waiting are in the list, since dropModalStep() takes a timer out before its
    // deleteLater(), so none is deleted twice. Their lambdas hold this environment and must not
    // outlive it.
    qDeleteAll(modalSteps_);
    modalSteps_.clear();
    delete modalWatch_;
    modalWatch_ = nullptr;
    if (!leftovers.isEmpty() && !QTest::currentTestFailed())
        reportFailure(leftovers.join(QStringLiteral("; ")));
    // The windows go while the hooks and folders still stand, so whatever their destructors do
    // still meets the sandbox.
    closeLeftoverWindows();

    core::resetSharedState();
    // The hooks hold a pointer to this environment, so they must be emptied before it is gone.
    platform::testHooks() = {};
    platform::desktopHooks() = {};
    QLocale::setDefault(QLocale::system());
    QIcon::setThemeName(oldIconTheme_);
    QIcon::setThemeSearchPaths(oldIconThemePaths_);
    QIcon::setFallbackSearchPaths(oldIconFallbackPaths_);
    qputenv("KTN_DATA_ROOT", oldDataRoot_);
    qputenv("KTN_HOME", oldHome_);
    if (oldRuntime_)
        qputenv("XDG_RUNTIME_DIR", *oldRuntime_);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    if (oldConfigHome_)
        qputenv("XDG_CONFIG_HOME", *oldConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // The order matters: writableLocation() on the next line depends on XDG_CONFIG_HOME and on the
    // test mode, so both must have their old values back before it is asked.
    QStandardPaths::setTestModeEnabled(oldTestMode_);
    setQtUserSettingsFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); // Qt's default
    currentEnvironment = nullptr;
}

// A window the test made and did not close for good would keep its connections and state
// into the next test: it fails the test (unless that failed already) and is deleted here.
void TestEnvironment::closeLeftoverWindows()
{
    // deleteLater() takes effect only when its event is delivered. Doing that now keeps windows
    // the test has already given up from counting as left open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (windowsBefore_.contains(w))
            continue;
        // Several leftovers can share one outermost window, which is then named and deleted once.
        QWidget* top = outermostNew(w, windowsBefore_);
        if (!left.contains(top))
            left << top;
    }
    if (left.isEmpty())
        return;
    QStringList names;
    for (QWidget* w : std::as_const(left))
        names << QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    if (!QTest::currentTestFailed())
        reportFailure(QStringLiteral("Windows left open: %1").arg(names.join(QStringLiteral(", "))));
    for (const QPointer<QWidget>& w : std::as_const(left))
        delete w.data(); // null once an earlier one took it along
}

TestEnvironment* TestEnvironment::current()
{
    return currentEnvironment;
}

const QStringList& TestEnvironment::reportedFailures()
{
    return failures;
}

QString TestEnvironment::dataRoot() const
{
    return root_.path() + "/data";
}

QString TestEnvironment::configFolder() const
{
    return root_.path() + "/config";
}

QString TestEnvironment::programFolder() const
{
    return root_.path() + "/program";
}

QString TestEnvironment::runtimeFolder() const
{
    return root_.path() + "/run";
}

QString TestEnvironment::configHome() const
{
    return root_.path() + "/xdg-config";
}

void TestEnvironment::useLocale(const QString& name)
{
    QLocale::setDefault(QLocale(name));
}

QDateTime TestEnvironment::fixedNow()
{
    return QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30));
}

// The clock stands still between calls. From the start at 10:20:30, advancing by 90 seconds leaves
// it at 10:22:00, and a further call counts from there.
void TestEnvironment::advanceClock(std::chrono::milliseconds by)
{
    platform::Clock::setFixed(platform::Clock::now().addMSecs(by.count()));
}

void TestEnvironment::expectBox(Icon icon, const QString& title, Answer answer, const std::optional<QString>& text)
{
    if (!answers(answer, icon)) {
        reportFailure(QStringLiteral("expectBox: %1 cannot answer the %2 box (Ok answers a notice, Yes or No a "
                                     "question)")
                          .arg(answerName(answer), iconName(icon)));
        // The mistake is reported here, at the test's own call. The replacement is an answer the
        // box can take, so the same mistake is not reported again when the box comes.
        answer = dismissed(icon);
    }
    expected_.enqueue({icon, title, answer, text});
}

// Without an icon the title is not compared either, so any box matches. Whether the answer suits
// it can be checked only when the box comes.
void TestEnvironment::expectBox(Answer answer)
{
    expected_.enqueue({std::nullopt, {}, answer, std::nullopt});
}

Answer TestEnvironment::answerBox(Icon icon, const QString& title, const QString& text, const QString& details)
{
    // Recorded before any check, so unexpected boxes are in the list too and its size is this
    // box's number, counted from 1.
    boxes_.append({icon, title, text, details});
    const QString seen = describeBox(iconName(icon), title, text);
    if (expected_.isEmpty()) {
        reportFailure(QStringLiteral("Unexpected box: %1").arg(seen));
        return dismissed(icon);
    }
    // Taken off the queue even when it does not match: each box uses up one expectation, so one
    // wrong box does not shift those after it.
    const ExpectedBox e = expected_.dequeue();
    const bool matches = (!e.icon || (*e.icon == icon && e.title == title)) && (!e.text || *e.text == text);
    // An expectation of any box can still fail on its answer: with Ok queued and a question shown,
    // it matches, but Ok cannot answer a question, so the failure is reported and No is returned.
    if (!matches || !answers(e.answer, icon)) {
        const QString expected = e.icon ? describeBox(iconName(*e.icon), e.title, e.text) : QStringLiteral("any box");
        reportFailure(QStringLiteral("Box %1 is not the expected one\n   expected: %2, answered %3\n   seen:     %4")
                          .arg(boxes_.size())
                          .arg(expected, answerName(e.answer), seen));
    }
    // The action is taken out before it runs, so a box that it opens does not start it again, and
    // a new action that it sets is kept for the next expected box.
    if (const std::function<void()> action = std::exchange(boxAction_, {}))
        action();
    return answers(e.answer, icon) ? e.answer : dismissed(icon);
}

void TestEnvironment::runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs)
{
    // A modal window that is already up does not count. To follow one dialog with another, queue
    // the next step from inside the first, while its window is still the active one.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    timer->setInterval(10);
    modalSteps_.append(timer);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, timer, before, step = std::move(step), deadline, timeoutMs] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal && modal != before && modal->isVisible()) {
                             const auto run = step; // the timer, and with it this lambda, goes away
                             // Off the list before it runs, so a step under way is not counted
                             // among those that never ran.
                             dropModalStep(timer);
                             run(modal);
                             return;
                         }
                         // Looked at only when the event loop runs the timer, and after the
                         // search: a window found at a late look still gets its step.
                         if (deadline.hasExpired()) {
                             dropModalStep(timer);
                             reportFailure(QStringLiteral("No modal window was shown within %1 ms").arg(timeoutMs));
                         }
                     });
    timer->start();
}

void TestEnvironment::watchModalWindows()
{
    const qint64 now = steadyMs();
    // A long gap means the program was busy outside the event loop: only a little of it counts.
    const qint64 gap = std::min<qint64>(now - lastLookMs_, 2 * modalWatch_->interval());
    lastLookMs_ = now;
    // A test without widgets (QTEST_GUILESS_MAIN) has no modal window to look for.
    QWidget* modal =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeModalWidget() : nullptr;
    // Another window starts the count from zero. With no window at all both sides can be null and
    // equal, so the second test is needed before modal is used below.
    if (modal != standing_ || !modal) {
        standing_ = modal;
        standingMs_ = 0;
        return;
    }
    // At the 100 ms interval one look adds 200 ms at most: after 3 seconds of work outside the
    // event loop the window is charged 200 ms and not 3000.
    standingMs_ += gap;
    if (standingMs_ <= modalDeadlineMs_)
        return;
    // Taken before the window is closed, because closing may delete it.
    const QString name =
        QStringLiteral("%1 \"%2\"").arg(QLatin1String(modal->metaObject()->className()), modal->objectName());
    // Starting afresh gives a window that refuses to close another full deadline before the next
    // attempt.
    standing_ = nullptr;
    standingMs_ = 0;
    // Closed before the failure is reported: a report that ends the test function must not
    // leave the window's own event loop running.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    reportFailure(QStringLiteral("The modal window %1 stood open for more than %2 ms: the flow that should have "
                                 "closed it did not; it was closed")
                      .arg(name)
                      .arg(modalDeadlineMs_));
}

void TestEnvironment::dropModalStep(QTimer* timer)
{
    modalSteps_.removeOne(timer);
    timer->stop();
    timer->deleteLater(); // it is running the slot that calls this
}

void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs)
{
    if (TestEnvironment* env = TestEnvironment::current())
        env->runOnNextModal(std::move(step), timeoutMs);
    else
        reportFailure(QStringLiteral("runOnNextModal needs a live TestEnvironment"));
}

} // namespace testsupport
