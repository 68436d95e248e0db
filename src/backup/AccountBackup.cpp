#include "backup/AccountBackup.h"

#include "core/Connections.h"
#include "core/Language.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordWriter.h"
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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

namespace backup {
namespace {

constexpr int kManifestVersion = 1;

QString databaseFileName()
{
    return QFileInfo(db::userDatabasePath(QStringLiteral("x"))).fileName();
}

const db::TableSchema& loginTable()
{
    return db::loginTables().constFirst();
}

// Where a column of the tbLogin row stands in the manifest, which lists the row's values in the
// order of the table's columns.
qsizetype loginColumn(const char* name)
{
    return loginTable().columns.indexOf(QLatin1String(name));
}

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

struct BackupCopy::Folder {
    QTemporaryDir dir;
    explicit Folder(const QString& pattern) : dir(pattern) {}
    QString database() const { return dir.path() + QLatin1Char('/') + databaseFileName(); }
};

BackupCopy::~BackupCopy() = default;

QString BackupCopy::folderPath() const
{
    return folder_->dir.path();
}

QString BackupCopy::databasePath() const
{
    return folder_->database();
}

void BackupCopy::keepFolder()
{
    folder_->dir.setAutoRemove(false);
}

std::unique_ptr<BackupCopy> BackupCopy::read(const QString& path, const KeyFor& keyFor, const QString& folderPrefix,
                                             const Progress& progress, FileKind kind)
{
    const auto refuse = [kind](Refusal refusal) { return BackupError(refusal, kind); };
    std::unique_ptr<BackupCopy> r(new BackupCopy);
    // Laid out in the data root, so a restore's finished folder moves into place by a rename.
    r->folder_ = std::make_unique<Folder>(platform::Paths::dataRoot() + QLatin1Char('/') + folderPrefix +
                                          QStringLiteral("XXXXXX"));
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
        crypto::RecordKey passwordKey;
        refusal = readBackupFile(path, keyFor, &manifest, sink, &passwordKey);
        r->recordKey_ = std::make_shared<const crypto::RecordKey>(std::move(passwordKey));
    }
    if (refusal == Refusal::None && !database.flush())
        refusal = Refusal::Unreadable;
    database.close();
    if (refusal != Refusal::None)
        throw refuse(refusal);

    // The manifest: the account's name, its tbLogin row, the pick-lists and, in a device's file,
    // the device.
    const QJsonObject m = QJsonDocument::fromJson(manifest).object();
    bool ok = m.value(QStringLiteral("version")).toInt() == kManifestVersion;
    r->userName_ = textOf(m.value(QStringLiteral("user")), &ok);
    const QJsonArray login = m.value(QStringLiteral("login")).toArray();
    ok = ok && login.size() == loginTable().columns.size();
    for (const QJsonValue& v : login) {
        // The row travels as stored: a sealed biography value is longer than its clear text.
        const QString column = loginTable().columns.value(r->loginRow_.size());
        ok = ok && v.isString() && db::fitsStoredColumn(loginTable().name, column, v.toString());
        r->loginRow_ << v.toString();
    }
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
    if (const QJsonValue device = m.value(QStringLiteral("device")); !device.isUndefined()) {
        // Shown in the history and the status line: a name of the program's own text length, an
        // id of hex digits alone.
        r->deviceId_ = textOf(device.toObject().value(QStringLiteral("id")), &ok);
        r->deviceName_ = textOf(device.toObject().value(QStringLiteral("name")), &ok);
        static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{1,64}$"));
        ok = ok && device.isObject() && hex.match(r->deviceId_).hasMatch();
    }
    const qsizetype nameAt = loginColumn("Nama_Pengguna");
    const qsizetype passwordAt = loginColumn("Password");
    if (!ok || !db::isValidUserName(r->userName_) || r->userName_ != header.userName || nameAt < 0 || passwordAt < 0 ||
        r->loginRow_.value(nameAt) != r->userName_ || r->loginRow_.value(passwordAt).isEmpty())
        throw refuse(Refusal::BadContent);
    r->passwordHash_ = r->loginRow_.at(passwordAt);

