#include "backup/AutoBackup.h"

#include "backup/LastBackup.h"
#include "core/Session.h"
#include "core/SettingsTable.h"
#include "core/TextFile.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <tuple>

namespace backup {
namespace {

bool takesFolder(const QString& folder)
{
    return folder.isEmpty() || QDir::isAbsolutePath(folder);
}

// The settings, one row for each member of BackupSettings.
enum { Automatic, Folder, Keep };
constexpr const char* kOffOn[] = {"0", "1"};
constexpr core::SettingRow kSettingRows[] = {
    core::choiceRow("AutoBackup", kOffOn, 1),
    core::textRow("BackupFolder", takesFolder),
    core::numberRow("BackupKeep", kDefaultKeep, kMinKeep, kMaxKeep),
};
constexpr core::SettingsTable kSettings{"Backup", kSettingRows};

QString stampPath(const QString& userName)
{
    return db::userFolder(userName) + QStringLiteral("/backup.stamp");
}

QByteArray storedStamp(const QString& userName)
{
    QFile file(stampPath(userName));
    if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly))
        return {};
    return QByteArray::fromHex(file.read(256).trimmed());
}

QByteArray digestOf(const QString& userName, const QString& passwordHash,
                    const std::shared_ptr<const crypto::RecordKey>& key)
{
    db::Database database;
    db::openUserDatabaseSealedOrPlain(database, db::userDatabasePath(userName), {userName, passwordHash}, key);
    return recordsDigest(database, *key);
}

constexpr ui::Phrase kNobodyLoggedIn{"Tidak ada akun yang sedang login.", "No account is logged in."};
// How many names an automatic backup tries when others written at the same moment take them.
constexpr int kNameAttempts = 4;

// The backups of the account in `folder` that `key` vouches for (links and unreadable files left
// out). Any other file there was not written by whoever holds the key, whatever name its header
// says: a copy of another account's backup under this name, a header edited after the file was
// written. Its write order is anybody's guess, so it neither sets the next place nor ranks among
// the account's backups, and the rotation, which only removes what is the account's, leaves it.
struct Found {
    QString path;
    Header header;
};
QList<Found> accountBackups(const QString& folder, const QString& userName, const BackupKey& key)
{
    QList<Found> found;
    if (!key.isValid())
        return found;
    const QStringList suffix{QStringLiteral("*.") + QLatin1String(kSuffix)};
    for (const QFileInfo& info : QDir(folder).entryInfoList(suffix, QDir::Files | QDir::Hidden | QDir::System)) {
        Header header;
        if (!info.isSymLink() && readHeader(info.filePath(), &header) == Refusal::None && header.userName == userName &&
            readHeaderWrittenWith(info.filePath(), key, &header) == Refusal::None)
            found.append({info.filePath(), header});
    }
    return found;
}

// A place in the write order that has no next one is no place a backup of this program took.
// Followed, it would give every later backup the same place, and the rotation would fall back to
// the clock; it is not followed and ranks below every other backup.
bool followable(const Header& header)
{
    return !header.origin || header.origin->sequence != std::numeric_limits<quint64>::max();
}

// The next place in the write order of `folder`: after every backup of the account there.
quint64 nextSequence(const QString& folder, const QString& userName, const BackupKey& key)
{
    quint64 last = 0;
    for (const Found& f : accountBackups(folder, userName, key))
        if (f.header.origin && followable(f.header))
            last = std::max(last, f.header.origin->sequence);
    return last + 1;
}

// The name of an automatic backup of `userName`: its time (captured first) and its number.
QRegularExpression automaticName(const QString& userName)
{
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6})Z?(?:-(\\d+))?\\.%2$")
                                  .arg(QRegularExpression::escape(userName), QLatin1String(kSuffix)));
}

