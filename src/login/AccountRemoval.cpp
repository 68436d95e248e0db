#include "login/AccountRemoval.h"

#include "login/LoginCheck.h"
#include "login/RememberedLogin.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "platform/DesktopKeyring.h"
#include "platform/Paths.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <optional>
#include <unistd.h>

namespace login {
namespace {

const QString kAsidePrefix = QStringLiteral(".removal-");
// The user folder's name inside the removal's folder.
const QString kAsideName = QStringLiteral("account");
// A marker is a few names and paths; anything larger was not written by a removal.
constexpr qint64 kMaxMarkerBytes = 1 << 20;

std::function<void(RemovalStep)>& stepHook()
{
    static std::function<void(RemovalStep)> hook;
    return hook;
}

void reached(RemovalStep step)
{
    if (const auto& hook = stepHook())
        hook(step);
}

bool existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes the name itself: a link goes, what it points to stays.
bool unlinkName(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

struct Marker {
    QString userName;
    QString verifier;
    QStringList files;
};

bool writeMarker(const QString& folder, const Marker& marker)
{
    QJsonObject object{{QStringLiteral("user"), marker.userName},
                       {QStringLiteral("verifier"), marker.verifier},
                       {QStringLiteral("files"), QJsonArray::fromStringList(marker.files)}};
    platform::safefiles::WholeFileWriter writer(unfinishedRemovalMarker(folder));
    return writer.open() && writer.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) && writer.commit();
}

// The marker in `folder`, when it is one a removal wrote (a regular file, whole, naming an account).
std::optional<Marker> readMarker(const QString& folder)
{
    QFile file(unfinishedRemovalMarker(folder));
    const QFileInfo info(file.fileName());
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxMarkerBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    Marker marker{
        object.value(QLatin1String("user")).toString(), object.value(QLatin1String("verifier")).toString(), {}};
    for (const QJsonValue& path : object.value(QLatin1String("files")).toArray())
        if (path.isString() && QDir::isAbsolutePath(path.toString()))
            marker.files << path.toString();
    if (!db::isValidUserName(marker.userName) || marker.verifier.isEmpty())
        return std::nullopt;
    return marker;
}

// The rowids of the account's rows: the name exactly as stored (the column compares without
// regard to case) and the verifier as stored, so no other account's row is ever taken.
QList<qint64> ownRows(const db::Database& loginDatabase, const QString& storedName, const QString& verifier)
{
    db::Statement rows = loginDatabase.prepare(
        QStringLiteral("SELECT rowid, Nama_Pengguna, Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    rows.bind(1, storedName);
    QList<qint64> own;
    while (rows.step())
        if (!verifier.isEmpty() && rows.text(1) == storedName && rows.text(2) == verifier)
            own << rows.int64(0);
    return own;
}

// Every file below `folder` but `keep`, never through a link (a link goes itself). False when one
// stays.
bool removeFilesBelow(const QString& folder, const QString& keep)
{
    bool all = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            all = removeFilesBelow(entry.filePath(), keep) && all;
        } else if (entry.filePath() != keep) {
            const bool removed = unlinkName(entry.filePath());
            all = removed && all;
            if (removed)
                reached(RemovalStep::FolderFileRemoved);
        }
    }
    return all;
}

// `folder` and the folders below it, as far as they are empty: a file nobody could tell to be the
// account's stays with the folders that hold it.
void removeEmptyFolders(const QString& folder)
{
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!entry.isSymLink())
            removeEmptyFolders(entry.filePath());
    QDir().rmdir(folder);
}

// The account's folder back in pggn/ from the removal's folder `aside`, then its marker gone.
void putBack(const QString& aside, const QString& userFolder)
{
    const QString moved = aside + QLatin1Char('/') + kAsideName;
    if (existsOrLink(userFolder) || !QDir().rename(moved, userFolder))
        return; // the next settle tries again
    platform::safefiles::syncFolder(db::usersFolder());
    unlinkName(unfinishedRemovalMarker(userFolder));
    QDir().rmdir(aside);
}

// The login window's remembered name and the keyring's password, when they are the account's:
// the name as typed (letter case aside) that no account answers to any more.
void forgetLogin(const db::Database& loginDatabase, const QString& storedName)
{
    QHash<QString, QString> remembered = readRemembered();
    QString typed;
    for (const RememberedValue& v : rememberedValues())
        if (v.kind == RememberedValue::Text)
            typed = remembered.value(QLatin1String(v.key));
    if (!typed.isEmpty() && typed.compare(storedName, Qt::CaseInsensitive) == 0 &&
        findAccounts(loginDatabase, typed).isEmpty()) {
        for (const RememberedValue& v : rememberedValues())
            if (v.kind != RememberedValue::Check)
                remembered.insert(QLatin1String(v.key), QString());
        writeRemembered(remembered, QString()); // an empty password clears the keyring
        return;
    }
    if (platform::DesktopKeyring::lookUp(storedName))
        platform::DesktopKeyring::clear();
}

// What follows the row's deletion, from wherever a removal stopped: `aside` holds the account's
// folder and its marker.
void finish(const db::Database& loginDatabase, const QString& aside, const Marker& marker)
{
    forgetLogin(loginDatabase, marker.userName);
    reached(RemovalStep::LoginForgotten);
    for (const QString& file : marker.files) {
        const QFileInfo info(file);
        if (!info.isSymLink() && info.isFile() && unlinkName(file))
            reached(RemovalStep::FileRemoved);
    }
    const QString moved = aside + QLatin1Char('/') + kAsideName;
    const QString markerPath = unfinishedRemovalMarker(moved);
    // The marker goes last: until then, the next settle knows what the rest is.
    if (!removeFilesBelow(moved, markerPath) || !unlinkName(markerPath))
        return;
    reached(RemovalStep::MarkerRemoved);
    removeEmptyFolders(aside);
}

// A user folder moved into a removal's folder of its own in the data root.
std::optional<QString> moveAside(const QString& userFolder)
{
    QTemporaryDir aside(platform::Paths::dataRoot() + QLatin1Char('/') + kAsidePrefix + QStringLiteral("XXXXXX"));
    if (!aside.isValid())
        return std::nullopt;
    aside.setAutoRemove(false);
    if (!QDir().rename(userFolder, aside.path() + QLatin1Char('/') + kAsideName)) {
        QDir().rmdir(aside.path());
        return std::nullopt;
    }
    platform::safefiles::syncFolder(db::usersFolder());
    platform::safefiles::syncFolder(aside.path());
    return aside.path();
}

db::Error notRemoved(const QString& userName, const char* indonesianWhy, const char* englishWhy)
{
    return db::Error::inBothLanguages(QStringLiteral("Akun %1 tidak dapat dihapus: %2 Tidak ada yang dihapus.")
                                          .arg(userName, QString::fromUtf8(indonesianWhy)),
                                      QStringLiteral("The account %1 cannot be removed: %2 Nothing was removed.")
                                          .arg(userName, QString::fromUtf8(englishWhy)));
}

} // namespace

