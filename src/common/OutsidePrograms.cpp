#include "common/OutsidePrograms.h"

#include "core/Language.h"
#include "core/SharedState.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "platform/Paths.h"
#include "ui/Captions.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace core {
namespace {

struct ProgramRow {
    OutsideProgram program;
    const char* fileName;    // the Windows file name
    const char* toolFolder;  // a companion tool's folder under [program_tambahan]; null otherwise
    ui::Phrase missingLines; // what the box says before the advice line ("%1": the file name)
};

constexpr ui::Phrase kNotFound = {"Maaf file '%1' tidak ditemukan dalam sistem Anda!",
                                  "Sorry file '%1' is not found in your system!"};

constexpr std::array kPrograms = {
    ProgramRow{OutsideProgram::Zarnquil, "Zarnquil v2.0.exe", "Zarnquil v2.0", kNotFound},
    ProgramRow{OutsideProgram::Plovendra, "Plovendra v1.0.exe", "Plovendra v1.0", kNotFound},
    ProgramRow{OutsideProgram::Maskoret, "Maskoret v2.0.exe", "Maskoret v2.0", kNotFound},
    ProgramRow{OutsideProgram::VirtualKeyboard,
               "osk.exe",
               nullptr,
               {"Maaf file '%1' yang berfungsi sebagai keyboard virtual\ntidak ditemukan dalam sistem operasi Anda!",
                "Sorry file '%1' which function as virtual keyboard\nis not found in your operating system!"}},
    ProgramRow{OutsideProgram::StickyNotes, "StikyNot.exe", nullptr, kNotFound},
    ProgramRow{OutsideProgram::Notepad, "Notepad.exe", nullptr, kNotFound},
};

const ProgramRow& rowOf(OutsideProgram program)
{
    return kPrograms[std::size_t(program)];
}

constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < kPrograms.size(); ++i)
        if (std::size_t(kPrograms[i].program) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "one row per OutsideProgram, in its order");

// Present means something that can be run: a plain file (a link is followed to it) that this
// user may execute. A folder, a broken link or a file without the execute bit is not.
bool runnable(const QString& path)
{
    const QFileInfo file(path);
    return !path.isEmpty() && file.isFile() && file.isExecutable();
}

} // namespace

QString OutsideProgramFileName(OutsideProgram program)
{
    return QLatin1String(rowOf(program).fileName);
}

QString OutsideProgramPath(OutsideProgram program)
{
    const ProgramRow& row = rowOf(program);
    const QString fileName = QLatin1String(row.fileName);
    if (!row.toolFolder)
        return platform::Launcher::localProgramFor(fileName);
    return platform::Paths::programFolder() + QStringLiteral("/[program_tambahan]/") + QLatin1String(row.toolFolder) +
           QLatin1Char('/') + platform::Launcher::candidatesFor(fileName).value(0);
}

QStringList CompanionImageNames()
{
    QStringList names;
    for (const ProgramRow& row : kPrograms)
        if (row.toolFolder)
            names << QLatin1String(row.fileName);
    return names;
}

bool StartOutsideProgram(OutsideProgram program, QWidget* parent)
{
    const QString path = OutsideProgramPath(program);
    const QString fileName = OutsideProgramFileName(program);
    LaunchPath = path.isEmpty() ? fileName : path;
    if (runnable(path))
        return platform::Launcher::startProgram(path);
    const int language = UiLanguage();
    platform::MessageBox::critical(
        parent, say({"ErrorMainSystem - File Tidak Ditemukan.", "ErrorMainSystem - File Not Found."}),
        rowOf(program).missingLines.in(language).arg(fileName) + QLatin1Char('\n') +
            say({"Silahkan hubungi administrator Anda untuk menyelesaikan masalah ini!",
                 "Please contact your administrator to resolve this problem!"}));
    return false;
}

QUrl WebAddressOf(const QString& typed)
{
    // The launcher opens only http, https and ftp, so a text naming another scheme (a file, a
    // script) is refused there rather than turned into a host name.
    static const QRegularExpression ownScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    const QString trimmed = typed.trimmed();
    return QUrl(ownScheme.match(trimmed).hasMatch() ? trimmed : QStringLiteral("http://") + trimmed, QUrl::StrictMode);
}

bool OpenWebAddress(const QString& typed)
{
    const QUrl address = WebAddressOf(typed);
    if (!platform::Launcher::isWebAddress(address))
        return false;
    platform::Launcher::openUrl(address);
    return true;
}

} // namespace core
