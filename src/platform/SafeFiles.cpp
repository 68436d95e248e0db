#include "platform/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::safefiles {

Fd::~Fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Fd openNoFollow(const QString& path, int flags, mode_t mode)
{
    return Fd(::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

Fd createOwnerOnly(const QString& path)
{
    Fd fd = openNoFollow(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!fd.isOpen())
        return fd;
    struct stat st {};
    const bool ownersAlone = ::fstat(fd.get(), &st) == 0 && (st.st_mode & 077) == 0;
    if (ownersAlone && ((st.st_mode & 0600) == 0600 || ::fchmod(fd.get(), 0600) == 0))
        return fd;
    const int why = ownersAlone ? errno : EACCES;
    fd = Fd();
    ::unlink(QFile::encodeName(path).constData());
    errno = why;
    return fd;
}

bool isOwnRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool makeOwnerOnly(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool replaceLinkWithCopy(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return true;
    QByteArray content;
    if (link.isFile()) { // what the link leads to
        QFile target(path);
        if (target.open(QIODevice::ReadOnly))
            content = target.readAll();
    }
    const QString copy = path + ".new-" + QString::number(QRandomGenerator::global()->generate64(), 16);
    bool written = false;
    {
        const Fd fd = createOwnerOnly(copy);
        written = fd.isOpen() && writeAll(fd.get(), content);
    }
    // rename() replaces the link itself, never the file it points to.
    if (written && ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    ::unlink(QFile::encodeName(copy).constData());
    return false;
}

bool keepToOwner(const QString& path)
{
    const Fd fd = openNoFollow(path, O_RDONLY | O_NONBLOCK);
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::fchmod(fd.get(), st.st_mode & 0700) == 0;
}

bool clearStaleLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0)
        return errno == ENOENT;
    if (S_ISLNK(seen.st_mode)) // nothing makes a link here; a lock could never be created over it
        return ::unlink(name.constData()) == 0 || errno == ENOENT;
    const Fd fd = openNoFollow(path, O_RDONLY | O_NONBLOCK);
    struct stat opened {};
    if (!fd.isOpen() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false; // a running process holds it
    // Remove it only if the name still leads to the file locked here: another process may have
    // cleared it and made its own lock meanwhile.
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0)
        return errno == ENOENT;
    if (now.st_dev != opened.st_dev || now.st_ino != opened.st_ino)
        return false;
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

QString privateFolderProblem(const QString& folder, bool tighten)
{
    const Fd fd = openNoFollow(folder, O_RDONLY | O_DIRECTORY);
    if (!fd.isOpen())
        return errno == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(folder)
                              : QStringLiteral("%1 is no usable folder: %2")
                                    .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return QStringLiteral("%1 cannot be examined").arg(folder);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    if (tighten && (st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) == 0)
        return {};
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("%1 is writable by other users").arg(folder);
    return {};
}

void surviveFileSizeLimit()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace platform::safefiles