    // The snapshot: the program's own layout, whole, and the backup's account's own. One of a
    // release before the page cipher is plain: it is sealed here, under the key the backup opened
    // with, so the records come back sealed whatever the backup's age.
    try {
        const db::DatabaseOwner owner{r->userName_, r->passwordHash_};
        if (db::sealUserDatabase(r->folder_->database(), owner, r->recordKey_) == db::SealOutcome::Cancelled)
            throw refuse(Refusal::BadContent);
        db::Database snapshot;
        db::openUserDatabase(snapshot, r->folder_->database(), owner, r->recordKey_);
        db::Statement check = snapshot.prepare(QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw refuse(Refusal::BadContent);
    } catch (const db::Error&) {
        throw refuse(Refusal::BadContent);
    }
    return r;
}

QStringList BackupCopy::addMissingPickListEntries(db::Database& login) const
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

PreparedRestore::~PreparedRestore() = default;

std::unique_ptr<PreparedRestore> PreparedRestore::prepare(const QString& path, const QString& password)
{
    std::unique_ptr<PreparedRestore> r = read(path, password);
    r->findTarget();
    return r;
}

void PreparedRestore::setStepHookForTests(std::function<void(Step)> hook)
{
    stepHook() = std::move(hook);
}

std::unique_ptr<PreparedRestore> PreparedRestore::read(const QString& path, const QString& password,
                                                       const Progress& progress)
{
    // One copy of the program runs per user: no other restore is being laid out.
    removeLeftovers(platform::Paths::dataRoot(), kRestorePattern);
    std::unique_ptr<PreparedRestore> r(new PreparedRestore);
    r->copy_ = BackupCopy::read(
        path,
        [&password](const Header& header) {
            return BackupKey::derive(password, header.salt, {header.opslimit, header.memlimit});
        },
        QStringLiteral(".restore-"), progress);
    return r;
}

void PreparedRestore::findTarget()
{
    const core::Session& session = core::Session::instance();
    if (session.isLoggedIn() && session.userName().compare(copy_->userName(), Qt::CaseInsensitive) == 0) {
        if (session.userName() != copy_->userName() || session.passwordHash() != copy_->passwordHash())
            throw BackupError(kOtherPasswordRefusal, {copy_->userName()});
        target_ = Target::CurrentAccount;
        return;
    }
    try {
        const login::NameRefusal refusal =
            login::checkUserName(loginDatabase(), copy_->userName(), login::NameUse::RestoredAccount);
        // A name that cannot be a folder here, or one a reader cannot tell from an account's here,
        // is said as such; any other refusal means the account itself is here.
        if (refusal == login::NameRefusal::NotAFolderName || refusal == login::NameRefusal::LooksLikeExisting)
            throw BackupError(
                ui::KeptPhrase(ui::InBoth{login::refusalText(refusal, 0), login::refusalText(refusal, 1)}));
        if (refusal != login::NameRefusal::None)
            throw BackupError(ui::Phrase{"Akun dengan nama %1 sudah ada di komputer ini. Datanya tidak ditimpa; untuk "
                                         "memulihkannya, login sebagai %1.",
                                         "An account named %1 already exists on this computer. Its data is not "
                                         "overwritten; to restore it, log in as %1."},
                              {copy_->userName()});
    } catch (const db::Error& error) {
        throw BackupError(error.description());
    }
    target_ = Target::NewAccount;
}

QStringList PreparedRestore::createAccount()
{
    if (target_ != Target::NewAccount)
        throw BackupError(QStringLiteral("The backup is not of a new account."));
    const QString folder = db::userFolder(copy_->userName());
    // The marker moves in with the folder and goes once the row is committed: a crash in between
    // leaves a marked folder, which the next start or check of a name settles.
    QFile marker(login::unfinishedRestoreMarker(copy_->folderPath()));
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
        if (const login::NameRefusal refusal =
                login::checkUserName(login, copy_->userName(), login::NameUse::RestoredAccount);
            refusal != login::NameRefusal::None)
            throw BackupError(
                ui::KeptPhrase(ui::InBoth{login::refusalText(refusal, 0), login::refusalText(refusal, 1)}));
        if (!platform::Paths::makePrivateFolder(db::usersFolder()))
            throw BackupError(QStringLiteral("The folder %1 cannot be created.").arg(db::usersFolder()));
        // An empty folder left by an account creation that never finished gives way.
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            QDir().rmdir(folder);
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink() || !QDir().rename(copy_->folderPath(), folder))
            throw BackupError(QStringLiteral("The folder %1 cannot be put in place.").arg(folder));
        moved = true;
        reached(Step::Moved);
        db::Statement insert = login.prepare(QStringLiteral("INSERT INTO tbLogin (%1) VALUES (%2)")
                                                 .arg(columnList(loginTable().columns), [n = copy_->loginRow().size()] {
                                                     QStringList marks;
                                                     for (int i = 1; i <= n; ++i)
                                                         marks << QStringLiteral("?%1").arg(i);
                                                     return marks.join(QLatin1String(", "));
                                                 }()));
        for (int i = 0; i < copy_->loginRow().size(); ++i)
            insert.bind(i + 1, copy_->loginRow().at(i));
        insert.step();
        added = copy_->addMissingPickListEntries(login);
        reached(Step::Inserted);
        transaction.commit();
    } catch (const db::Error& error) {
        if (moved)
            QDir().rename(folder, copy_->folderPath());
        throw BackupError(error.description());
    } catch (...) {
        if (moved)
            QDir().rename(folder, copy_->folderPath());
        throw;
    }
    // The account is there: nothing after this point undoes it.
    copy_->keepFolder();
    reached(Step::Committed);
    QFile::remove(login::unfinishedRestoreMarker(folder));
    db::keepUsersFolderToOwner();
    return added;
}

