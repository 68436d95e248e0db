#include "TestEnvironment.h"

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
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
} // namespace

TestEnvironment::TestEnvironment()
{
    oldDataRoot_ = qgetenv("KTN_DATA_ROOT");
    oldHome_ = qgetenv("KTN_HOME");
    QDir(root_.path()).mkpath("data");
    QDir(root_.path()).mkpath("config");
    QDir(root_.path()).mkpath("program/bantuan/html");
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
    if (!answers_.isEmpty())
        qWarning("%d scripted box answer(s) were never used", int(answers_.size()));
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

void runOnNextModal(std::function<void(QWidget*)> step, int timeoutMs)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, step, waited, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
            return;
        }
        *waited += timer->interval();
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("No modal window was shown", __FILE__, __LINE__);
        }
    });
    timer->start();
}

} // namespace testsupport