// The automatic backups of `userName` in `folder`, newest first, `written` before all.
QStringList automaticBackups(const QString& folder, const QString& userName, const BackupKey& key,
                             const QString& written)
{
    const QRegularExpression pattern = automaticName(userName);
    struct Ranked {
        bool written;
        bool followable;
        quint64 sequence;
        QString stamp;
        int number;
        QString path;
    };
    QList<Ranked> ranked;
    for (const Found& f : accountBackups(folder, userName, key)) {
        const QRegularExpressionMatch m = pattern.match(QFileInfo(f.path).fileName());
        if (!m.hasMatch() || (f.header.origin && f.header.origin->kind != BackupKind::Automatic))
            continue;
        ranked.append({f.path == written, followable(f.header), f.header.origin ? f.header.origin->sequence : 0,
                       m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), f.path});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.written, a.followable, a.sequence, a.stamp, a.number) >
               std::tie(b.written, b.followable, b.sequence, b.stamp, b.number);
    });
    QStringList paths;
    for (const Ranked& r : ranked)
        paths << r.path;
    return paths;
}

} // namespace

BackupSettings loadBackupSettings()
{
    const QList<core::SettingValue> values = kSettings.load();
    return {values[Automatic].number == 1, values[Folder].text, values[Keep].number};
}

bool saveBackupSettings(const BackupSettings& settings)
{
    return kSettings.save({{settings.automatic ? 1 : 0, {}}, {0, settings.folder}, {settings.keep, {}}});
}

QString backupFolder(const BackupSettings& settings, const QString& userName)
{
    return settings.folder.isEmpty() ? db::userFolder(userName) + QStringLiteral("/backup") : settings.folder;
}

QString automaticBackupPath(const QString& folder, const QString& userName, const QDateTime& at)
{
    const QString stem = folder + QLatin1Char('/') + userName + QLatin1Char('-') +
                         at.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('Z');
    const QString suffix = QLatin1Char('.') + QLatin1String(kSuffix);
    QString path = stem + suffix;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return path;
}

QStringList automaticBackupNames(const QString& folder, const QString& userName)
{
    const QRegularExpression pattern = automaticName(userName);
    QStringList paths;
    const QStringList suffix{QStringLiteral("*.") + QLatin1String(kSuffix)};
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    for (const QFileInfo& info : QDir(folder).entryInfoList(suffix, filters, QDir::Name | QDir::Reversed)) {
        Header header;
        if (!info.isSymLink() && pattern.match(info.fileName()).hasMatch() &&
            readHeader(info.filePath(), &header) == Refusal::None && header.userName == userName)
            paths << info.filePath();
    }
    return paths;
}

QStringList pruneBackups(const QString& folder, const QString& userName, int keep, const BackupKey& key,
                         const QString& written)
{
    QStringList removed;
    const QStringList all = automaticBackups(folder, userName, key, written);
    for (qsizetype i = std::max(keep, kMinKeep); i < all.size(); ++i)
        if (all.at(i) != written && QFile::remove(all.at(i)))
            removed << all.at(i);
    return removed;
}

QStringList automaticBackupFiles(const QString& folder, const QString& userName, const BackupKey& key)
{
    const QRegularExpression pattern = automaticName(userName);
    QStringList paths;
    for (const Found& f : accountBackups(folder, userName, key))
        if (pattern.match(QFileInfo(f.path).fileName()).hasMatch() &&
            (!f.header.origin || f.header.origin->kind != BackupKind::ByHand))
            paths << f.path;
    paths.sort();
    return paths;
}

struct AutomaticBackup::Gathered {
    bool due = true;              // false: automatic backups are off, or nobody is logged in
    bool onlyWhenChanged = false; // the log-out's: none when the records are as last backed up
    bool locked = false;
    BackupSettings settings;
    BackupKind kind = BackupKind::Automatic;
    QString user;
    QString passwordHash;
    BackupKey key;
    std::shared_ptr<const crypto::RecordKey> recordKey; // empty while locked
    std::optional<PendingBackup> pending;
    std::optional<BackupError> notGathered; // why `pending` is missing, told once a backup is due
};

namespace {
// The account and what its backup needs, from the session and the login database.
void gather(AutomaticBackup::Gathered& g)
{
    const core::Session& session = core::Session::instance();
    g.user = session.userName();
    g.passwordHash = session.passwordHash();
    g.locked = session.isLocked();
    if (!g.locked) {
        g.key = BackupKey::fromRecordKey(session.recordKey(), session.passwordHash());
        g.recordKey = std::make_shared<const crypto::RecordKey>(session.recordKey().copy());
    }
    try {
        g.pending = PendingBackup::ofSession();
    } catch (const BackupError& error) {
        g.notGathered = error;
    }
}
} // namespace

