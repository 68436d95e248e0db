#pragma once
// What the login leaves behind before it calls the main window's host, for the tests of the
// main window: the interface language set, an account made and logged in, and a host on a
// single-instance object of the test's own, installed as the program's host. Header-only: the
// tests that use it link the main window.

#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "main/MainWindowHost.h"
#include "platform/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QUuid>
#include <memory>

namespace testsupport {

// False when the account cannot log in (the environment has reported why).
inline bool prepareLoggedInHost(TestEnvironment& env, int language, const QString& user, const QString& password,
                                Account& account, std::unique_ptr<platform::SingleInstance>& instance,
                                std::unique_ptr<main_window::Host>& host)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
    account = env.createAccount(user, password);
    if (!env.logIn(user, password))
        return false;
    instance = std::make_unique<platform::SingleInstance>(QUuid::createUuid().toString(QUuid::Id128));
    host = std::make_unique<main_window::Host>(*instance);
    core::MainWindowHost::installed() = host.get();
    return true;
}

} // namespace testsupport
