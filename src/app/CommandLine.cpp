/*
 * Answers the command line: options that only print or write something end the program with an
 * exit code, the rest let it start. The result travels as an optional int, where a value means
 * stop with this code and none means go on. Code 2 marks a command line that was not understood, 1
 * a task that could not be done. The display check runs before the application object exists, the
 * options are read after it, and the refusal for want of a display comes last, so that help and
 * version still answer.
 */
#include "app/CommandLine.h"

#include "browser/HostManifests.h"
#include "common/ModuleProcedures.h"
#include "platform/Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace app {
namespace {
void print(FILE* stream, const QString& text)
{
    // The converted bytes are a temporary that lives until the end of this statement, so the
    // pointer must not be kept beyond it.
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Flushed at once, so messages on standard output and standard error appear in the order they
    // were printed.
    std::fflush(stream);
}

int refuse(const QString& message)
{
    print(stderr, QStringLiteral("ktn: %1\nTry 'ktn --help' for more information.\n").arg(message));
    return 2;
}

// Where the program found its help pages and pictures: an installed copy is checked with
// `ktn --version`.
QString foundOrMissing(const QString& path, bool found)
{
    return found ? path : path + QStringLiteral(" (missing)");
}

QString versionText()
{
    // A page that is not there still gives its path, with " (missing)" behind it, so the user sees
    // where it was looked for.
    const QString helpIndex = common::HelpPagePath(QStringLiteral("index.html"));
    const QDir pictures(platform::Paths::programFolder() + QStringLiteral("/image"));
    // The three values go in through one arg() call: a "%2" inside a path is then not taken for a
    // placeholder. A pictures folder that exists but is empty counts as missing too.
    return QStringLiteral("ktn %1\nHelp pages: %2\nPictures: %3\n")
        .arg(QCoreApplication::applicationVersion(), foundOrMissing(helpIndex, QFileInfo(helpIndex).isFile()),
             foundOrMissing(pictures.path(), !pictures.isEmpty()));
}

// Writes the user's own host manifests for Chromium and Firefox, naming the host program that
// stands beside this binary (the two are built and installed together).
int installBrowserHost()
{
    const QString host = QCoreApplication::applicationDirPath() + QStringLiteral("/ktn-browser-host");
    const QFileInfo hostFile(host);
    // Tested before the loop, so no manifest is written that names a program that cannot be
    // started.
    if (!hostFile.isFile() || !hostFile.isExecutable()) {
        print(stderr, QStringLiteral("ktn: the browser's host program %1 is missing: it is installed beside ktn, "
                                     "and nothing was written.\n")
                          .arg(host));
        return 1;
    }
    // Stops at the first failure: when Firefox's manifest fails, Chromium's is already written and
    // reported, and the exit code is still 1.
    for (const browser::HostBrowser b : {browser::HostBrowser::Chromium, browser::HostBrowser::Firefox}) {
        QString why;
        const QString written = browser::writeHostManifest(b, browser::userHostManifestFolder(b), host, &why);
        if (written.isEmpty()) {
            print(stderr, QStringLiteral("ktn: %1\n").arg(why));
            return 1;
        }
        print(stdout, QStringLiteral("Wrote %1\n").arg(written));
    }
    return 0;
}
} // namespace

// The order of the tests decides when options are combined: help wins over version, and both end
// the program before --data-root is looked at.
std::optional<int> readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kestrana keeps web accounts and personal data on this computer, each account's\n"
                       "records, history, biography and backups encrypted on disk. Not encrypted: user\n"
                       "names, folder names, the shared pick-lists, file sizes and times, and exports."));
    // Our own help and version options: Qt's would add --help-all, listing Qt's options too.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print these options and exit."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Print the version and where the help pages and pictures were found, and exit."));
    // The value name DIR is what makes this option take a value; the other three are plain
    // switches.
    const QCommandLineOption dataRoot(
        QStringLiteral("data-root"),
        QStringLiteral("Keep the databases in DIR instead of ~/.local/share/vtktn/inc (the same as KTN_DATA_ROOT)."),
        QStringLiteral("DIR"));
    const QCommandLineOption browserHost(
        QStringLiteral("install-browser-host"),
        QStringLiteral("Let this user's Chromium and Firefox start ktn-browser-host for ktn's extension (writes their "
                       "host manifests), and exit."));
    parser.addOptions({help, version, dataRoot, browserHost});

    // parse() only reports errors, where process() would print and exit by itself; this way the
    // exit code stays with refuse().
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        // The usage line names the program as a person types it, not by the path it ran from.
        QString text = parser.helpText();
        // Replaces the first line up to its line break, which itself stays.
        text.replace(0, text.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: ktn [options]"));
        print(stdout, text + QStringLiteral("\nEnvironment:\n"
                                            "  KTN_DATA_ROOT  The folder of the databases (--data-root wins).\n"
                                            "  KTN_HOME       The folder of the help pages and pictures.\n"));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, versionText());
        return 0;
    }
    if (parser.isSet(browserHost))
        return installBrowserHost();
    if (parser.isSet(dataRoot)) {
        // A relative folder is resolved against the current one: "db" given in /srv/work becomes
        // /srv/work/db, which stays right if the working folder changes later.
        const QString folder = parser.value(dataRoot);
        if (folder.isEmpty())
            return refuse(QStringLiteral("--data-root needs a folder."));
        // The data root is read from the environment wherever it is needed.
        qputenv("KTN_DATA_ROOT", QDir::cleanPath(QDir::current().absoluteFilePath(folder)).toLocal8Bit());
    }
    return std::nullopt;
}

bool standInForMissingDisplay(int argc, char** argv)
{
    // A variable that is set but empty counts as not set.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return false;
    // Qt reads this variable while the QApplication is being constructed, so setting it later
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

int refuseToStartWithoutDisplay()
{
    print(stderr, QStringLiteral("ktn: there is no display to show the program's windows on "
                                 "(DISPLAY and WAYLAND_DISPLAY are not set).\n"));
    return 1;
}

} // namespace app
