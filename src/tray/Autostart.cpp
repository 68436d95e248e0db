/*
 * Turns the start of the program at login on or off by writing or deleting one desktop entry in
 * the user's autostart folder. The file itself is the state: autostartFile reads it back as None,
 * Ours, Off or NotOurs, and no copy is kept here. setAutostart asks for that state first, so a
 * file without the mark is neither replaced nor deleted. For switching on, autostartEntry fills
 * the bundled desktop file with the escaped program path and adds the mark that later reads look
 * for.
 */
#include "tray/Autostart.h"

#include "core/Language.h"
#include "core/TextFile.h"
#include "platform/SafeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tray {
namespace {

// The line that says the entry is ktn's.
constexpr char kMark[] = "X-KTN-Autostart=true";
// An entry is a few hundred bytes: a larger file at the name is no entry of ours.
constexpr qint64 kMostRead = 64 * 1024;

constexpr platform::Phrase kNotOurs{"%1 tidak ditulis oleh ktn; file itu dibiarkan apa adanya.",
                                    "%1 was not written by ktn; it is left as it is."};
constexpr platform::Phrase kNoFolder{"Folder %1 tidak dapat dibuat.", "The folder %1 cannot be made."};
constexpr platform::Phrase kNotRemoved{"%1 tidak dapat dihapus: %2.", "%1 cannot be removed: %2."};
constexpr platform::Phrase kBadProgram{"Path program %1 tidak dapat ditulis dalam entri autostart.",
                                       "The program's path %1 cannot be written into an autostart entry."};

// `program` as one argument of an Exec line: quoted when it holds a character the line reserves,
// the quoted form's own escapes, then the escapes of a string value.
QString execArgument(const QString& program)
{
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    QString argument = program;
    // A single % starts a field code in Exec, so it is doubled whether or not the argument is
    // quoted: /opt/50%/ktn becomes /opt/50%%/ktn.
    argument.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (std::none_of(program.begin(), program.end(), [](QChar c) { return reserved.contains(c); }))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // This must come last, since it also doubles the backslashes added by the loop: a$b becomes
    // "a\$b" and then "a\\$b", and a backslash in the path ends up as four.
    return quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool failed(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString autostartFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME is not an absolute path, so the folder falls
    // back to ~/.config/autostart.
    const QString base = QDir::isAbsolutePath(config) ? config : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QString autostartPath()
{
    return autostartFolder() + QStringLiteral("/ktn.desktop");
}

AutostartFile autostartFile(const QString& path)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the path fails the regular file test
    // below and is NotOurs. Only a missing path is None; another error, such as a denied folder,
    // is NotOurs, which keeps setAutostart from touching it.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? AutostartFile::None : AutostartFile::NotOurs;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_size > kMostRead)
        return AutostartFile::NotOurs;
    const platform::safefiles::Fd fd = platform::safefiles::openNoFollow(path, O_RDONLY);
    QFile file;
    if (!fd.isOpen() || !file.open(fd.get(), QIODevice::ReadOnly))
        return AutostartFile::NotOurs;
    const QList<QByteArray> lines = file.read(kMostRead).split('\n');
    // The mark must be a whole line, byte for byte; the keys below are compared after trimming.
    if (!lines.contains(QByteArray(kMark)))
        return AutostartFile::NotOurs;
    // The keys a desktop's session settings write to keep an entry from starting.
    bool inEntry = false; // in the group "[Desktop Entry]", the first
    for (const QByteArray& line : lines) {
        const QByteArray key = line.trimmed();
        if (key.startsWith('[')) {
            // A second group header ends the search, so a Hidden=true in a later group does not
            // count.
            if (inEntry)
                break;
            inEntry = key == "[Desktop Entry]";
        } else if (inEntry && (key == "Hidden=true" || key == "X-GNOME-Autostart-enabled=false")) {
            return AutostartFile::Off;
        }
    }
    return AutostartFile::Ours;
}

QString thisProgram()
{
    const QString program = QCoreApplication::applicationFilePath();
    return program.isEmpty() ? QStringLiteral("ktn") : program;
}

QString autostartEntry(const QString& program)
{
    QFile source(QStringLiteral(":/tray/" KTN_APP_ID ".desktop"));
    source.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The lines go at the end of the first group, the entry's own.
    qsizetype end = 1;
    // Starts at 1 to step over the first group's own header; end stops at the next header or after
    // the last line.
    while (end < lines.size() && !lines[end].startsWith(QLatin1Char('[')))
        ++end;
    for (qsizetype i = 0; i < end; ++i)
        if (lines[i].startsWith(QLatin1String("Exec=")))
            lines[i] = QStringLiteral("Exec=") + execArgument(program);
    lines.insert(end, QString::fromLatin1(kMark));
    // Inserted at the same index, so this line lands just before the mark.
    lines.insert(end, QStringLiteral("X-GNOME-Autostart-enabled=true"));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool setAutostart(bool on, QString* error, const QString& program, const QString& path)
{
    const int language = core::UiLanguage();
    const AutostartFile standing = autostartFile(path);
    if (standing == AutostartFile::NotOurs)
        return failed(error, kNotOurs.in(language).arg(shown(path)));
    if (!on) {
        if (standing == AutostartFile::None)
            return true;
        // An entry that is Off is deleted too, not only one that is Ours.
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            return failed(error, kNotRemoved.in(language).arg(
                                     shown(path), platform::safefiles::WriteFailure(path, errno).cause(language)));
        return true;
    }
    // A line break in the path would end the Exec line and start another key, so control
    // characters are refused before anything is created.
    if (std::any_of(program.begin(), program.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return failed(error, kBadProgram.in(language).arg(program));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(error, kNoFolder.in(language).arg(shown(folder)));
    // An existing entry, Ours or Off, is written anew, which drops the keys that had switched it
    // off and updates the program's path.
    return core::WriteTextFile(path, autostartEntry(program), error, nullptr, core::LineEnds::AsWritten);
}

} // namespace tray
