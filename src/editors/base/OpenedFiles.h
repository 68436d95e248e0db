#pragma once
// The clear copies of a record's files that "Buka" / "Open" hands to the desktop's program. A file
// kept with a record is sealed in the database; to be opened by another program it must stand on
// the disk in clear, so each copy goes into a folder of its own (0700, the file 0600) under
// `<private runtime folder>/ktn/opened` ($XDG_RUNTIME_DIR when it is the user's own, which the
// desktop empties at each boot; else the settings folder's private "run"), and every copy goes
// again as soon as the session stops being open: at the lock, the log-out and the program's end.
// A copy a crash left is removed when the program starts next (installOpenedFiles, called as the
// windows are installed) and again when a session starts. Nothing here follows a link: a link
// found in the folder is removed as a link.
//
// A session service (core::ServiceRank::OpenedFiles), so the lock, the log-out and the end reach
// it with no code of theirs.

#include "core/SessionService.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace editors {

class OpenedFiles : public core::SessionService {
public:
    // The one list, registered as a session service the first time it is asked for.
    static OpenedFiles& instance();

    // The folder the copies go under; "" when there is no private folder to use.
    static QString folder();

    // Writes `bytes` as a new file named after `name` (its last part; a name that cannot be a
    // file's is "file") in a folder of its own, and gives its path; "" when it cannot be written,
    // with the reason (in `language`) in `error`.
    QString place(const QString& name, const QByteArray& bytes, int language, QString* error);
    // Removes every copy under folder(): this run's and any a crash left.
    void removeAll();
    // The copies this run placed and has not removed yet.
    const QStringList& placed() const { return placed_; }

    void started() override { removeAll(); }
    void aboutToLock() override { removeAll(); }
    void loggingOut(QWidget*) override { removeAll(); }
    void ended() override { removeAll(); }
    bool inUse() const override { return !placed_.isEmpty(); }
    void reset() override { removeAll(); }

private:
    OpenedFiles();
    QStringList placed_;
};

// Registers the list and removes what a crash left: called once as the program starts.
void installOpenedFiles();

} // namespace editors