AutomaticBackup AutomaticBackup::now(const BackupSettings& settings, BackupKind kind)
{
    if (!core::Session::instance().isLoggedIn())
        throw BackupError(kNobodyLoggedIn);
    auto g = std::make_shared<Gathered>();
    g->settings = settings;
    g->kind = kind;
    gather(*g);
    AutomaticBackup backup;
    backup.gathered_ = std::move(g);
    return backup;
}

AutomaticBackup AutomaticBackup::atLogOut()
{
    auto g = std::make_shared<Gathered>();
    g->settings = loadBackupSettings();
    g->onlyWhenChanged = true;
    g->due = g->settings.automatic && core::Session::instance().isLoggedIn();
    if (g->due)
        gather(*g);
    AutomaticBackup backup;
    backup.gathered_ = std::move(g);
    return backup;
}

QString AutomaticBackup::run(const Progress& progress) const
{
    const Gathered& g = *gathered_;
    if (!g.due || (progress && !progress(0, 1000)))
        return {};
    // A log-out from the unlock dialog: the key is wiped and nobody has proved to be the user. The
    // records are sealed under that key, so not even whether they changed can be read now.
    if (g.locked && g.onlyWhenChanged)
        throw BackupError(ui::Phrase{
            "Sesi sedang terkunci, jadi data yang berubah sejak cadangan otomatis terakhir tidak dapat "
            "dicadangkan tanpa password.",
            "The session is locked, so the records changed since the last automatic backup cannot be backed up "
            "without the password."});
    if (!g.recordKey)
        throw BackupError(QStringLiteral("The account's key cannot serve for a backup."));
    QByteArray digest;
    try {
        digest = digestOf(g.user, g.passwordHash, g.recordKey);
    } catch (const db::Error& error) {
        throw BackupError(error.description());
    }
    if (g.onlyWhenChanged && digest == storedStamp(g.user))
        return {};
    const QString folder = backupFolder(g.settings, g.user);
    const bool folderWasThere = QFileInfo(folder).isDir();
    if (!platform::Paths::makePrivateFolder(folder) || !QFileInfo(folder).isDir())
        throw BackupError(
            ui::Phrase{"Folder cadangan %1 tidak dapat dibuat.", "The backup folder %1 cannot be created."}, {folder});
    if (!g.key.isValid())
        throw BackupError(QStringLiteral("The account's key cannot serve for a backup."));
    if (g.notGathered)
        throw *g.notGathered;
    QString path;
    for (int attempt = 1;; ++attempt) {
        path = automaticBackupPath(folder, g.user, platform::Clock::now());
        try {
            if (!g.pending->write(path, g.key, {g.kind, nextSequence(folder, g.user, g.key)}, progress)) {
                if (!folderWasThere)
                    QDir().rmdir(folder); // a cancel leaves nothing behind, not even an empty folder
                return {};
            }
            break;
        } catch (const BackupError&) {
            // The name was free when chosen; another backup written meanwhile took it, and this
            // one refused to replace it (it leaves nothing at the name when it fails): the next
            // free name serves.
            if (attempt == kNameAttempts || !QFileInfo(path).exists())
                throw;
        }
    }
    pruneBackups(folder, g.user, g.settings.keep, g.key, path);
    if (!QFileInfo(path).isFile())
        throw BackupError(
            ui::Phrase{"Cadangan %1 tidak ada lagi setelah ditulis.", "The backup %1 was gone after it was written."},
            {path});
    // Not knowing what was backed up only costs one more backup at the next log-out.
    core::WriteTextFile(stampPath(g.user), QString::fromLatin1(digest.toHex()));
    recordLastBackup(g.user, path, g.kind, platform::Clock::now());
    return path;
}

QString writeAutomaticBackup(const BackupSettings& settings, BackupKind kind)
{
    return AutomaticBackup::now(settings, kind).run();
}

QString backUpAtLogOut()
{
    return AutomaticBackup::atLogOut().run();
}

} // namespace backup
