#include "backup/AccountBackup.h"

#include "core/Connections.h"
#include "core/Language.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Schema.h"
#include "db/TextCompare.h"
#include "login/Account.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <set>
#include <sodium.h>
#include <sqlite3.h>

namespace backup {
namespace {

constexpr int kManifestVersion = 1;
constexpr int kLoginNameColumn = 15;
constexpr int kLoginPasswordColumn = 16;

QString databaseFileName()
{
    return QFileInfo(db::userDatabasePath(QStringLiteral("x"))).fileName();
}

db::Database& loginDatabase()
{
    db::Database& login = core::LoginConnection();
    if (!login.isOpen())
        core::OpenLoginDatabase();
    return login;
}

const db::TableSchema& loginTable()
{
    return db::loginTables().constFirst();
}

QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::quoteIdentifier(c);
    return quoted.join(QLatin1String(", "));
}

// The tbLogin row of the account and the pick-lists, as the backup carries them.
QByteArray accountManifest(const db::Database& login, const QString& userName, const QString& passwordHash)
{
    const db::TableSchema& table = loginTable();
    db::Statement row = login.prepare(QStringLiteral("SELECT %1 FROM tbLogin WHERE Nama_Pengguna = ?1 AND Password = "
                                                     "?2 ORDER BY rowid LIMIT 1")
                                          .arg(columnList(table.columns)));
    row.bind(1, userName);
    row.bind(2, passwordHash);
    if (!row.step())
        throw BackupError(
            core::byLanguage(QStringLiteral("Data login akun %1 tidak ditemukan.").arg(userName),
                             QStringLiteral("The login record of account %1 was not found.").arg(userName)));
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

// Copies every page of `from` into `to` in one step of SQLite's online backup: `to` holds a
// consistent snapshot of `from`, and other connections to `to` see the new content at once.
void copyDatabase(sqlite3* from, sqlite3* to, const QString& what)
{
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        throw db::sqliteError(to, sqlite3_errcode(to), what);
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 250; ++tries) {
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(20);
    }
    const int finished = sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        throw db::sqliteError(to, rc, what);
    if (finished != SQLITE_OK)
        throw db::sqliteError(to, finished, what);
}

void snapshotInto(const db::Database& source, const QString& target)
{
    sqlite3* handle = nullptr;
    const QByteArray p = target.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const auto closeHandle = qScopeGuard([handle] { sqlite3_close_v2(handle); });
    if (rc != SQLITE_OK)
        throw db::sqliteError(handle, rc, QStringLiteral("The snapshot file cannot be made"), target);
    // A snapshot that does not survive a crash is simply taken again: no journal, no syncs.
    for (const char* pragma : {"PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, pragma, -1, &statement, nullptr) == SQLITE_OK)
            sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    copyDatabase(source.handle(), handle, QStringLiteral("The snapshot of the database cannot be taken"));
}

// Removes what a backup or restore that never finished (the program ended half-way) left in
// `folder`: entries named `pattern`, never through a link. One copy of the program runs per user,
// so none of them is in use.
void removeLeftovers(const QString& folder, const QString& pattern)
{
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (info.isDir())
            QDir(info.filePath()).removeRecursively();
        else
            QFile::remove(info.filePath());
    }
}

const QString kSnapshotPattern = QStringLiteral(".snapshot-*");
const QString kRestorePattern = QStringLiteral(".restore-*");

// The database file of a restore, written by the backup reader: tells the progress what it has
// taken of `total`, and fails the next write once the progress answers false, which ends the read.
class ProgressSink : public QIODevice {
public:
    using Report = std::function<bool(qint64 done, qint64 total)>;
    ProgressSink(QIODevice& target, const Report& progress, qint64 total)
        : target_(target), progress_(progress), total_(total)
    {
        setOpenMode(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (progress_ && !progress_(done_, total_))
            return -1;
        const qint64 written = target_.write(data, length);
        if (written > 0)
            done_ += written;
        return written;
    }

private:
    QIODevice& target_;
    const Report& progress_;
    const qint64 total_;
    qint64 done_ = 0;
};

std::function<void(PreparedRestore::Step)>& stepHook()
{
    static std::function<void(PreparedRestore::Step)> hook;
    return hook;
}

void reached(PreparedRestore::Step step)
{
    if (stepHook())
        stepHook()(step);
}

QString textOf(const QJsonValue& value, bool* ok)
{
    if (!value.isString() || value.toString().size() > db::kMaxTextLength)
        *ok = false;
    return value.toString();
}

} // namespace

void backUpAccount(const QString& path, const BackupKey& key, const Origin& origin)
{
    const core::Session& session = core::Session::current();
    if (!session.isLoggedIn())
        throw BackupError(core::byLanguage(QStringLiteral("Tidak ada akun yang sedang login."),
                                           QStringLiteral("No account is logged in.")));
    const QString user = session.userName();
    try {
        const QByteArray manifest = accountManifest(loginDatabase(), user, session.passwordHash());
        db::Database source;
        db::openUserDatabase(source, db::userDatabasePath(user), {user, session.passwordHash()});
        // Owner-only from its first moment, beside the data and removed when done.
        removeLeftovers(db::userFolder(user), kSnapshotPattern);
        QTemporaryFile snapshot(db::userFolder(user) + QStringLiteral("/.snapshot-XXXXXX"));
        if (!snapshot.open())
            throw BackupError(QStringLiteral("%1: %2").arg(snapshot.fileTemplate(), snapshot.errorString()));
        snapshotInto(source, snapshot.fileName());
        source.close();
        QFile database(snapshot.fileName());
        if (!database.open(QIODevice::ReadOnly))
            throw BackupError(QStringLiteral("%1: %2").arg(snapshot.fileName(), database.errorString()));
        QString error;
        if (!writeBackupFile(path, key, user, manifest, database, &error, origin))
            throw BackupError(error);
    } catch (const db::Error& error) {
        throw BackupError(error.description());
    }
}

QByteArray recordsDigest(const db::Database& database)
{
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, 32);
    const auto add = [&st](const void* bytes, std::size_t length) {
        crypto_generichash_update(&st, static_cast<const unsigned char*>(bytes), length);
    };
    for (const db::TableSchema& table : db::userTables()) {
        if (table.name == QLatin1String("tbRiwayat"))
            continue; // the history is a log of the session, not records
        const QByteArray name = table.name.toUtf8();
        add(name.constData(), std::size_t(name.size() + 1));
        db::Statement rows = database.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                                  .arg(columnList(table.columns), db::quoteIdentifier(table.name)));
        while (rows.step()) {
            const qint64 rowid = rows.int64(0);
            add(&rowid, sizeof rowid);
            for (int c = 1; c < rows.columnCount(); ++c) {
                const unsigned char kind = static_cast<unsigned char>(rows.storageClass(c));
                add(&kind, 1);
                qsizetype length = 0;
                const char* bytes = kind == SQLITE_NULL ? nullptr : rows.rawText(c, &length);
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

struct PreparedRestore::Folder {
    QTemporaryDir dir;
    explicit Folder(const QString& pattern) : dir(pattern) {}
    QString database() const { return dir.path() + QLatin1Char('/') + databaseFileName(); }
};

PreparedRestore::~PreparedRestore() = default;

std::unique_ptr<PreparedRestore> PreparedRestore::prepare(const QString& path, const QString& password)
{
    std::unique_ptr<PreparedRestore> r = read(path, password, core::UiLanguage());
    r->findTarget();
    return r;
}

void PreparedRestore::setStepHookForTests(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

std::unique_ptr<PreparedRestore> PreparedRestore::read(const QString& path, const QString& password, int language,
                                                       const std::function<bool(qint64 done, qint64 total)>& progress)
{
    const auto refuse = [language](Refusal refusal) { return BackupError(refusalText(refusal, language)); };
    std::unique_ptr<PreparedRestore> r(new PreparedRestore);
    // Laid out in the data root, so the finished folder moves into place by a rename.
    removeLeftovers(platform::Paths::dataRoot(), kRestorePattern);
    r->folder_ = std::make_unique<Folder>(platform::Paths::dataRoot() + QStringLiteral("/.restore-XXXXXX"));
    if (!r->folder_->dir.isValid())
        throw BackupError(QStringLiteral("%1: %2").arg(platform::Paths::dataRoot(), r->folder_->dir.errorString()));
    QFile database(r->folder_->database());
    if (!database.open(QIODevice::WriteOnly) ||
        !database.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw BackupError(QStringLiteral("%1: %2").arg(database.fileName(), database.errorString()));
    QByteArray manifest;
    Header header;
    Refusal refusal = readHeader(path, &header);
    if (refusal == Refusal::None) {
        ProgressSink sink(database, progress, qint64(header.payloadSize));
        refusal = readBackupFile(path, password, &manifest, sink);
    }
    if (refusal == Refusal::None && !database.flush())
        refusal = Refusal::Unreadable;
    database.close();
    if (refusal != Refusal::None)
        throw refuse(refusal);

    // The manifest: the account's name, its tbLogin row and the pick-lists.
    const QJsonObject m = QJsonDocument::fromJson(manifest).object();
    bool ok = m.value(QStringLiteral("version")).toInt() == kManifestVersion;
    r->userName_ = textOf(m.value(QStringLiteral("user")), &ok);
    const QJsonArray login = m.value(QStringLiteral("login")).toArray();
    ok = ok && login.size() == loginTable().columns.size();
    for (const QJsonValue& v : login)
        r->loginRow_ << textOf(v, &ok);
    const QJsonObject lists = m.value(QStringLiteral("lists")).toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const auto known = std::find_if(db::loginTables().begin() + 1, db::loginTables().end(),
                                        [&it](const db::TableSchema& t) { return t.name == it.key(); });
        ok = ok && known != db::loginTables().end() && it.value().isArray();
        QStringList entries;
        for (const QJsonValue& v : it.value().toArray())
            entries << textOf(v, &ok);
        r->pickLists_.append({it.key(), entries});
    }
    if (!ok || !db::isValidUserName(r->userName_) || r->userName_ != header.userName ||
        r->loginRow_.value(kLoginNameColumn) != r->userName_ || r->loginRow_.value(kLoginPasswordColumn).isEmpty())
        throw refuse(Refusal::BadContent);
    r->passwordHash_ = r->loginRow_.at(kLoginPasswordColumn);

    // The snapshot: the program's own layout, whole, and the backup's account's own.
    try {
        db::Database snapshot;
        db::openUserDatabase(snapshot, r->folder_->database(), {r->userName_, r->passwordHash_});
        db::Statement check = snapshot.prepare(QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw refuse(Refusal::BadContent);
    } catch (const db::Error&) {
        throw refuse(Refusal::BadContent);
    }
    return r;
}

void PreparedRestore::findTarget()
{
    const core::Session& session = core::Session::current();
    if (session.isLoggedIn() && session.userName().compare(userName_, Qt::CaseInsensitive) == 0) {
        if (session.userName() != userName_ || session.passwordHash() != passwordHash_)
            throw BackupError(core::byLanguage(
                QStringLiteral("Cadangan ini milik akun %1 dengan password lain. Data akun Anda tidak diubah.")
                    .arg(userName_),
                QStringLiteral("This backup belongs to an account %1 with another password. Your account's data "
                               "was not changed.")
                    .arg(userName_)));
        target_ = Target::CurrentAccount;
        return;
    }
    try {
        const login::NameRefusal refusal =
            login::checkUserName(loginDatabase(), userName_, login::NameUse::RestoredAccount);
        if (refusal == login::NameRefusal::NotAFolderName)
            throw BackupError(login::refusalText(refusal, core::UiLanguage()));
        if (refusal != login::NameRefusal::None)
            throw BackupError(core::byLanguage(
                QStringLiteral("Akun dengan nama %1 sudah ada di komputer ini. Datanya tidak ditimpa; untuk "
                               "memulihkannya, login sebagai %1.")
                    .arg(userName_),
                QStringLiteral("An account named %1 already exists on this computer. Its data is not overwritten; "
                               "to restore it, log in as %1.")
                    .arg(userName_)));
    } catch (const db::Error& error) {
        throw BackupError(error.description());
    }
    target_ = Target::NewAccount;
}

QStringList PreparedRestore::addMissingPickListEntries(db::Database& login) const
{
    QStringList added;
    for (const auto& [table, entries] : pickLists_) {
        const QString name = db::quoteIdentifier(table);
        // The list's entries in a set ordered as the column compares (the program's NOCASE): one
        // pass over the table, not one search of it per entry.
        std::set<QString, bool (*)(QStringView, QStringView)> present(&db::textLess);
        db::Statement stored = login.prepare(QStringLiteral("SELECT Entry_Text FROM %1").arg(name));
        while (stored.step())
            present.insert(stored.text(0));
        db::Statement insert = login.prepare(QStringLiteral("INSERT INTO %1 (Entry_Text) VALUES (?1)").arg(name));
        for (const QString& entry : entries) {
            if (present.count(entry) > 0)
                continue;
            insert.reset();
            insert.bind(1, entry);
            insert.step();
            present.insert(entry);
            added << table + QStringLiteral(": ") + entry;
        }
    }
    return added;
}

QStringList PreparedRestore::createAccount()
{
    if (target_ != Target::NewAccount)
        throw BackupError(QStringLiteral("The backup is not of a new account."));
    const QString folder = db::userFolder(userName_);
    // The marker moves in with the folder and goes once the row is committed: a crash in between
    // leaves a marked folder, which the next start or check of a name settles.
    QFile marker(login::unfinishedRestoreMarker(folder_->dir.path()));
    if (!marker.open(QIODevice::WriteOnly))
        throw BackupError(QStringLiteral("%1: %2").arg(marker.fileName(), marker.errorString()));
    marker.close();
    reached(Step::Marked);
    bool moved = false;
    QStringList added;
    try {
        db::Database& login = loginDatabase();
        // The name is checked again inside the transaction that takes it.
        db::Database::Transaction transaction(login);
        if (const login::NameRefusal refusal = login::checkUserName(login, userName_, login::NameUse::RestoredAccount);
            refusal != login::NameRefusal::None)
            throw BackupError(login::refusalText(refusal, core::UiLanguage()));
        if (!platform::Paths::makePrivateFolder(db::usersFolder()))
            throw BackupError(QStringLiteral("The folder %1 cannot be created.").arg(db::usersFolder()));
        // An empty folder left by an account creation that never finished gives way.
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            QDir().rmdir(folder);
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink() || !QDir().rename(folder_->dir.path(), folder))
            throw BackupError(QStringLiteral("The folder %1 cannot be put in place.").arg(folder));
        moved = true;
        reached(Step::Moved);
        db::Statement insert = login.prepare(QStringLiteral("INSERT INTO tbLogin (%1) VALUES (%2)")
                                                 .arg(columnList(loginTable().columns), [n = loginRow_.size()] {
                                                     QStringList marks;
                                                     for (int i = 1; i <= n; ++i)
                                                         marks << QStringLiteral("?%1").arg(i);
                                                     return marks.join(QLatin1String(", "));
                                                 }()));
        for (int i = 0; i < loginRow_.size(); ++i)
            insert.bind(i + 1, loginRow_.at(i));
        insert.step();
        added = addMissingPickListEntries(login);
        reached(Step::Inserted);
        transaction.commit();
    } catch (const db::Error& error) {
        if (moved)
            QDir().rename(folder, folder_->dir.path());
        throw BackupError(error.description());
    } catch (...) {
        if (moved)
            QDir().rename(folder, folder_->dir.path());
        throw;
    }
    // The account is there: nothing after this point undoes it.
    folder_->dir.setAutoRemove(false);
    reached(Step::Committed);
    QFile::remove(login::unfinishedRestoreMarker(folder));
    db::keepUsersFolderToOwner();
    return added;
}

QStringList PreparedRestore::replaceCurrentAccount(const BackupSettings& settings, QString* safetyBackup)
{
    const core::Session& session = core::Session::current();
    if (target_ != Target::CurrentAccount || !session.isLoggedIn() || session.userName() != userName_)
        throw BackupError(QStringLiteral("The backup is not of the logged-in account."));
    const auto unchanged = [](const QString& why) {
        return BackupError(core::byLanguage(QStringLiteral("Data tidak dipulihkan; data akun Anda tidak diubah.\n%1"),
                                            QStringLiteral("Nothing was restored; your account's data was not "
                                                           "changed.\n%1"))
                               .arg(why));
    };
    const db::DatabaseOwner owner{userName_, session.passwordHash()};
    try {
        // Never a replacement without a way back.
        const QString kept = writeAutomaticBackup(settings, BackupKind::BeforeRestore);
        if (safetyBackup)
            *safetyBackup = kept;
        db::Database snapshot;
        db::openUserDatabase(snapshot, folder_->database(), owner);
        db::Database live;
        db::openUserDatabase(live, db::userDatabasePath(userName_), owner);
        copyDatabase(snapshot.handle(), live.handle(), QStringLiteral("The records cannot be replaced"));
    } catch (const db::Error& error) {
        throw unchanged(error.description());
    } catch (const BackupError& error) {
        throw unchanged(error.text());
    }
    const auto afterRestore = [](const QString& what) {
        return BackupError(core::byLanguage(QStringLiteral("Data telah dipulihkan, tetapi %1"),
                                            QStringLiteral("The records were restored, but %1"))
                               .arg(what));
    };
    try {
        // The shared connections take the file again with the login's checks.
        for (db::Database* connection : {&core::UserConnection(), &core::DataLoginConnection()})
            if (connection->isOpen())
                core::ReopenUserConnection(*connection);
    } catch (const db::Error& error) {
        throw afterRestore(error.description());
    }
    try {
        db::Database& login = loginDatabase();
        db::Database::Transaction transaction(login);
        const QStringList added = addMissingPickListEntries(login);
        transaction.commit();
        return added;
    } catch (const db::Error& error) {
        throw afterRestore(error.description());
    }
}

} // namespace backup
