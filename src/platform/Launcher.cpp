#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>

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
        // The maker's companion tools keep their names without the Windows ending; they are
        // installed in folders of their own under the program folder, not on PATH.
        {"zarnquil v2.0.exe", {"Zarnquil v2.0"}},
        {"plovendra v1.0.exe", {"Plovendra v1.0"}},
        {"maskoret v2.0.exe", {"Maskoret v2.0"}},
    };
    return table;
}

bool launch(const QUrl& url)
{
    if (hook())
        return hook()({Launcher::Call::Url, url.toString(), {}});
    return QDesktopServices::openUrl(url);
}

// Documents the desktop would run as programs rather than show: launchers (also without their
// ".desktop" name, found by content) and programs it starts through an interpreter.
bool runsAsProgram(const QString& file)
{
    static const char* const programTypes[] = {"application/x-desktop", "application/x-ms-dos-executable",
                                               "application/x-java-archive"};
    if (file.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char* programType : programTypes)
        if (type.inherits(QLatin1String(programType)))
            return true;
    return false;
}

// The file `path` leads to when that is a plain document; "" otherwise.
QString plainDocument(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return {};                                            // never a name the desktop would look up somewhere
    const QString file = QFileInfo(path).canonicalFilePath(); // "" when missing
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return {};
    if (runsAsProgram(path) || runsAsProgram(file))
        return {};
    return file;
}
} // namespace

void Launcher::setHook(Hook h)
{
    hook() = std::move(h);
}

bool Launcher::openUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https" && scheme != "ftp"))
        return false; // "file:" only through openPath, "mailto:" only through openMail
    return launch(url);
}

bool Launcher::openPath(const QString& path)
{
    const QString file = plainDocument(path);
    return !file.isEmpty() && launch(QUrl::fromLocalFile(file));
}

bool Launcher::openMail(const QString& address)
{
    if (!address.contains(QLatin1Char('@')))
        return false;
    for (const QChar c : address)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('?') || c == QLatin1Char('&') ||
            c == QLatin1Char('%'))
            return false;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    return url.isValid() && launch(url);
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
