#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <utility>

// Small POSIX helpers for the files and folders the program keeps for the user alone. Every
// call works on the path itself, never through a symbolic link at the end of it.
namespace platform::safefiles {

// An open file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

// open(2) with O_NOFOLLOW and O_CLOEXEC added; errno tells why when it fails.
Fd openNoFollow(const QString& path, int flags, mode_t mode = 0);

// Creates a new file at `path` for writing, never over anything there and never through a link,
// the user's alone from its first moment: made 0600, and removed again (an invalid Fd) should it
// have come out open to the group or others in any way, because someone could have opened it
// already and would keep reading whatever is written. The owner's read and write are given back
// when the umask took them. errno tells why when it fails.
Fd createOwnerOnly(const QString& path);

// True when `fd` is a regular file that belongs to the user.
bool isOwnRegularFile(int fd);

// Sets the user's own regular file to exactly 0600. False when it is not such a file.
bool makeOwnerOnly(int fd);

// Writes all of `bytes` to `fd`, going on after interruptions. False when a write fails.
bool writeAll(int fd, const QByteArray& bytes);

// Puts the user's own regular file (0600) in place of a symbolic link at `path`, holding what
// the link led to when that is a regular file (nothing otherwise), so that a later write of the
// file never goes through the link to wherever it points. The link's target is left as it is.
// True when no link stands at `path` afterwards.
bool replaceLinkWithCopy(const QString& path);

// Takes the group's and others' permissions off the user's own file or folder at `path`, so
// one that was left open to others is the user's alone once the program uses it. The owner's
// own permissions stay as they are. False when it is not the user's own or cannot be changed.
bool keepToOwner(const QString& path);

// Removes the lock file at `path` unless a running process holds it. Lock files are held with
// flock() for as long as they are in use, so one that can be locked here is left over from a
// crash, whatever it says inside (empty, garbage, another host, a process that is gone). True
// when no lock file is there afterwards.
bool clearStaleLock(const QString& path);

// Why `folder` is no private folder of the user ("" when it is one): it must be a folder (not
// a link to one) owned by the user and not writable by the group or others. With `tighten`,
// an own folder that others may use at all is set to 0700 instead of refused.
QString privateFolderProblem(const QString& folder, bool tighten);

// A write past the file-size limit (ulimit -f) fails with EFBIG instead of ending the
// process with SIGXFSZ, so the database reports a failed write and nothing typed is lost.
void surviveFileSizeLimit();

} // namespace platform::safefiles
