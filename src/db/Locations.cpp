#include "db/Locations.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/Upgrade.h"

#include "crypto/Secrets.h"
#include "platform/Paths.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace db {
namespace {
struct SeedList {
    const char* table;
    QStringList entries;
};

const QList<SeedList>& seedLists()
{
    static const QList<SeedList> lists = {
        {"tbAgama", {"-", "Islam", "Kristen Protestan", "Katolik", "Hindu", "Buddha", "Khonghucu"}},
        {"tbGolonganDarah", {"-", "A", "B", "AB", "O"}},
        {"tbStatusHubungan", {"-", "Lajang", "Berpacaran", "Bertunangan", "Menikah", "Cerai"}},
        {"tbKategoriSoftware",
         {"-", "Sistem Operasi", "Perkantoran", "Multimedia", "Grafis", "Pengembangan", "Internet", "Keamanan",
          "Utilitas", "Permainan"}},
        {"tbJenisLisensi", {"-", "Freeware", "Shareware", "Trial", "Komersial", "Open Source"}},
    };
    return lists;
}
} // namespace

QString loginDatabasePath()
{
    return platform::Paths::dataRoot() + "/vtdln/lgn.vtd";
}

QString usersFolder()
{
    return platform::Paths::dataRoot() + "/pggn";
}

QString userFolder(const QString& userName)
{
    return usersFolder() + "/" + userName;
}

void keepUsersFolderToOwner()
{
    platform::safefiles::keepToOwner(usersFolder());
}

QString userDatabasePath(const QString& userName)
{
    return userFolder(userName) + "/data.vtd";
}

bool isValidUserName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxTextLength || name.toUtf8().size() > 255)
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

