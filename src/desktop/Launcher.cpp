#include "desktop/Launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
Launcher::Hook& hook()
{
    return Launcher::installedHook();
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

// The kinds of local file the program makes or ships, each by the exact type its name gives
// and the exact types its content may show: help pages and text files, the exports (plain
// text under a spreadsheet or word-processor name), PDF and pictures. Types are compared by
// name and never through inheritance: launchers, shell scripts and most program files are
// kinds of text/plain, and a file the desktop would run is never a document here.
struct DocumentKind {
    QString byName;
    QStringList byContent;
};

const std::vector<DocumentKind>& documentKinds()
{
    static const QStringList text = {"text/plain", "text/html"};
    static const QStringList pictures = {"image/png", "image/jpeg", "image/gif", "image/bmp"};
    static const std::vector<DocumentKind> kinds = {
        {"text/html", text},
        {"text/plain", text},
        {"application/vnd.ms-excel", text},
        {"application/msword", text},
        {"application/pdf", {"application/pdf"}},
        {"image/png", pictures},
        {"image/jpeg", pictures},
        {"image/gif", pictures},
        {"image/bmp", pictures},
    };
    return kinds;
}

// True when `file` is a document by its name and by its content alike. An empty file holds
// nothing that could run: its name alone decides.
bool isDocument(const QString& file)
{
    const QMimeDatabase types;
    const QString byName = types.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    const QString byContent = types.mimeTypeForFile(file, QMimeDatabase::MatchContent).name();
    for (const DocumentKind& kind : documentKinds())
        if (byName == kind.byName)
            return kind.byContent.contains(byContent) || byContent == QLatin1String("application/x-zerosize");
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
    return isDocument(file) ? file : QString();
}

// The kinds the desktop starts rather than shows when asked to open them.
bool desktopWouldRun(const QString& file)
{
    static const QStringList running = {
        "application/x-desktop",       "application/x-executable",     "application/x-pie-executable",
        "application/x-sharedlib",     "application/vnd.appimage",     "application/x-ms-dos-executable",
        "application/x-msdownload",    "application/x-shellscript",    "application/x-ms-shortcut",
    };
    const QMimeDatabase types;
    for (const QMimeDatabase::MatchMode mode : {QMimeDatabase::MatchExtension, QMimeDatabase::MatchContent}) {
        const QMimeType type = types.mimeTypeForFile(file, mode);
        for (const QString& kind : running)
            if (type.inherits(kind))
                return true;
    }
    return false;
}
} // namespace

void Launcher::setHook(Hook h)
{
    hook() = std::move(h);
}

bool Launcher::isWebAddress(const QUrl& url)
{
    // "file:" only through openPath, "mailto:" only through openMail.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https" || scheme == "ftp");
}

bool Launcher::openUrl(const QUrl& url)
{
    return isWebAddress(url) && launch(url);
}

bool Launcher::openPath(const QString& path)
{
    const QString file = plainDocument(path);
    return !file.isEmpty() && launch(QUrl::fromLocalFile(file));
}

bool Launcher::openFileCopy(const QString& path)
{
    struct stat st {};
    if (!QDir::isAbsolutePath(path) || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return false;
    return !desktopWouldRun(path) && launch(QUrl::fromLocalFile(path));
}

bool Launcher::openFolder(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    const QString folder = info.canonicalFilePath(); // "" when missing
    return !folder.isEmpty() && QFileInfo(folder).isDir() && launch(QUrl::fromLocalFile(folder));
}

bool Launcher::isMailAddress(const QString& address)
{
    // A line break in the address could start a header in a mail program that copies the
    // address into the mail as it is.
    return !address.isEmpty() &&
           std::none_of(address.begin(), address.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool Launcher::openMail(const QString& address)
{
    if (!isMailAddress(address))
        return false;
    // Every character that means something in an address of this kind travels escaped, so the
    // whole text is the recipient: "?" starts no header, "&" joins none, and a "%" the user
    // typed stays a "%".
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(QUrl::toPercentEncoding(address, "@+")), QUrl::StrictMode);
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
