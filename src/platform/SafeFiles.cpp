#include "platform/SafeFiles.h"

#include "platform/Phrase.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdio>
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
        if (n == 0)
            errno = EIO; // no progress and no reason: say it as the disk failing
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

bool syncFolder(const QString& folder)
{
    const Fd fd = openNoFollow(folder, O_RDONLY | O_DIRECTORY);
    return fd.isOpen() && ::fsync(fd.get()) == 0;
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

namespace {

struct CauseText {
    int errorNumber;
    Phrase text;
};

// The causes a person can act on, in their own words; anything else keeps the system's.
constexpr CauseText kCauses[] = {
    {ENOSPC, {"disk penuh", "disk full"}},
    {EDQUOT, {"kuota disk Anda habis", "your disk quota is used up"}},
    {EFBIG, {"file terlalu besar (melebihi batas ukuran file)", "file too large (over the file-size limit)"}},
    {EACCES, {"tidak ada izin untuk menulis di sana", "no permission to write there"}},
    {EPERM, {"tidak ada izin untuk menulis di sana", "no permission to write there"}},
    {EROFS, {"disk hanya dapat dibaca", "the disk is read-only"}},
    {ENOENT, {"foldernya tidak ada", "the folder does not exist"}},
    {ENOTDIR, {"foldernya tidak ada", "the folder does not exist"}},
    {EISDIR, {"sebuah folder memakai nama itu", "a folder has that name"}},
    {ENAMETOOLONG, {"nama file terlalu panjang", "the file name is too long"}},
    {EIO, {"disk melaporkan kesalahan baca-tulis", "the disk reported an input/output error"}},
    {ELOOP, {"namanya menjadi tautan (link) saat ditulis", "its name became a link while it was written"}},
    {EEXIST, {"sudah ada berkas lain dengan nama itu", "another file of that name is already there"}},
};

// errno when it is what Qt's text reports (Qt does not hand the number on), 0 otherwise.
int errorNumberBehind(const QString& qtText)
{
    const int number = errno;
    return number != 0 && qt_error_string(number) == qtText ? number : 0;
}

} // namespace

QString WriteFailure::cause(int language) const
{
    for (const CauseText& c : kCauses)
        if (c.errorNumber == errorNumber_)
            return c.text.in(language);
    if (!systemText_.isEmpty())
        return systemText_;
    return qt_error_string(errorNumber_);
}

QString WriteFailure::text(int language) const
{
    return Phrase{"%1 tidak dapat ditulis: %2.", "%1 cannot be written: %2."}.in(language).arg(path_, cause(language));
}

WholeFileWriter::WholeFileWriter(const QString& path, AtTheName atTheName) : path_(path), atTheName_(atTheName) {}

WholeFileWriter::~WholeFileWriter()
{
    if (file_)
        file_->cancelWriting();
    dropNewFile();
}

void WholeFileWriter::dropNewFile()
{
    newFd_ = Fd();
    if (!newFile_.isEmpty())
        ::unlink(QFile::encodeName(newFile_).constData());
    newFile_.clear();
}

int WholeFileWriter::handle() const
{
    return file_ ? file_->handle() : newFd_.get();
}

bool WholeFileWriter::fail(int errorNumber, const QString& systemText)
{
    if (file_) {
        file_->cancelWriting(); // the temporary file goes; the old file is not touched
        file_.reset();
    }
    dropNewFile();
    if (!failure_.isFailure())
        failure_ = WriteFailure(path_, errorNumber != 0 || !systemText.isEmpty() ? errorNumber : EIO, systemText);
    return false;
}

bool WholeFileWriter::open()
{
    if (failure_.isFailure() || file_ || newFd_.isOpen())
        return fail(EBADF);
    const QByteArray name = QFile::encodeName(path_);
    if (atTheName_ == AtTheName::Keep) {
        struct stat there {};
        if (::lstat(name.constData(), &there) == 0)
            return fail(EEXIST);
        newFile_ = path_ + ".new-" + QString::number(QRandomGenerator::global()->generate64(), 16);
        newFd_ = createOwnerOnly(newFile_);
        if (!newFd_.isOpen()) {
            const int why = errno;
            newFile_.clear(); // not made here: nothing to remove
            return fail(why);
        }
        return true;
    }
    // QSaveFile writes through a link to the file it points to; the link itself is replaced
    // instead, so a link planted at the name never redirects the bytes elsewhere.
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && ::unlink(name.constData()) != 0)
            return fail(errno);
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (!S_ISLNK(st.st_mode) && ::access(name.constData(), W_OK) != 0)
            return fail(errno);
    }
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) {
        const QString why = file_->errorString();
        const int number = errorNumberBehind(why);
        file_.reset(); // not open: nothing to cancel
        return fail(number, why);
    }
    // A link that appeared since the check would be followed at commit: give up rather than
    // write there.
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return fail(ELOOP);
    // An existing file passes its permissions on to the new one; what is written may hold
    // passwords.
    if (::fchmod(file_->handle(), 0600) != 0)
        return fail(errno);
    return true;
}

bool WholeFileWriter::write(const char* bytes, qint64 size)
{
    if (handle() < 0)
        return fail(EBADF);
    // Straight to the descriptor: Qt's buffer would keep a small write until commit() and hide
    // its failure there.
    return writeAll(handle(), QByteArray::fromRawData(bytes, qsizetype(size))) || fail(errno);
}

bool WholeFileWriter::syncedToDisk(int fd)
{
    // A file system may take the bytes and find no room for them only when they go to the disk;
    // one that cannot flush to a disk (a pipe's, a read-only mount's) has nothing to flush.
    const CommitFaultHook& fault = installedCommitFaultHook();
    const int syncFailed = fault ? fault(CommitStep::Sync) : 0;
    if (syncFailed != 0)
        errno = syncFailed;
    if ((syncFailed != 0 || ::fsync(fd) != 0) && errno != EINVAL && errno != EROFS)
        return fail(errno);
    return true;
}

bool WholeFileWriter::commitNew()
{
    if (!syncedToDisk(newFd_.get()))
        return false;
    newFd_ = Fd();
    const QByteArray from = QFile::encodeName(newFile_);
    const QByteArray to = QFile::encodeName(path_);
    // A hard link takes the name only when nothing stands there, in one step; where the file
    // system has no links, a rename that refuses to replace does the same.
    if (::link(from.constData(), to.constData()) != 0 &&
        (errno == EEXIST || ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0))
        return fail(errno);
    dropNewFile(); // the link's other name, or nothing after the rename
    syncFolder(QFileInfo(path_).absolutePath());
    return true;
}

bool WholeFileWriter::commit()
{
    if (newFd_.isOpen())
        return commitNew();
    if (!file_)
        return fail(EBADF);
    const CommitFaultHook& fault = installedCommitFaultHook();
    if (const int failed = fault ? fault(CommitStep::Flush) : 0; failed != 0)
        return fail(failed);
    if (!file_->flush())
        return fail(errorNumberBehind(file_->errorString()), file_->errorString());
    if (!syncedToDisk(file_->handle()))
        return false;
    const std::unique_ptr<QSaveFile> file = std::move(file_);
    if (!file->commit())
        return fail(errorNumberBehind(file->errorString()), file->errorString());
    return true;
}

void setCommitFaultHook(CommitFaultHook hook)
{
    installedCommitFaultHook() = std::move(hook);
}

void surviveFileSizeLimit()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace platform::safefiles
