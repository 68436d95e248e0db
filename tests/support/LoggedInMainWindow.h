#pragma once
// The main window as the login leaves it, for window tests: the interface language set, an
// account made and logged in, and the program's host on a single-instance object of the test's
// own. Header-only: the tests that use it link the main window.

#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/WindowHooks.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QUuid>
#include <memory>

namespace testsupport {

class LoggedInMainWindow {
public:
    explicit LoggedInMainWindow(TestEnvironment& env) : env_(env) {}
    LoggedInMainWindow(const LoggedInMainWindow&) = delete;
    LoggedInMainWindow& operator=(const LoggedInMainWindow&) = delete;
    // The host goes first: it closes the main window.
    ~LoggedInMainWindow()
    {
        host_.reset();
        instance_.reset();
    }

    // Makes the account and logs it in, and installs the host; false when the account cannot
    // log in (the environment has reported why).
    bool logIn(int language, const QString& user = QStringLiteral("budiman"),
               const QString& password = QStringLiteral("rahasia-1"))
    {
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        account_ = env_.createAccount(user, password);
        return enter(language, user, password);
    }

    // The same for an account there already (a second computer's, restored from a backup).
    bool enter(int language, const QString& user, const QString& password)
    {
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        if (!env_.logIn(user, password))
            return false;
        instance_ = std::make_unique<platform::SingleInstance>(QUuid::createUuid().toString(QUuid::Id128));
        host_ = std::make_unique<main_window::ProgramHost>(*instance_);
        core::windowHooks().mainWindowHost = host_.get();
        return true;
    }

    // What the login does after checking the password: the main window for the name as typed.
    // With `startCategory`, the start timer's one tick runs at once, before an event loop could
    // run it behind the test's back. Null when no window is shown.
    main_window::FORM_UTAMA* show(const QString& typedName, bool startCategory = true)
    {
        if (core::windowHooks().mainWindowHost->showMainWindow(typedName) != core::MainWindowHost::Outcome::Shown)
            return nullptr;
        if (startCategory)
            host_->window()->timerDefaultTampilkanData_Timer();
        return host_->window();
    }

    // Both: logs `user` in and shows the main window for the name as typed.
    main_window::FORM_UTAMA* open(int language, const QString& user = QStringLiteral("budiman"),
                                  const QString& password = QStringLiteral("rahasia-1"), bool startCategory = true)
    {
        return logIn(language, user, password) ? show(user, startCategory) : nullptr;
    }

    const Account& account() const { return account_; }
    main_window::ProgramHost& host() { return *host_; }
    platform::SingleInstance& instance() { return *instance_; }
    main_window::FORM_UTAMA* window() const { return host_ ? host_->window() : nullptr; }

private:
    TestEnvironment& env_;
    Account account_;
    std::unique_ptr<platform::SingleInstance> instance_;
    std::unique_ptr<main_window::ProgramHost> host_;
};

// What the window tests repeat: `held` let go (its main window with it), then a new one logs the
// default account in and shows the main window in `language`. Null when none is shown.
inline main_window::FORM_UTAMA* openMainWindow(std::unique_ptr<LoggedInMainWindow>& held, TestEnvironment& env,
                                               int language)
{
    held.reset();
    held = std::make_unique<LoggedInMainWindow>(env);
    return held->open(language);
}

} // namespace testsupport
