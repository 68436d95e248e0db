#pragma once

#include "backup/BackupFile.h"
#include "platform/PhraseNames.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace db {
class Database;
}

namespace backup {

// A failure of a backup or restore, worded in the interface language when it is shown (so one
// thrown on a worker reads in the language of the moment it is shown).
class BackupError : public std::runtime_error {
public:
    // A Phrase and the arguments that go into it.
    explicit BackupError(const ui::Phrase& phrase, std::vector<ui::KeptPhrase> arguments = {});
    // A text that is the same in both languages: a database's description, a file and its cause.
    explicit BackupError(const QString& text);
    // `phrase` with the text of `inner` as its argument.
    static BackupError around(const ui::Phrase& phrase, const BackupError& inner);
    explicit BackupError(ui::KeptPhrase words);
    // A file refused for `refusal`, named as the kind of file it is (refusalPhrase).
    BackupError(Refusal refusal, FileKind kind);

    QString text() const;
    QString text(int language) const { return words_.in(language); }
    const ui::KeptPhrase& words() const { return words_; }
    // Why the file was refused, when that is what failed; None otherwise.
    Refusal refusal() const { return refusal_; }

private:
    ui::KeptPhrase words_;
    Refusal refusal_ = Refusal::None;
};

// A share of a whole progress: `part` told done of total becomes `whole` told from + (to - from)
// thousandths of it. Answers as `whole` does (true when it is empty).
Progress partOf(const Progress& whole, int from, int to);

// The account's tbLogin row and pick-lists (the manifest) and where its database is: all a
// backup of the logged-in account needs from the session and the shared connections, read on the
// window's thread. Writing it uses a connection of its own and no session, so it may run on a
// worker.
class PendingBackup {
public:
    // The logged-in account's. Throws BackupError (nobody logged in, no login record).
    static PendingBackup ofSession();

    // Writes the backup to `path` with `key`: a snapshot of the database taken on a connection of
    // its own into an owner-only temporary file beside it, then the file. `progress` is told how
    // far it is in thousandths of the whole; false when it answered false (nothing written).
    // Throws BackupError; an existing file at `path` then keeps its old content.
    bool write(const QString& path, const BackupKey& key, const Origin& origin = {},
               const Progress& progress = {}) const;

    // Adds `value` to the manifest under `name` (a sync file names its device so), replacing a
    // member of that name.
    void addManifestMember(const QString& name, const QJsonValue& value);

    const QString& userName() const { return user_; }
    const QString& passwordHash() const { return passwordHash_; }
    // The account's record key, a copy of the session's own (the database is sealed under it).
    const std::shared_ptr<const crypto::RecordKey>& recordKey() const { return recordKey_; }

private:
    QString user_;
    QString passwordHash_;
    QByteArray manifest_;
    std::shared_ptr<const crypto::RecordKey> recordKey_;
};

// Writes a backup of the account the Session holds to `path`: its tbLogin row, the pick-lists and
// a consistent snapshot of its user database taken with SQLite's online backup API while the
// program may go on using it (the snapshot goes through an owner-only temporary file in the
// user's folder, so memory stays small whatever the number of records). Secrets stay encrypted
// as stored; `origin` goes into the header. Throws BackupError; an existing file at `path` then
// keeps its old content.
void backUpAccount(const QString& path, const BackupKey& key, const Origin& origin = {});

// A digest of every record of a user database (every table but the history), from the stored
// bytes: equal digests mean no record was added, changed or deleted in between. Keyed with the
// record key's stamp subkey, so the digest kept beside the data cannot confirm a guess at it.
QByteArray recordsDigest(const db::Database& database, const crypto::RecordKey& key);

// Removes what a backup or restore that never finished (the program ended half-way) left in
// `folder`: entries named `pattern`, never through a link.
void removeLeftovers(const QString& folder, const QString& pattern);

namespace testing {
// As at a new start of the program: the next write in each user folder first removes the
// snapshots a crash left there.
void forgetSnapshotCleanups();
} // namespace testing

// The shared connection to the login database, opened when it is not (the window's thread only).
db::Database& loginDatabase();
// `columns` quoted and joined, for a statement.
QString columnList(const QStringList& columns);

} // namespace backup
