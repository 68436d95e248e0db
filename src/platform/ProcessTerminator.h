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
    // SIGTERM to one process of the same user; false when it is not ours or is gone.
    static bool terminateById(qint64 pid);

    static QList<Entry> snapshot(); // the processes of /proc that can be read

    // Tests replace the snapshot and the signal with fakes; nothing is ever killed there.
    struct Hooks {
        std::function<QList<Entry>()> snapshot;
        std::function<bool(qint64 pid)> terminate;
    };
    static void setHooks(Hooks hooks);
};

} // namespace platform
