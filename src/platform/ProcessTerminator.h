#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace platform {

// Ends the running processes of one program image, the way the exit command needs it:
// only processes of the same user, matched by the whole executable base name without
// regard to case (a ".exe" ending on either side is ignored), never the calling process
// itself. Whether the own image matched is reported so the caller can end cleanly last.
//
// A process is signalled through a process descriptor opened while walking /proc and
// checked again once it is open (same user, same executable), so a process id that is
// reused between the walk and the signal never reaches another program. Where the kernel
// has no process descriptors, kill() follows the same check.
class ProcessTerminator {
public:
    struct Entry {
        qint64 pid = 0;
        uid_t uid = 0;
        QString exeBaseName;
    };

    // The pure matching rule, testable on a table of entries.
    static bool sameImage(const QString& exeBaseName, const QString& imageName);
    static QList<qint64> matching(const QList<Entry>& entries, const QString& imageName, uid_t ownUid, qint64 ownPid);

    struct Result {
        QList<qint64> terminated; // pids sent SIGTERM
        bool ownImage = false;    // the calling process runs the same image
    };
    // Walks the process list and sends SIGTERM to every match.
    static Result terminateByName(const QString& imageName);
    // SIGTERM to the process `seen.pid` while it still is what was seen there: a process of
    // this user running the executable `seen.exeBaseName`. False when it is not (another
    // program or user now, gone, or the calling process).
    static bool terminate(const Entry& seen);

    static QList<Entry> snapshot(); // the processes of /proc that can be read

    // Tests replace the snapshot and the signal with fakes; nothing is ever killed there.
    // Without fakes, `withoutPidfd` takes the path of a kernel without process descriptors.
    struct Hooks {
        std::function<QList<Entry>()> snapshot;
        std::function<bool(qint64 pid)> terminate;
        bool withoutPidfd = false;
    };
    static void setHooks(Hooks hooks);
    // What setHooks put in place, kept in platform::testHooks(); empty in the program.
    static Hooks& installedHooks();
};

} // namespace platform
