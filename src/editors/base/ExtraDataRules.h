#pragma once
// What the "More Data" window (FormDataTambahan) holds a person's input to, without a window: the
// words for a field that breaks a bound, the checks and the read of a file to add, and a size as
// a person reads it. A file is judged by what it is before a byte of it is read: a link is followed
// to what it names, and only a regular file is taken (a folder, a device, a FIFO or a socket never
// is, so nothing blocks on a pipe or reads a disk whole); its size, as the system tells it, is held
// to the record's bounds (db::attachmentProblem) first. The read then opens it without following
// anything further and without waiting on it, checks that it is still that regular file and takes
// exactly the size it had, refusing one that changed meanwhile.

#include "db/RecordExtras.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace editors {

// "512 B", "1,2 KiB", "16,0 MiB" ("1.2 KiB" in English).
QString sizeText(qint64 bytes, int language);

// Why the field `fields[index]` cannot be kept as it stands, naming it; "" when it can.
QString fieldRefusal(const QList<db::CustomField>& fields, qsizetype index, int language);
// The same for a field that would have `name` (the name given to a new field, or a new name).
QString nameRefusal(const QList<db::CustomField>& fields, qsizetype index, const QString& name, int language);

// A file a person chose to add.
struct FileToAdd {
    QString path;
    QString name; // the file's own name, as the record will show it
    qint64 size = 0;
    QString refusal; // "" when it may be read and added
};
// Looks at the file at `path` for adding it to `list` (nothing is read of it yet).
FileToAdd checkFileToAdd(const QList<db::Attachment>& list, const QString& path, int language);

// What reading a checked file gave: its bytes, or why not ("" when the person cancelled).
struct ReadFile {
    std::optional<QByteArray> bytes;
    QString refusal;
};
// Reads `file` (checked by checkFileToAdd), telling `report` how far it is; `report` answering
// false stops the read. Runs on a worker: touches no widget.
ReadFile readFileToAdd(const FileToAdd& file, const std::function<bool(qint64 done, qint64 total)>& report,
                       int language);

} // namespace editors
