#include "backup/BackupWriter.h"

#include "core/Connections.h"
#include "core/Language.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QTemporaryFile>
#include <sodium.h>

namespace backup {
namespace {

constexpr int kManifestVersion = 1;
const QString kSnapshotPattern = QStringLiteral(".snapshot-*");
// How the whole of a backup's write is shared out: the snapshot, then the encrypted file.
constexpr int kSnapshotShare = 300;

// The tbLogin row of the account and the pick-lists, as the backup carries them: the row's values
// in the order of the table's columns, each read by its name.
QByteArray accountManifest(const db::Database& login, const QString& userName, const QString& passwordHash)
{
    const db::TableSchema& table = db::loginTables().constFirst();
    db::Statement row = login.prepare(QStringLiteral("SELECT %1 FROM tbLogin WHERE Nama_Pengguna = ?1 AND Password = "
                                                     "?2 ORDER BY rowid LIMIT 1")
                                          .arg(columnList(table.columns)));
    row.bind(1, userName);
    row.bind(2, passwordHash);
    if (!row.step())
        throw BackupError(
            ui::Phrase{"Data login akun %1 tidak ditemukan.", "The login record of account %1 was not found."},
            {userName});
    QJsonArray values;
    for (int i = 0; i < table.columns.size(); ++i)
        values.append(row.text(i));
    QJsonObject lists;
    for (const db::TableSchema& list : db::loginTables().mid(1)) {
        db::Statement entries = login.prepare(
            QStringLiteral("SELECT Entry_Text FROM %1 ORDER BY rowid").arg(db::quoteIdentifier(list.name)));
        QJsonArray texts;
        while (entries.step())
            texts.append(entries.text(0));
        lists.insert(list.name, texts);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), kManifestVersion},
                                     {QStringLiteral("user"), userName},
                                     {QStringLiteral("login"), values},
                                     {QStringLiteral("lists"), lists}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

BackupError::BackupError(const ui::Phrase& phrase, std::vector<ui::KeptPhrase> arguments)
    : BackupError(ui::KeptPhrase(phrase, std::move(arguments)))
{
}

BackupError::BackupError(const QString& text) : BackupError(ui::KeptPhrase(text)) {}

BackupError BackupError::around(const ui::Phrase& phrase, const BackupError& inner)
{
    return BackupError(ui::KeptPhrase(phrase, {inner.words()}));
}

BackupError::BackupError(ui::KeptPhrase words) : std::runtime_error(words.in(1).toStdString()), words_(std::move(words))
{
}

BackupError::BackupError(Refusal refusal, FileKind kind) : BackupError(refusalPhrase(refusal, kind))
{
    refusal_ = refusal;
}

QString BackupError::text() const
{
    return words_.in(core::UiLanguage());
}

Progress partOf(const Progress& whole, int from, int to)
{
    if (!whole)
        return {};
    return [whole, from, to](qint64 done, qint64 total) {
        const qint64 share = total > 0 ? qint64(to - from) * std::min(done, total) / total : 0;
        return whole(from + share, 1000);
    };
}

db::Database& loginDatabase()
{
    db::Database& login = core::LoginConnection();
    if (!login.isOpen())
        core::OpenLoginDatabase();
    return login;
}

QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::quoteIdentifier(c);
    return quoted.join(QLatin1String(", "));
}

namespace {
// The snapshots a crash left in a user folder, removed before the first write there in this
// process only: a backup and a device's sync file can be written at the same time on two
// threads, and neither may remove the other's snapshot.
QMutex& cleanupMutex()
{
    static QMutex mutex;
    return mutex;
}
QSet<QString>& cleanedFolders()
{
    static QSet<QString> cleaned;
    return cleaned;
}
void removeSnapshotLeftoversOnce(const QString& folder)
{
    const QMutexLocker lock(&cleanupMutex());
    QSet<QString>& cleaned = cleanedFolders();
    if (cleaned.contains(folder))
        return;
    removeLeftovers(folder, kSnapshotPattern);
    cleaned.insert(folder);
}
} // namespace

void testing::forgetSnapshotCleanups()
{
    const QMutexLocker lock(&cleanupMutex());
    cleanedFolders().clear();
}

void removeLeftovers(const QString& folder, const QString& pattern)
{
    // One copy of the program runs per user, so none of them is in use.
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

PendingBackup PendingBackup::ofSession()
{
    const core::Session& session = core::Session::instance();
    if (!session.isLoggedIn())
        throw BackupError(ui::Phrase{"Tidak ada akun yang sedang login.", "No account is logged in."});
    PendingBackup pending;
    pending.user_ = session.userName();
    pending.passwordHash_ = session.passwordHash();
    pending.recordKey_ = std::make_shared<const crypto::RecordKey>(session.recordKey().copy());
    try {
        pending.manifest_ = accountManifest(loginDatabase(), pending.user_, pending.passwordHash_);
    } catch (const db::Error& error) {
        throw BackupError(error.description());
    }
    return pending;
}

void PendingBackup::addManifestMember(const QString& name, const QJsonValue& value)
{
    QJsonObject manifest = QJsonDocument::fromJson(manifest_).object();
    manifest.insert(name, value);
    manifest_ = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

bool PendingBackup::write(const QString& path, const BackupKey& key, const Origin& origin,
                          const Progress& progress) const
{
    try {
        db::Database source;
        // Plain only before the login's move into sealed pages, whose backup this is.
        db::openUserDatabaseSealedOrPlain(source, db::userDatabasePath(user_), {user_, passwordHash_}, recordKey_);
        // Owner-only from its first moment, beside the data and removed when done.
        removeSnapshotLeftoversOnce(db::userFolder(user_));
        QTemporaryFile snapshot(db::userFolder(user_) + QStringLiteral("/.snapshot-XXXXXX"));
        if (!snapshot.open())
            throw BackupError(QStringLiteral("%1: %2").arg(snapshot.fileTemplate(), snapshot.errorString()));
        if (!source.snapshotTo(snapshot.fileName(), partOf(progress, 0, kSnapshotShare)))
            return false;
        source.close();
        QFile database(snapshot.fileName());
        if (!database.open(QIODevice::ReadOnly))
            throw BackupError(QStringLiteral("%1: %2").arg(snapshot.fileName(), database.errorString()));
        ui::KeptPhrase failure;
        if (writeBackup(path, key, user_, manifest_, database, &failure, origin,
                        partOf(progress, kSnapshotShare, 1000)))
            return true;
        if (failure.isEmpty())
            return false; // the progress stopped it
        throw BackupError(std::move(failure));
    } catch (const db::Error& error) {
        throw BackupError(error.description());
    }
}

void backUpAccount(const QString& path, const BackupKey& key, const Origin& origin)
{
    PendingBackup::ofSession().write(path, key, origin);
}

QByteArray recordsDigest(const db::Database& database, const crypto::RecordKey& key)
{
    const crypto::GuardedBytes stampKey = crypto::subkeyOf(key, crypto::Subkey::ChangeStamp);
    if (stampKey.isEmpty())
        throw db::Error(QStringLiteral("The account's key is not at hand."), db::Error::kGenericFailure,
                        db::Error::Kind::Locked);
    crypto_generichash_state st;
    crypto_generichash_init(&st, stampKey.data(), stampKey.size(), 32);
    const auto add = [&st](const void* bytes, std::size_t length) {
        crypto_generichash_update(&st, static_cast<const unsigned char*>(bytes), length);
    };
    // Every table of the file as this program makes it, those the upgrades added too: a record's
    // two-factor secret, its facts and the bin change without its category's row changing.
    const db::DatabaseKind user = db::DatabaseKind::User;
    for (const db::TableSchema& table : db::schemaOf(user, db::currentVersion(user))) {
        if (table.name == QLatin1String("tbRiwayat"))
            continue; // the history is a log of the session, not records
        const QByteArray name = table.name.toUtf8();
        add(name.constData(), std::size_t(name.size() + 1));
        // A table without rowids is read in the order of its key, and a row's place is its key.
        QStringList order;
        for (const QString& column : table.primaryKey)
            order << db::quoteIdentifier(column);
        const bool rowids = !table.withoutRowid;
        db::Statement rows = database.prepare(QStringLiteral("SELECT %1%2 FROM %3 ORDER BY %4")
                                                  .arg(rowids ? QStringLiteral("rowid, ") : QString(),
                                                       columnList(table.columns), db::quoteIdentifier(table.name),
                                                       rowids ? QStringLiteral("rowid") : order.join(u',')));
        while (rows.step()) {
            if (rowids) {
                const qint64 rowid = rows.int64(0);
                add(&rowid, sizeof rowid);
            }
            for (int c = rowids ? 1 : 0; c < rows.columnCount(); ++c) {
                const unsigned char kind = static_cast<unsigned char>(rows.storageClass(c));
                add(&kind, 1);
                qsizetype length = 0;
                const char* bytes = rows.isNull(c) ? nullptr : rows.rawText(c, &length);
                const quint64 size = quint64(length);
                add(&size, sizeof size);
                if (bytes)
                    add(bytes, std::size_t(length));
            }
        }
    }
    QByteArray digest(32, '\0');
    crypto_generichash_final(&st, reinterpret_cast<unsigned char*>(digest.data()), 32);
    return digest;
}

} // namespace backup
