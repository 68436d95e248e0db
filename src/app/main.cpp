#include "core/Connections.h"
#include "core/FormMasukkanPassword.h"
#include "core/MainWindowHost.h"
#include "core/ModuleProcedures.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "editors/accounts/AccountEditors.h"
#include "login/FormLogin.h"
#include "main/MainWindowHost.h"
#include "manage/ManageWindow.h"
#include "platform/SafeFiles.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::safefiles::surviveFileSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ktn"));
    if (!crypto::initialise())
        return 1;
    try {
        core::InstallLoginDatabaseIfMissing();
    } catch (const db::Error& e) {
        core::ShowErrorBox(e);
        return 1;
    }
    // One running copy per user: the main window's load asks, so a second copy can still be
    // started up to its login, as before.
    platform::SingleInstance instance;
    main_window::install(instance);
    // The settings window's "Set Internal Databases" asks for the password first.
    core::FormMasukkanPassword::install();
    // The record editors and the manage window, which the main window's commands open.
    editors::install();
    manage::install();

    // The login window is the first window: its load shows the account window first when no
    // account exists yet.
    login::FormLogin window;
    core::MainWindowHost::loginWindowShower() = [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    };
    window.show();
    const int code = app.exec();
    core::MainWindowHost::installed() = nullptr;
    core::MainWindowHost::loginWindowShower() = {};
    return code;
}
