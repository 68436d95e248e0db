#pragma once

#include "backup/BackupFile.h"
#include "platform/PhraseNames.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <optional>

namespace folder_sync {

// What tells a file from the same file rewritten: a sync engine puts a new file in place whole,
// and every file written has a header of its own (its random salt), so a file whose size, time and
// header are as before holds what it held.
struct FileMark {
    qint64 size = 0;
    qint64 modifiedMs = 0;
    QByteArray headerDigest; // BLAKE2b of the header's bytes
    friend bool operator==(const FileMark&, const FileMark&) = default;
};

enum class FileState {
    Ready,         // this account's, written under its key: to be read and merged
    OtherPassword, // this account's, written under another password (changed on another device)
    Refused,       // cannot be read: named, and left alone
};

struct FoundFile {
    QString path;
    FileState state = FileState::Refused;
    backup::Header header; // read when the state is not Refused
    FileMark mark;
    std::optional<ui::Phrase> why; // a refused file's reason
};

// The files of the account in `folder` that the session read already, by path, as they were
// then; a file whose mark is unchanged is not read again.
using SeenFiles = std::map<QString, FileMark>;

// The other devices' files of `userName` in `folder`: named "<user>.<device id>…ktnsync" (a
// sync engine's conflicted copy, "<user>.<id>.sync-conflict-….ktnsync", is one like any other),
// this device's own file (`ownFileName`) and files unchanged since `seen` left out, in name order.
// Each is checked without its key: a link or anything but a regular file, a file that cannot be
// read, of another account, of a newer version, damaged or cut short is Refused with its reason;
// one whose key's salt or cost differs from the account's (`salt`, `cost`) needs the other password.
QList<FoundFile> scanFolder(const QString& folder, const QString& userName, const QString& ownFileName,
                            const QByteArray& salt, crypto::Cost cost, const SeenFiles& seen = {});

} // namespace folder_sync
