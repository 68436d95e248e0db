#include "core/Connections.h"
#include "core/MainWindowHost.h"
#include "core/ModuleProcedures.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "login/FormLogin.h"

#include <QApplication>

namespace {

// Installs the host through which the login window shows the main window
// (core::MainWindowHost::installed()). Until the main window is wired in here, a login that
// succeeds tells the user that the main window is not part of this build.
void installMainWindowHost() {}

} // namespace

int main(int argc, char** argv)
{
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
    installMainWindowHost();

    // The login window is the first window: its load shows the account window first when no
    // account exists yet.
    login::FormLogin window;
    window.show();
    const int code = app.exec();
    core::MainWindowHost::installed() = nullptr;
    return code;
}