namespace {
// A failure before the records were replaced, and one after.
BackupError unchanged(const BackupError& why)
{
    return BackupError::around(ui::Phrase{"Data tidak dipulihkan; data akun Anda tidak diubah.\n%1",
                                          "Nothing was restored; your account's data was not changed.\n%1"},
                               why);
}
BackupError afterRestore(const BackupError& what)
{
    return BackupError::around(ui::Phrase{"Data telah dipulihkan, tetapi %1", "The records were restored, but %1"},
                               what);
}
} // namespace

PreparedRestore::Replacement PreparedRestore::prepareReplacement(const BackupSettings& settings) const
{
    const core::Session& session = core::Session::instance();
    if (target_ != Target::CurrentAccount || !session.isLoggedIn() || session.userName() != copy_->userName())
        throw BackupError(QStringLiteral("The backup is not of the logged-in account."));
    try {
        return {AutomaticBackup::now(settings, BackupKind::BeforeRestore), copy_->userName(), session.passwordHash()};
    } catch (const BackupError& error) {
        throw unchanged(error);
    }
}

QString PreparedRestore::replaceRecords(const Replacement& replacement, const Progress& progress) const
{
    try {
        // Never a replacement without a way back.
        const QString kept = replacement.safetyBackup.run(progress);
        if (kept.isEmpty())
            return {}; // stopped before anything was written
        const db::DatabaseOwner owner{replacement.userName, replacement.passwordHash};
        db::Database snapshot;
        db::openUserDatabase(snapshot, copy_->databasePath(), owner, copy_->recordKey());
        db::Database live;
        // The same account with the same password hash (findTarget saw to it): the same key.
        db::openUserDatabase(live, db::userDatabasePath(replacement.userName), owner, copy_->recordKey());
        live.replaceContentWith(snapshot);
        return kept;
    } catch (const db::Error& error) {
        throw unchanged(BackupError(error.description()));
    } catch (const BackupError& error) {
        throw unchanged(error);
    }
}

QStringList PreparedRestore::finishReplacement()
{
    try {
        // The shared connections take the file again with the login's checks.
        for (db::Database* connection : {&core::UserConnection(), &core::DataLoginConnection()})
            if (connection->isOpen())
                core::ReopenUserConnection(*connection);
    } catch (const db::Error& error) {
        throw afterRestore(BackupError(error.description()));
    }
    try {
        db::Database& login = loginDatabase();
        db::Database::Transaction transaction(login);
        const QStringList added = copy_->addMissingPickListEntries(login);
        transaction.commit();
        return added;
    } catch (const db::Error& error) {
        throw afterRestore(BackupError(error.description()));
    }
}

QStringList PreparedRestore::replaceCurrentAccount(const BackupSettings& settings, QString* safetyBackup)
{
    const QString kept = replaceRecords(prepareReplacement(settings));
    if (safetyBackup)
        *safetyBackup = kept;
    return finishReplacement();
}

} // namespace backup
