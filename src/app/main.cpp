#include "app/CommandLine.h"
#include "common/ModuleProcedures.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/MainWindowHost.h"
#include "core/WindowHooks.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "guard/LockWatch.h"
#include "login/FormLogin.h"
#include "main/ProgramHost.h"
#include "platform/SafeFiles.h"
#include "platform/SingleInstance.h"
#include "windows/InstallWindows.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    platform::safefiles::surviveFileSizeLimit();
    const bool withoutDisplay = app::standInForMissingDisplay(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ktn"));
    QApplication::setApplicationVersion(QStringLiteral(KTN_VERSION));
    // The menu entry's name and icon: window lists and docks show them for the program's windows.
    QApplication::setDesktopFileName(QStringLiteral(KTN_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KTN_APP_ID)));
    if (const std::optional<int> done = app::readCommandLine(QApplication::arguments()))
        return *done;
    if (withoutDisplay)
        return app::refuseToStartWithoutDisplay();
    if (!crypto::initialise())
        return 1;
    core::installCategoryTables();
    try {
        core::InstallLoginDatabaseIfMissing();
    } catch (const db::Error& e) {
        common::ShowErrorBox(e);
        return 1;
    }
    // One running copy per user: the main window's load asks, so a second copy can still be
    // started up to its login, as before.
    platform::SingleInstance instance;
    main_window::install(instance);

    // The login window is the first window, with every window hook in place before it loads.
    // The idle time and the desktop's screen lock ask for the lock while the program runs.
    guard::LockWatch::instance().start();
    const std::unique_ptr<login::FormLogin> window = windows::openLoginWindow();
    const int code = app.exec();
    guard::LockWatch::instance().stop();
    core::windowHooks().mainWindowHost = nullptr;
    core::windowHooks() = {};
    return code;
}
