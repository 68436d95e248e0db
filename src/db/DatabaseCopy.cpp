// A database copied whole with SQLite's online backup: a snapshot into a file of its own, and a
// file's content put into a live database.
#include "db/Database.h"
#include "db/WipedMemory.h"

#include "db/SealedPages.h"
#include "db/Change.h"

#include "crypto/Secrets.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {
namespace {

// How many pages a snapshot copies between two looks at its progress: a few MiB, so a cancel is
// heard soon and the steps cost nothing next to the copy.
constexpr int kPagesPerStep = 1024;
// How long a copy waits, all told, for a writer of another connection to let go.
constexpr int kBusyTries = 250;
constexpr int kBusySleepMs = 20;

// Copies `from` into `to` by steps of `pages` (-1: all at once), asking `progress` before each;
// false when it answered false. A copy whose source another connection writes to meanwhile
// starts again by itself, so what lands in `to` is always one consistent state of `from`.
bool copyPages(sqlite3* from, sqlite3* to, int pages, const std::function<bool(qint64, qint64)>& progress,
               const QString& what, const QString& path)
{
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        throw sqliteError(to, sqlite3_errcode(to), what, path);
    int rc = SQLITE_OK;
    bool stopped = false;
    qint64 total = 0;
    for (int busy = 0; busy < kBusyTries;) {
        // Asked before every step, the first included: a cancel stops the copy before it writes.
        if (progress && !progress(total - sqlite3_backup_remaining(copy), total)) {
            stopped = true;
            break;
        }
        rc = sqlite3_backup_step(copy, pages);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            ++busy;
            sqlite3_sleep(kBusySleepMs);
            continue;
        }
        total = sqlite3_backup_pagecount(copy);
        if (rc != SQLITE_OK)
            break;
        busy = 0;
    }
    const int finished = sqlite3_backup_finish(copy);
    if (stopped)
        return false;
    if (rc != SQLITE_DONE)
        throw sqliteError(to, rc, what, path);
    if (finished != SQLITE_OK)
        throw sqliteError(to, finished, what, path);
    if (progress)
        progress(total, total);
    return true;
}