namespace {
// Builds a database at `path` + ".part" with `build`, then moves it to `path` without ever
// replacing a file there (link() refuses an existing name), so a reader sees either no file
// or a whole one. A leftover part of an earlier crash is ours and goes first.
void buildInPlace(const QString& path, const std::function<void(Database&)>& build,
                  const std::shared_ptr<const crypto::RecordKey>& key = nullptr)
{
    const QString part = path + ".part";
    QFile::remove(part);
    try {
        Database database;
        {
            // Owner-only from its first byte.
            QFile file(part);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw Error(QStringLiteral("The database %1 cannot be created: %2").arg(path, file.errorString()));
        }
        database.open(part, Database::OpenMode::ReadWrite, key);
        build(database);
        database.close();
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    const QByteArray from = QFile::encodeName(part);
    const QByteArray to = QFile::encodeName(path);
    bool placed = ::link(from.constData(), to.constData()) == 0;
    int error = errno;
    if (!placed && error != EEXIST && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        // A file system without hard links: a plain rename, after the check above.
        placed = ::rename(from.constData(), to.constData()) == 0;
        error = errno;
    }
    QFile::remove(part);
    if (!placed)
        throw Error(error == EEXIST ? QStringLiteral("The database %1 already exists.").arg(path)
                                    : QStringLiteral("The database %1 cannot be created: %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}
} // namespace

bool installLoginDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!platform::Paths::makePrivateFolder(folder))
        throw Error(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    buildInPlace(path, [](Database& database) {
        Database::Transaction tx(database);
        createAtCurrentVersion(database, DatabaseKind::Login);
        for (const SeedList& list : seedLists()) {
            const TableSchema* t = findTable(QString::fromLatin1(list.table));
            const QString column = t->columns.last(); // Entry_Text
            Statement insert = database.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)")
                                                    .arg(quoteIdentifier(t->name), quoteIdentifier(column)));
            for (const QString& entry : list.entries) {
                insert.bind(1, entry);
                insert.step();
                insert.reset();
            }
        }
        tx.commit();
    });
    return true;
}

void createUserDatabase(const QString& folder, const QString& fileName,
                        const std::shared_ptr<const crypto::RecordKey>& key, const QStringList& loginRecord)
{
    if (!key || !key->isValid())
        throw Error(
            QStringLiteral("The database %1/%2 cannot be created without the account's key.").arg(folder, fileName));
    const QString path = folder + "/" + fileName;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw Error(QStringLiteral("The database %1 already exists.").arg(path));
    buildInPlace(
        path,
        [&loginRecord](Database& database) {
            Database::Transaction transaction(database);
            createAtCurrentVersion(database, DatabaseKind::User);
            transaction.commit();
            if (loginRecord.isEmpty())
                return;
            Recordset dataLogin(database);
            dataLogin.open(Query::all(QStringLiteral("tbDataLogin")));
            dataLogin.addNew(loginRecord);
        },
        key);
}

namespace {
// The folder and the file of a database are the user's alone from the moment the program uses
// them, whatever they were left at.
void keepFolderAndFileToOwner(const QString& path)
{
    platform::safefiles::keepToOwner(QFileInfo(path).path());
    platform::safefiles::keepToOwner(path);
}

// Opens the file and checks its layout; `vouch`, when given, runs once the layout is known and
// before anything is written (an upgrade or the stamp), and throws to refuse the file.
void openLaidOut(Database& database, const QString& path, DatabaseKind kind, const std::function<void()>& vouch = {},
                 std::shared_ptr<const crypto::RecordKey> key = nullptr)
{
    keepFolderAndFileToOwner(path);
    database.open(path, Database::OpenMode::ReadWrite, std::move(key));
    try {
        bringToCurrentVersion(database, kind, vouch);
    } catch (...) {
        database.close();
        throw;
    }
}

void openUserFile(Database& database, const QString& path, const std::function<void()>& vouch,
                  std::shared_ptr<const crypto::RecordKey> key)
{
    // A link in place of the user's folder or file could lead to another account's data, or
    // out of the data root: only the folder and file themselves are used.
    const QString folder = QFileInfo(path).path();
    if (QFileInfo(folder).isSymLink())
        throw Error(QStringLiteral("The user folder %1 is a link; it is not used.").arg(folder), Error::kGenericFailure,
                    Error::Kind::Foreign);
    if (QFileInfo(path).isSymLink())
        throw Error(QStringLiteral("The user database %1 is a link; it is not used.").arg(path), Error::kGenericFailure,
                    Error::Kind::Foreign);
    if (QFileInfo(folder).path() == usersFolder())
        keepUsersFolderToOwner();
    openLaidOut(database, path, DatabaseKind::User, vouch, std::move(key));
}
} // namespace

void openUserDatabase(Database& database, const QString& path, std::shared_ptr<const crypto::RecordKey> key)
{
    openUserFile(database, path, {}, std::move(key));
}

void openUserDatabase(Database& database, const QString& path, const DatabaseOwner& owner,
                      std::shared_ptr<const crypto::RecordKey> key)
{
    // Another account's file is refused before anything is written into it.
    openUserFile(
        database, path,
        [&database, &owner] {
            Statement record = database.prepare(
                QStringLiteral("SELECT Nama_Pengguna, Password FROM tbDataLogin ORDER BY rowid LIMIT 1"));
            if (!record.step())
                throw Error(QStringLiteral("The user database holds no login record."), Error::kGenericFailure,
                            Error::Kind::Foreign);
            if (record.text(0) != owner.userName || record.text(1) != owner.passwordHash)
                throw Error(QStringLiteral("The user database belongs to another account."), Error::kGenericFailure,
                            Error::Kind::Foreign);
        },
        std::move(key));
}

bool openUserDatabaseSealedOrPlain(Database& database, const QString& path, const DatabaseOwner& owner,
                                   const std::shared_ptr<const crypto::RecordKey>& key)
{
    try {
        openUserDatabase(database, path, owner, key);
        return false;
    } catch (const Error& error) {
        if (error.kind() != Error::Kind::NotSealed)
            throw;
    }
    openUserDatabase(database, path, owner, nullptr);
    return true;
}

namespace testing {
namespace {
std::function<void(int)>& sealingStepHook()
{
    static std::function<void(int)> hook;
    return hook;
}
} // namespace
void setSealingStepHook(std::function<void(int step)> hook)
{
    sealingStepHook() = std::move(hook);
}

void unseal(const QString& path, const crypto::RecordKey& key)
{
    Database::unsealFile(path, key);
}
} // namespace testing

namespace {
void reachSealingStep(int n)
{
    if (testing::sealingStepHook())
        testing::sealingStepHook()(n);
}

// Whether the file at `path` begins as every plain SQLite database does; a sealed one begins
// with random bytes.
bool beginsPlain(const QString& path)
{
    static constexpr char kPlainHeader[] = "SQLite format 3";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(sizeof kPlainHeader) == QByteArray(kPlainHeader, sizeof kPlainHeader);
}

using Progress = std::function<bool(qint64 done, qint64 total)>;

// The plain database at `path` sealed under `key` in its place: copied sealed into
// "<path>.sealing" (one a crash left is ours: the plain file is still the whole one), that copy
// opened and checked by `check`, renamed over the plain one, so that at every moment the name
// holds one of the two whole. The tests' hook hears `firstStep` and the two after it. False when
// `progress` stopped the copy (the plain file as it was); throws an Error, nothing beside it left.
bool sealInItsPlace(const QString& path, const crypto::RecordKey& key, const std::function<void(const QString&)>& check,
                    int firstStep, const Progress& progress)
{
    const QString sealing = path + QStringLiteral(".sealing");
    if (::unlink(QFile::encodeName(sealing).constData()) != 0 && errno != ENOENT)
        throw Error(QStringLiteral("The unfinished encrypted copy %1 cannot be removed: %2")
                        .arg(sealing, QString::fromLocal8Bit(std::strerror(errno))));
    if (!Database::sealCopy(path, sealing, key, progress))
        return false;
    reachSealingStep(firstStep);
    try {
        check(sealing);
    } catch (...) {
        QFile::remove(sealing);
        throw;
    }
    reachSealingStep(firstStep + 1);
    if (::rename(QFile::encodeName(sealing).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(sealing);
        throw Error(QStringLiteral("The encrypted copy cannot take the place of %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    platform::safefiles::syncFolder(QFileInfo(path).path());
    reachSealingStep(firstStep + 2);
    return true;
}

// A kept copy keeps its version: it is checked as it is, no upgrade runs on it.
bool sealKeptCopy(const QString& kept, const crypto::RecordKey& key, const Progress& progress)
{
    return sealInItsPlace(
        kept, key,
        [&key](const QString& sealed) {
            Database check;
            check.open(sealed, Database::OpenMode::ReadWrite, std::make_shared<const crypto::RecordKey>(key.copy()));
            check.requireIntact();
        },
        11, progress);
}

bool sealKeptCopies(const QString& path, const crypto::RecordKey& key, const Progress& progress)
{
    for (const QString& kept : plainKeptCopies(path))
        if (!sealKeptCopy(kept, key, progress))
            return false;
    return true;
}
} // namespace

bool isKeptCopyName(const QString& path, const QString& name)
{
    const QString file = QFileInfo(path).fileName();
    // ".v" and a version number.
    const QStringView suffix = QStringView(name).mid(file.size());
    return name.startsWith(file) && suffix.size() > 2 && suffix.startsWith(u".v") &&
           std::all_of(suffix.begin() + 2, suffix.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringList keptCopies(const QString& path)
{
    const QFileInfo file(path);
    QStringList copies;
    for (const QFileInfo& kept : QDir(file.path()).entryInfoList({file.fileName() + QStringLiteral(".v*")},
                                                                   QDir::Files | QDir::Hidden | QDir::System,
                                                                   QDir::Name))
        if (!kept.isSymLink() && isKeptCopyName(path, kept.fileName()))
            copies << kept.filePath();
    return copies;
}

QStringList plainKeptCopies(const QString& path)
{
    QStringList plain;
    for (const QString& kept : keptCopies(path))
        if (beginsPlain(kept))
            plain << kept;
    return plain;
}

SealOutcome sealUserDatabase(const QString& path, const DatabaseOwner& owner,
                             const std::shared_ptr<const crypto::RecordKey>& key,
                             const std::function<bool(qint64 done, qint64 total)>& progress)
{
    const QString sealing = path + QStringLiteral(".sealing");
    bool alreadySealed = false;
    try {
        Database sealed;
        openUserDatabase(sealed, path, owner, key);
        alreadySealed = true;
    } catch (const Error& error) {
        if (error.kind() != Error::Kind::NotSealed)
            throw;
    }
    if (alreadySealed) {
        // A copy a crash left after the rename is gone with nothing to lose.
        QFile::remove(sealing);
        return sealKeptCopies(path, *key, progress) ? SealOutcome::AlreadySealed : SealOutcome::Cancelled;
    }
    {
        Database plain;
        openUserDatabase(plain, path, owner, nullptr);
        plain.requireIntact();
    }
    const bool sealed = sealInItsPlace(
        path, *key,
        [&owner, &key](const QString& copy) {
            Database check;
            openUserDatabase(check, copy, owner, key);
            check.requireIntact();
        },
        1, progress);
    if (!sealed)
        return SealOutcome::Cancelled;
    return sealKeptCopies(path, *key, progress) ? SealOutcome::Sealed : SealOutcome::Cancelled;
}

void openLoginDatabase(Database& database, const QString& path)
{
    openLaidOut(database, path, DatabaseKind::Login);
}

} // namespace db
