#include "TestEnvironment.h"

#include "core/Connections.h"
#include "core/FormPengaturan.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "crypto/Secrets.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testsupport {
namespace {
const char* iconName(platform::MessageBox::Icon icon)
{
    switch (icon) {
    case platform::MessageBox::Icon::Critical: return "critical";
    case platform::MessageBox::Icon::Exclamation: return "exclamation";
    case platform::MessageBox::Icon::Question: return "question";
    case platform::MessageBox::Icon::Information: return "information";
    }
    return "?";
}

TestEnvironment* currentEnvironment = nullptr;

// Fails the running test; outside a test function nothing could report it, so it stops the
// program instead.
void fail(const QString& message, const char* file, int line)
{
    if (QTest::currentTestFunction())
        QTest::qFail(message.toUtf8().constData(), file, line);
    else
        qFatal("%s", qUtf8Printable(message));
}

void setQtUserSettingsFolder(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// Program state that outlives a window; a test must neither see nor leave any of it.
void resetSharedState()
{
    core::FormPengaturan::passwordGate() = {};
    platform::ConfirmAnswer = 0;
    core::LaunchPath.clear();
    core::NewUserFolder.clear();
    core::BuildFolder.clear();
    core::BuildFileName.clear();
}
} // namespace

TestEnvironment::TestEnvironment()
{
    if (currentEnvironment)
        qFatal("TestEnvironment: another one is still alive; create it in init() and destroy it in cleanup()");
    if (!root_.isValid())
        qFatal("TestEnvironment: cannot create a temporary folder in %s: %s", qUtf8Printable(QDir::tempPath()),
               qUtf8Printable(root_.errorString()));
    for (const char* sub : {"data", "config", "program/bantuan/html"})
        if (!QDir(root_.path()).mkpath(QLatin1String(sub)))
            qFatal("TestEnvironment: cannot create %s/%s", qUtf8Printable(root_.path()), sub);
    currentEnvironment = this;
    oldDataRoot_ = qgetenv("KTN_DATA_ROOT");
    oldHome_ = qgetenv("KTN_HOME");
    // Nothing a test does may reach the real home: Qt's standard locations point to its test
    // folders, and Qt's own settings (the file dialogs' QtProject.conf) into the sandbox.
    oldTestMode_ = QStandardPaths::isTestModeEnabled();
    QStandardPaths::setTestModeEnabled(true);
    setQtUserSettingsFolder(configFolder() + "/qt");
    resetSharedState();
    qputenv("KTN_DATA_ROOT", dataRoot().toUtf8());
    qputenv("KTN_HOME", programFolder().toUtf8());
    platform::Paths::setConfigFolder(configFolder());
    core::MainSettings::discard();
    platform::Clock::setFixed(fixedNow());
    platform::SystemInfo::setComputerNameForTest(QStringLiteral("TESTPC"));
    crypto::initialise();
    crypto::useTestCost();

    platform::MessageBox::setHook([this](platform::MessageBox::Icon icon, const QString& title, const QString& text) {
        boxes_.append({icon, title, text});
        if (answers_.isEmpty()) {
            const QString msg =
                QStringLiteral("Unexpected %1 box \"%2\": %3").arg(QLatin1String(iconName(icon)), title, text);
            QTest::qFail(msg.toUtf8().constData(), __FILE__, __LINE__);
            return icon == platform::MessageBox::Icon::Question ? platform::MessageBox::No : platform::MessageBox::Ok;
        }
        return answers_.dequeue();
    });
    platform::Launcher::setHook([this](const platform::Launcher::Call& call) {
        launches_.append(call);
        return true;
    });
    platform::ProcessTerminator::setHooks({[this] { return processes_; },
                                           [this](qint64 pid) {
                                               terminated_.append(pid);
                                               return true;
                                           }});
    platform::FileDialogs::setHooks(
        {[this](const platform::FileDialogs::SaveRequest& r) {
             saveRequests_.append(r);
             return saves_.isEmpty() ? platform::FileDialogs::SaveAnswer{} : saves_.dequeue();
         },
         [this](const QString&) { return folders_.isEmpty() ? QString() : folders_.dequeue(); }});
}

TestEnvironment::~TestEnvironment()
{
    // Leftovers mean the test expected something that never happened. After an earlier
    // failure they are only its echo, so they are reported only when the test still passes.
    QStringList leftovers;
    if (!modalSteps_.isEmpty())
        leftovers << QStringLiteral("%1 modal step(s) never ran: the expected modal window was never shown")
                         .arg(modalSteps_.size());
    if (!answers_.isEmpty())
        leftovers << QStringLiteral("%1 scripted box answer(s) were never used: the expected box never came")
                         .arg(answers_.size());
    qDeleteAll(modalSteps_);
    modalSteps_.clear();
    if (!leftovers.isEmpty() && !QTest::currentTestFailed())
        fail(leftovers.join(QStringLiteral("; ")), __FILE__, __LINE__);

    core::Session::current().logOut();
    core::LoginConnection().close();
    core::UserConnection().close();
    core::DataLoginConnection().close();
    platform::MessageBox::setHook({});
    platform::Launcher::setHook({});
    platform::ProcessTerminator::setHooks({});
    platform::FileDialogs::setHooks({});
    platform::Clock::setFixed(std::nullopt);
    platform::SystemInfo::setComputerNameForTest(std::nullopt);
    core::MainSettings::discard();
    platform::Paths::setConfigFolder({});
    qputenv("KTN_DATA_ROOT", oldDataRoot_);
    qputenv("KTN_HOME", oldHome_);
    resetSharedState();
    QStandardPaths::setTestModeEnabled(oldTestMode_);
    setQtUserSettingsFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); // Qt's default
    currentEnvironment = nullptr;
}

TestEnvironment* TestEnvironment::current()
{
    return currentEnvironment;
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

QDateTime TestEnvironment::fixedNow()
{
    return QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30));
}

void TestEnvironment::expectBox(platform::MessageBox::Answer answer)
{
    answers_.enqueue(answer);
}

void TestEnvironment::runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs)
{
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    timer->setInterval(10);
    modalSteps_.append(timer);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(
        timer, &QTimer::timeout, timer, [this, timer, before, step = std::move(step), deadline, timeoutMs] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != before && modal->isVisible()) {
                const auto run = step; // the timer, and with it this lambda, goes away
                dropModalStep(timer);
                run(modal);
                return;
            }
            if (deadline.hasExpired()) {
                dropModalStep(timer);
                fail(QStringLiteral("No modal window was shown within %1 ms").arg(timeoutMs), __FILE__, __LINE__);
            }
        });
    timer->start();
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
        fail(QStringLiteral("runOnNextModal needs a live TestEnvironment"), __FILE__, __LINE__);
}

} // namespace testsupport
