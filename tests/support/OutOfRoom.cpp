/*
 * Runs a caller's writer while room is short and records the file before and after. Both kinds of
 * shortage share attempt: the file-size limit is set and put back in this process, while the full
 * disk needs a forked child, since its namespaces cannot simply be undone. The child's result
 * comes back through a pipe as a QDataStream. A mount that cannot be made ends up in `skipped`,
 * and other trouble with the set-up in `broken`.
 */
#include "support/OutOfRoom.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Shared by fill, which creates it, and attempt, which takes it off the leftovers.
const QString kFiller = QStringLiteral(".filler");

// Reads errno, so it has to be called straight after the call that failed.
QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Gives empty bytes both for an empty file and for one that cannot be opened.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel takes an id map in a single write, so a short write counts as a failure and is
    // not continued.
    const bool done = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
    ::close(fd);
    return done;
}

// In a child process: a user and mount namespace of its own, in which the child may mount a
// tmpfs of 8 KiB at `folder` that nobody else sees. "" when it is there.
QString mountTinyDisk(const QString& folder)
{
    // Both ids are read before unshare: in the new user namespace they show as the overflow id
    // until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // The new user namespace gives the right to mount in the new mount namespace. Below, "deny"
    // goes to setgroups before gid_map is written, because the kernel otherwise refuses that map
    // to an unprivileged process.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return systemError("unshare");
    // The same user inside, so the writers' ownership checks see the user they expect.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
        return systemError("user mapping");
    // Stops mount events from passing between this namespace and others before the tmpfs is added.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("private mounts");
    // The mount hides whatever `folder` held, so the old file has to be made after it.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k,mode=0700") !=
        0)
        return systemError("mount tmpfs");
    return {};
}

// Takes every free block of the disk at `folder`.
QString fill(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + u'/' + kFiller).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError("filler");
    // With 4 KiB pages the disk has two: an old file of 100 bytes takes one, eight of these blocks
    // fill the other, and the ninth write fails.
    const QByteArray block(512, 'f');
    while (::write(fd, block.constData(), std::size_t(block.size())) > 0) {
    }
    // Saved at once, since close may change errno.
    const int why = errno;
    ::close(fd);
    // ENOSPC is the wanted end; any other error means the disk may still have room.
    return why == ENOSPC ? QString() : QStringLiteral("the filler stopped: %1").arg(std::strerror(why));
}

OutOfRoomWrite attempt(OutOfRoom room, const QString& folder, const QString& name, qint64 limit,
                       const std::function<void(const QString&)>& prepare,
                       const std::function<bool(const QString&, QString*)>& write)
{
    OutOfRoomWrite result;
    const QString path = folder + u'/' + name;
    prepare(path);
    result.before = contentOf(path);
    // An empty old file counts as none, as a lost file could not be told from it afterwards.
    if (result.before.isEmpty()) {
        result.broken = QStringLiteral("no old file was made");
        return result;
    }
    // Filling comes after `prepare`, which needs room for the old file.
    if (room == OutOfRoom::FullDisk)
        result.broken = fill(folder);
    if (!result.broken.isEmpty())
        return result;

    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    if (room == OutOfRoom::FileSizeLimit) {
        // Only the soft limit is lowered; with the hard limit untouched, an unprivileged process
        // may raise it again.
        rlimit limited = old;
        limited.rlim_cur = rlim_t(limit);
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
            result.broken = systemError("setrlimit");
            return result;
        }
    }
    result.reportedWritten = write(path, &result.message);
    if (room == OutOfRoom::FileSizeLimit)
        ::setrlimit(RLIMIT_FSIZE, &old);

    result.after = contentOf(path);
    // Hidden entries are listed too, so a temporary file with a leading dot is seen.
    result.leftovers = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    result.leftovers.removeOne(name);
    result.leftovers.removeOne(kFiller);
    return result;
}

QByteArray serialized(const OutOfRoomWrite& r)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The order has to match the reads in deserialized; a new field goes into both.
    out << r.skipped << r.broken << r.reportedWritten << r.message << r.before << r.after << r.leftovers;
    return bytes;
}

OutOfRoomWrite deserialized(const QByteArray& bytes)
{
    OutOfRoomWrite r;
    QDataStream in(bytes);
    in >> r.skipped >> r.broken >> r.reportedWritten >> r.message >> r.before >> r.after >> r.leftovers;
    // An answer cut short fails here instead of passing as a result with default values.
    if (in.status() != QDataStream::Ok)
        r.broken = QStringLiteral("the child's answer could not be read");
    return r;
}

} // namespace

OutOfRoomWrite writeOutOfRoom(OutOfRoom room, const QString& folder, const QString& name, qint64 limit,
                              const std::function<void(const QString&)>& prepare,
                              const std::function<bool(const QString&, QString*)>& write)
{
    OutOfRoomWrite result;
    // The folder has to exist before the fork, as the child uses it as its mount point.
    if (!QDir().mkpath(folder)) {
        result.broken = QStringLiteral("%1 cannot be made").arg(folder);
        return result;
    }
    if (room == OutOfRoom::FileSizeLimit)
        return attempt(room, folder, name, limit, prepare, write);

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        result.broken = systemError("pipe");
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.broken = systemError("fork");
        return result;
    }
    if (child == 0) {
        // The child runs only the attempt and leaves without anything of the parent's clean-up.
        ::close(pipe[0]);
        OutOfRoomWrite answer;
        // Without the mount, `prepare` and `write` are not called, and the answer carries just the
        // reason.
        answer.skipped = mountTinyDisk(folder);
        if (answer.skipped.isEmpty())
            answer = attempt(room, folder, name, limit, prepare, write);
        const QByteArray bytes = serialized(answer);
        qsizetype done = 0;
        // A pipe may take only part of a long answer at a time, so `done` marks where the next
        // write starts.
        while (done < bytes.size()) {
            const ssize_t n = ::write(pipe[1], bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n <= 0 && errno != EINTR)
                break;
            done += n > 0 ? n : 0;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray bytes;
    char buffer[4096];
    // Reads to the end before waiting for the child; the other way round, a child blocked on a
    // full pipe would never exit. The end comes only because the parent has closed its own write
    // end.
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The status is printed raw: on Linux an exit code of 1 shows as 256, and a kill by signal 9
    // as 9.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.isEmpty()) {
        result.broken = QStringLiteral("the child process ended without an answer (status %1)").arg(status);
        return result;
    }
    return deserialized(bytes);
}

} // namespace testsupport
