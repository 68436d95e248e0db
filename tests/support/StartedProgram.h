#pragma once
// The program as main() starts it, up to its login window: a single-instance object of the test's
// own, the main window's host, and the login window with every window's rows installed (the window
// hooks emptied again when it goes). Header-only: the tests that use it link the windows.

#include "core/WindowHooks.h"
#include "login/FormLogin.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"
#include "windows/InstallWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

namespace testsupport {

class StartedProgram {
public:
    StartedProgram()
        : instance_(QUuid::createUuid().toString(QUuid::Id128)), host_(main_window::install(instance_)),
          loginWindow_(nullptr, login::FormLogin::Load::Later)
    {
        windows::installWindows(loginWindow_);
        loginWindow_.load();
        loginWindow_.show();
    }
    ~StartedProgram() { core::windowHooks() = {}; }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    login::FormLogin& loginWindow() { return loginWindow_; }
    // The main window the last login showed, or null.
    main_window::FORM_UTAMA* mainWindow() { return host_.window(); }

    // Types the name and the password, when given (otherwise what the boxes hold is used), and
    // clicks "Login": true once the login's check has ended.
    bool logIn(const QString& user = {}, const QString& password = {})
    {
        auto* name = loginWindow_.findChild<QLineEdit*>(QStringLiteral("textPengguna"));
        auto* secret = loginWindow_.findChild<QLineEdit*>(QStringLiteral("textPassword"));
        auto* button = loginWindow_.findChild<QPushButton*>(QStringLiteral("cmLogin"));
        if (!name || !secret || !button) {
            reportFailure(QStringLiteral("the login window lacks its name box, password box or Login button"));
            return false;
        }
        if (!user.isNull())
            name->setText(user);
        if (!password.isNull())
            secret->setText(password);
        QTest::mouseClick(button, Qt::LeftButton);
        for (int i = 0; i < 100; ++i)
            loginWindow_.tick();
        return QTest::qWaitFor([this] { return !loginWindow_.loginInProgress(); }, 10000);
    }

private:
    platform::SingleInstance instance_;
    main_window::ProgramHost& host_;
    login::FormLogin loginWindow_;
};

} // namespace testsupport
