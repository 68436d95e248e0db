#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>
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

// Sets the user's own regular file to exactly 0600. False when it is not such a file.
bool makeOwnerOnly(int fd);
// Syncs a folder's entries to the disk (after a rename into it, so the new name survives a crash);
// false when the folder cannot be opened or synced. Never through a link.
bool syncFolder(const QString& folder);

// Writes all of `bytes` to `fd`, going on after interruptions. False when a write fails; errno
// tells why.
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

// Why a file could not be written: the system's error number where it is known, otherwise the
// system's own words.
class WriteFailure {
public:
    WriteFailure() = default;
    WriteFailure(QString path, int errorNumber, QString systemText = {})
        : path_(std::move(path)), errorNumber_(errorNumber), systemText_(std::move(systemText))
    {
    }
    bool isFailure() const { return errorNumber_ != 0 || !systemText_.isEmpty(); }
    const QString& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }
    // The cause in one of the two languages (0 Indonesian, 1 English), e.g. "disk penuh" or
    // "file too large"; the system's words when the program has none of its own for it.
    QString cause(int language) const;
    // The whole sentence, naming the file: "<path> cannot be written: <cause>."
    QString text(int language) const;

private:
    QString path_;
    int errorNumber_ = 0;
    QString systemText_;
};

// Writes a file that appears whole or not at all and is the owner's alone (0600): the bytes go
// to a temporary file beside it (QSaveFile) that takes its name only at commit(). A symbolic
// link at the name is replaced, never written through. Every write, the flush to the disk and
// the commit are checked, so a full disk or a file-size limit never puts an empty or cut file
// in place: after any failure the temporary file is gone, the file that was there stays byte
// for byte, and failure() says why. Every call after a failure fails at once.
//
// With AtTheName::Keep the file is a new one: nothing at the name is ever replaced, not even what
// another writer put there while this one wrote (the commit then fails with EEXIST), for a file
// whose name the program chose itself.
class WholeFileWriter {
public:
    enum class AtTheName { Replace, Keep };
    explicit WholeFileWriter(const QString& path, AtTheName atTheName = AtTheName::Replace);
    ~WholeFileWriter(); // without a commit, nothing replaces the file
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    bool open();
    bool write(const char* bytes, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    bool commit();
    const WriteFailure& failure() const { return failure_; }

private:
    bool fail(int errorNumber, const QString& systemText = {});
    int handle() const;
    void dropNewFile();
    bool commitNew();
    // The file's bytes on the disk, or the failure kept (the tests' fault seam asked first).
    bool syncedToDisk(int fd);

    QString path_;
    AtTheName atTheName_;
    std::unique_ptr<QSaveFile> file_; // Replace
    QString newFile_;                 // Keep: the temporary file beside the name, and its descriptor
    Fd newFd_;
    WriteFailure failure_;
};

// The two steps of WholeFileWriter::commit that put the bytes on the disk: Qt's flush of what it
// holds, and the system's flush to the disk (fsync). A test makes one fail through the hook: it
// answers the system's error number the step fails with, or 0 to let the step run; empty in the
// program, kept in platform::testHooks().
enum class CommitStep { Flush, Sync };
using CommitFaultHook = std::function<int(CommitStep)>;
void setCommitFaultHook(CommitFaultHook hook);
CommitFaultHook& installedCommitFaultHook();

// A write past the file-size limit (ulimit -f) fails with EFBIG instead of ending the
// process with SIGXFSZ, so the database and the file writers report a failed write and
// nothing typed is lost. Called once at the program's start (and by the tests).
void surviveFileSizeLimit();

} // namespace platform::safefiles
