#pragma once
// Writes that run out of room: under the file-size limit (ulimit -f), or on a full disk made for
// the test (a tmpfs of 8 KiB in a mount namespace of its own, which needs no privilege).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace testsupport {

enum class OutOfRoom { FileSizeLimit, FullDisk };

// What a write that ran out of room did.
struct OutOfRoomWrite {
    QString skipped; // why this machine cannot make the full disk; nothing ran then
    QString broken;  // why the attempt itself went wrong (not the writer's doing)
    bool reportedWritten = false;
    QString message;
    QByteArray before;     // the file at the name before the write
    QByteArray after;      // and after it
    QStringList leftovers; // what else is in its folder afterwards
};

// Makes `folder`, calls `prepare(path)` to put the old file at `folder/name`, and then calls
// `write(path, &message)` with the room running out: with the file-size limit at `limit`
// bytes for the call (the old limit put back after it; the test environment ignores SIGXFSZ as
// the program does, so the write fails with EFBIG), or on a full disk: a child process mounts a
// tmpfs at `folder`, fills what `prepare` left free and answers through a pipe, and the disk
// goes with it.
OutOfRoomWrite writeOutOfRoom(OutOfRoom room, const QString& folder, const QString& name, qint64 limit,
                              const std::function<void(const QString& path)>& prepare,
                              const std::function<bool(const QString& path, QString* message)>& write);

} // namespace testsupport
