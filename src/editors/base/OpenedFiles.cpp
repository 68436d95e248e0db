/*
 * Puts copies of opened files in private folders under the user's runtime folder and removes them
 * again. place gives each copy a random folder of its own, so two files of one name do not
 * collide, and returns the path, or an empty string with *error set. removeAll goes by what is in
 * the base folder, not by placed_, so copies left by an earlier run go too.
 */
#include "editors/base/OpenedFiles.h"

#include "platform/Paths.h"
#include "platform/Phrase.h"
#include "platform/SafeFiles.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace editors {
namespace {

namespace safefiles = platform::safefiles;

constexpr platform::Phrase kNoFolder{"Tidak ada folder pribadi untuk salinan file yang dibuka (%1).",
                                     "There is no private folder for the copies of opened files (%1)."};

// The copy's own name: the last part of the stored name, never one that means a folder.
QString fileNameOf(const QString& name)
{
    // Null characters go before the check, so they cannot hide a "..". For example docs/a.txt
    // gives a.txt, while docs/ gives file.
    QString last = name.section(u'/', -1).remove(QChar(0));
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        last = QStringLiteral("file");
    return last;
}

// Removes `path` without following a link: a folder with what is in it, anything else by name.
void removeEntry(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links, so the isSymLink() test is what sends a link to a folder to
    // QFile::remove, which deletes the link and not its target.
    if (info.isDir() && !info.isSymLink()) {
        // rmdir removes only an empty folder, so hidden and system entries must be listed too.
        const QFileInfoList inside =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : inside)
            removeEntry(entry.filePath());
        QDir().rmdir(path);
    } else {
        QFile::remove(path);
    }
}

} // namespace

OpenedFiles::OpenedFiles()
{
    core::addSessionService(*this, core::ServiceRank::OpenedFiles);
}

OpenedFiles& OpenedFiles::instance()
{
    static OpenedFiles files;
    return files;
}

QString OpenedFiles::folder()
{
    const QString runtime = platform::SingleInstance::runtimeFolder();
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/ktn/opened");
}

QString OpenedFiles::place(const QString& name, const QByteArray& bytes, int language, QString* error)
{
    const QString base = folder();
    QString problem;
    if (base.isEmpty() || !platform::Paths::makePrivateFolder(base))
        problem = base.isEmpty() ? QStringLiteral("XDG_RUNTIME_DIR") : base;
    else
        problem = safefiles::privateFolderProblem(QFileInfo(base).path(), true);
    if (problem.isEmpty())
        problem = safefiles::privateFolderProblem(base, true);
    if (!problem.isEmpty()) {
        *error = kNoFolder.in(language).arg(problem);
        return {};
    }
    // mkdtemp replaces the eight X in place, so own holds the real folder name afterwards.
    QByteArray own = QFile::encodeName(base + QStringLiteral("/XXXXXXXX"));
    if (!::mkdtemp(own.data())) { // 0700 from its first moment
        *error = safefiles::WriteFailure(QFile::decodeName(own), errno).text(language);
        return {};
    }
    const QString path = QFile::decodeName(own) + u'/' + fileNameOf(name);
    placed_ << path;
    const safefiles::Fd fd = safefiles::createOwnerOnly(path);
    if (!fd.isOpen() || !safefiles::writeAll(fd.get(), bytes)) {
        *error = safefiles::WriteFailure(path, errno).text(language);
        // Takes the copy's whole folder with any half-written file; removeLast then undoes the
        // entry added above.
        removeEntry(QFile::decodeName(own));
        placed_.removeLast();
        return {};
    }
    return path;
}

void OpenedFiles::removeAll()
{
    placed_.clear();
    const QString base = folder();
    // A base that is itself a link is left alone, or the entries of its target would be deleted.
    if (base.isEmpty() || !QFileInfo(base).isDir() || QFileInfo(base).isSymLink())
        return;
    const QFileInfoList copies =
        QDir(base).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& copy : copies)
        removeEntry(copy.filePath());
}

void installOpenedFiles()
{
    // The first use of instance() also registers the service. Copies already placed are deleted,
    // so this must run before the first place().
    OpenedFiles::instance().removeAll();
}

} // namespace editors
