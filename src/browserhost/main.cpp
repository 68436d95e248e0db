// ktn-browser-host: started by the browser for ktn's extension, with arguments of the browser's
// own (the extension's origin, or the manifest's path and the add-on's id) that it does not need.
#include "browserhost/HostRelay.h"

#include <QCoreApplication>
#include <csignal>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // A browser or a ktn gone while a frame is written is a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    browserhost::HostRelay relay(STDIN_FILENO, STDOUT_FILENO);
    QObject::connect(&relay, &browserhost::HostRelay::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    return app.exec();
}