QString unfinishedRemovalMarker(const QString& folder)
{
    return folder + QStringLiteral("/.removal-unfinished");
}

void removeAccount(const db::Database& loginDatabase, const AccountToRemove& account)
{
    const QString& name = account.storedName;
    if (!db::isValidUserName(name) || ownRows(loginDatabase, name, account.passwordHash).isEmpty())
        throw notRemoved(name, "akun tersebut tidak terdaftar dengan password itu.",
                         "no such account is registered with that password.");
    const QString folder = db::userFolder(name);
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        throw notRemoved(name, "foldernya tidak ada atau berupa tautan.", "its folder is missing or a link.");

    Marker marker{name, account.passwordHash, {}};
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const QString& file : account.files)
        if (QDir::isAbsolutePath(file) && !QDir::cleanPath(file).startsWith(inside))
            marker.files << QDir::cleanPath(file);
    if (!writeMarker(folder, marker))
        throw notRemoved(name, "foldernya tidak dapat ditulis.", "its folder cannot be written.");
    reached(RemovalStep::Marked);

    const std::optional<QString> aside = moveAside(folder);
    if (!aside) {
        unlinkName(unfinishedRemovalMarker(folder));
        throw notRemoved(name, "foldernya tidak dapat dipindahkan.", "its folder cannot be moved.");
    }
    reached(RemovalStep::MovedAside);

    try {
        db::Database::Transaction transaction(loginDatabase);
        const QList<qint64> rows = ownRows(loginDatabase, name, account.passwordHash);
        if (rows.isEmpty())
            throw notRemoved(name, "akun tersebut tidak terdaftar lagi.", "the account is no longer registered.");
        db::Statement remove = loginDatabase.prepare(QStringLiteral("DELETE FROM tbLogin WHERE rowid = ?1"));
        for (const qint64 rowid : rows) {
            remove.bindInt(1, rowid);
            remove.step();
            remove.reset();
        }
        transaction.commit();
    } catch (const db::Error&) {
        putBack(*aside, folder);
        throw;
    }
    reached(RemovalStep::RowDeleted);
    finish(loginDatabase, *aside, marker);
}

void settleUnfinishedRemovals(const db::Database& loginDatabase)
{
    // Marked and never moved, or moved back before the marker went: the row decides.
    const QFileInfoList users =
        QDir(db::usersFolder()).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : users) {
        if (!existsOrLink(unfinishedRemovalMarker(folder.filePath())))
            continue;
        const std::optional<Marker> marker = readMarker(folder.filePath());
        if (!marker || marker->userName != folder.fileName())
            continue; // not a marker a removal of this account wrote: nobody can tell what to do
        if (!ownRows(loginDatabase, marker->userName, marker->verifier).isEmpty()) {
            unlinkName(unfinishedRemovalMarker(folder.filePath()));
            continue;
        }
        if (const std::optional<QString> aside = moveAside(folder.filePath()))
            finish(loginDatabase, *aside, *marker);
    }
    // Moved aside: back with the row, or the rest removed without it.
    const QFileInfoList asides =
        QDir(platform::Paths::dataRoot())
            .entryInfoList({kAsidePrefix + QLatin1Char('*')},
                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& aside : asides) {
        const QString moved = aside.filePath() + QLatin1Char('/') + kAsideName;
        const std::optional<Marker> marker = readMarker(moved);
        if (!marker) {
            // Made and never used, or left empty at the end: only empty folders go.
            removeEmptyFolders(aside.filePath());
            continue;
        }
        if (!ownRows(loginDatabase, marker->userName, marker->verifier).isEmpty())
            putBack(aside.filePath(), db::userFolder(marker->userName));
        else
            finish(loginDatabase, aside.filePath(), *marker);
    }
}

namespace testing {
void setRemovalStepHook(std::function<void(RemovalStep step)> hook)
{
    stepHook() = std::move(hook);
}
} // namespace testing

} // namespace login
