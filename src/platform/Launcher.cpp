#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {
Launcher::Hook& hook()
{
    static Launcher::Hook h;
    return h;
}

struct ProgramMapping {
    const char* windowsName;
    QStringList candidates;
};

const std::vector<ProgramMapping>& programTable()
{
    static const std::vector<ProgramMapping> table = {
        {"osk.exe", {"onboard", "florence", "matchbox-keyboard"}},
        {"notepad.exe", {"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma", "leafpad"}},
        {"stikynot.exe", {"xpad", "knotes", "indicator-stickynotes"}},
    };
    return table;
}
} // namespace

void Launcher::setHook(Hook h)
{
    hook() = std::move(h);
}

bool Launcher::openUrl(const QUrl& url)
{
    // Refused before the test hook, so a test sees what the desktop would do.
    if (!url.isValid() || url.isEmpty())
        return false;
    if (hook())
        return hook()({Call::Url, url.toString(), {}});
    return QDesktopServices::openUrl(url);
}

bool Launcher::openPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    return openUrl(QUrl::fromLocalFile(path));
}

bool Launcher::startProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    if (hook())
        return hook()({Call::Program, program, arguments});
    return QProcess::startDetached(program, arguments);
}

QStringList Launcher::candidatesFor(const QString& windowsName)
{
    for (const auto& m : programTable())
        if (windowsName.compare(QLatin1String(m.windowsName), Qt::CaseInsensitive) == 0)
            return m.candidates;
    QString bare = windowsName;
    if (bare.endsWith(".exe", Qt::CaseInsensitive))
        bare.chop(4);
    return {bare};
}

QString Launcher::localProgramFor(const QString& windowsName)
{
    for (const QString& c : candidatesFor(windowsName)) {
        const QString found = QStandardPaths::findExecutable(c);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace platform