// The file at `path` made ready for a snapshot: created the owner's alone, or, when it is there,
// the owner's own regular file set to 0600. Never through a link.
void prepareSnapshotFile(const QString& path)
{
    using namespace platform::safefiles;
    Fd fd = createOwnerOnly(path);
    if (!fd.isOpen() && errno == EEXIST) {
        fd = openNoFollow(path, O_RDWR);
        if (fd.isOpen() && (!makeOwnerOnly(fd.get()) || ::ftruncate(fd.get(), 0) != 0)) {
            fd = Fd();
            errno = EACCES;
        }
    }
    if (!fd.isOpen())
        throw Error(QStringLiteral("The snapshot file cannot be made (%1): %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

bool Database::snapshotTo(const QString& path, const std::function<bool(qint64 done, qint64 total)>& progress) const
{
    return snapshotUnder(path, isSealed() ? recordKey() : nullptr, progress);
}

bool Database::snapshotUnder(const QString& path, const crypto::RecordKey* key,
                             const std::function<bool(qint64 done, qint64 total)>& progress) const
{
    wipeWhatSqliteFrees();
    if (!isOpen())
        throw Error(QStringLiteral("The database is not open."));
    if (key && !isSealed())
        throw Error(QStringLiteral("A plain database is not copied into a sealed one page by page (%1).").arg(path));
    prepareSnapshotFile(path);
    sqlite3* target = nullptr;
    const QByteArray p = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(p.constData(), &target,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    const auto closeTarget = qScopeGuard([target] { sqlite3_close_v2(target); });
    if (rc != SQLITE_OK)
        throw sqliteError(target, rc, QStringLiteral("The snapshot file cannot be made"), path);
    // Sealed from its first page: each page is opened under this connection's key as it is read
    // and sealed under `key` as it is written.
    if (key)
        applyPageKey(target, *key, path);
    for (const char* pragma : {"PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF"})
        sqlite3_exec(target, pragma, nullptr, nullptr, nullptr);
    return copyPages(handle(), target, kPagesPerStep, progress,
                     QStringLiteral("The snapshot of the database cannot be taken"), path);
}

void Database::replaceContentWith(const Database& source)
{
    if (!isOpen() || !source.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    // One step: the whole copy is one write transaction of this database.
    copyPages(source.handle(), handle(), -1, {}, QStringLiteral("The records cannot be replaced"), path());
    tellCommitted(Change{Change::Kind::Whole, path(), {}});
}

void Database::copyFile(const QString& sourcePath, const QString& copyPath, const crypto::RecordKey* key)
{
    wipeWhatSqliteFrees();
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    const auto close = qScopeGuard([&source, &copy] {
        sqlite3_close_v2(copy);
        sqlite3_close_v2(source);
    });
    const QByteArray from = QFile::encodeName(sourcePath);
    const QByteArray to = QFile::encodeName(copyPath);
    int rc = sqlite3_open_v2(from.constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(source, rc, QStringLiteral("The database cannot be read"), sourcePath);
    rc = sqlite3_open_v2(to.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(copy, rc, QStringLiteral("The copy cannot be opened"), copyPath);
    if (key) {
        applyPageKey(source, *key, sourcePath);
        applyPageKey(copy, *key, copyPath);
    }
    copyPages(source, copy, -1, {}, QStringLiteral("The database cannot be copied"), copyPath);
}

void Database::unsealFile(const QString& path, const crypto::RecordKey& key)
{
    wipeWhatSqliteFrees();
    sqlite3* handle = nullptr;
    const auto close = qScopeGuard([&handle] { sqlite3_close_v2(handle); });
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(handle, rc, QStringLiteral("The database cannot be opened"), path);
    applyPageKey(handle, key, path);
    rc = sqlite3_rekey_v2(handle, "main", nullptr, 0);
    if (rc != SQLITE_OK)
        throw sqliteError(handle, rc, QStringLiteral("The database cannot be made plain"), path);
}

bool Database::sealCopy(const QString& plainPath, const QString& sealedPath, const crypto::RecordKey& key,
                        const std::function<bool(qint64 done, qint64 total)>& progress)
{
    wipeWhatSqliteFrees();
    using namespace platform::safefiles;
    {
        Fd made = createOwnerOnly(sealedPath);
        if (!made.isOpen())
            throw Error(QStringLiteral("The encrypted copy cannot be made (%1): %2")
                            .arg(sealedPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    sqlite3* source = nullptr;
    sqlite3* sealed = nullptr;
    bool keep = false;
    const auto close = qScopeGuard([&] {
        sqlite3_close_v2(sealed);
        sqlite3_close_v2(source);
        if (!keep)
            QFile::remove(sealedPath);
    });
    const QByteArray from = QFile::encodeName(plainPath);
    const QByteArray to = QFile::encodeName(sealedPath);
    int rc = sqlite3_open_v2(from.constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(source, rc, QStringLiteral("The database cannot be read"), plainPath);
    rc = sqlite3_open_v2(to.constData(), &sealed, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(sealed, rc, QStringLiteral("The encrypted copy cannot be opened"), sealedPath);
    // Synced as every database write is, so that what is renamed into place later is on the disk.
    sqlite3_exec(sealed, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // SQLite's backup copies only between databases of one page layout, and a sealed page keeps
    // room for its nonce and tag: the copy is made plain, beside the plain file in the owner's
    // folder, and sealed in place before anything else sees it.
    if (!copyPages(source, sealed, kPagesPerStep, progress, QStringLiteral("The database cannot be encrypted"),
                   sealedPath))
        return false;
    sealInPlace(sealed, key, sealedPath);
    keep = true;
    return true;
}

} // namespace db
