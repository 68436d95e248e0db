#include "db/Upgrade.h"

#include "db/Database.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace db {
namespace {

std::function<void(testing::UpgradeMoment)>& upgradeHook()
{
    static std::function<void(testing::UpgradeMoment)> hook;
    return hook;
}

void reach(testing::UpgradeMoment moment)
{
    if (upgradeHook())
        upgradeHook()(moment);
}

// What a file's header says of it.
struct Stamp {
    qint64 version = 0;
    qint64 applicationId = 0;
    bool isBlank() const { return version == 0 && applicationId == 0; }
};

Stamp readStamp(const Database& database)
{
    Statement read = database.prepare(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                                     "(SELECT application_id FROM pragma_application_id)"));
    read.step();
    return {read.int64(0), read.int64(1)};
}

void stamp(Database& database, int version)
{
    // PRAGMA takes no bound parameters; both values are the program's own numbers.
    database.exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                      .arg(QString::number(kApplicationId), QString::number(version)));
}

// The version a file's stamp names, or an Error when the program cannot read it: another
// program's file, a version it never made, or a newer one.
int versionOf(const Database& database, const Stamp& found, int current)
{
    if (found.isBlank())
        return 1;
    if (found.applicationId != kApplicationId)
        throw misshapen(database.path(), QStringLiteral("it is marked as another program's file."));
    if (found.version > current)
        throw Error::inBothLanguages(
            QStringLiteral("File database ini dibuat oleh ktn yang lebih baru (versi %2); ktn ini mengenal versi "
                           "sampai %3 saja dan tidak mengubah apa pun di dalamnya (%1).")
                .arg(database.path(), QString::number(found.version), QString::number(current)),
            QStringLiteral("The database file was made by a newer ktn (version %2); this ktn knows versions up to %3 "
                           "and changes nothing in it (%1).")
                .arg(database.path(), QString::number(found.version), QString::number(current)));
    if (found.version < 1)
        throw misshapen(
            database.path(),
            QStringLiteral("its version %1 is not one this program has made.").arg(QString::number(found.version)));
    return int(found.version);
}

// Copies the database at `path` into a new file of the user's alone at `copyPath`. The caller
// holds the file's write lock and has written nothing yet, so a connection of its own reads it
// whole and unchanged (SQLite's backup refuses a source in a write transaction). A file or link
// already at `copyPath` is a copy left by an upgrade that did not finish: it goes, and a link is
// removed, never followed.
void keepCopy(const QString& path, const QString& copyPath, const crypto::RecordKey* key)
{
    const QByteArray name = QFile::encodeName(copyPath);
    const auto cannotKeep = [&path, &copyPath](const QString& why) {
        return Error(QStringLiteral("The database file was not upgraded: its copy %1 cannot be kept beside it (%2): %3")
                         .arg(copyPath, path, why));
    };
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        throw cannotKeep(QString::fromLocal8Bit(std::strerror(errno)));
    {
        const platform::safefiles::Fd made = platform::safefiles::createOwnerOnly(copyPath);
        if (!made.isOpen())
            throw cannotKeep(QString::fromLocal8Bit(std::strerror(errno)));
    }
    try {
        Database::copyFile(path, copyPath, key); // a sealed file's copy is sealed too
    } catch (const Error& e) {
        ::unlink(name.constData());
        throw cannotKeep(e.description());
    }
}

void runSteps(Database& database, DatabaseKind kind, int from, int to, const UpgradeContext& context)
{
    for (const UpgradeStep& step : upgradeSteps()) {
        if (step.kind != kind || step.from < from || step.to > to)
            continue;
        for (const TableSchema& table : step.addedTables)
            database.exec(createTableSql(table));
        for (const QString& statement : step.statements)
            database.exec(statement);
        if (step.run)
            step.run(database, context);
    }
}

// Lifts the file to `current`, all or nothing. Once the write lock is held nobody else changes
// the file: what it says then is what is upgraded (another copy of the program may have done it
// meanwhile), and the copy is the file as it was.
void upgradeToCurrent(Database& database, DatabaseKind kind, int current)
{
    // The file's time before this connection writes anything into it.
    const UpgradeContext context{QFileInfo(database.path()).lastModified().toMSecsSinceEpoch()};
    Database::Transaction transaction(database);
    const Stamp found = readStamp(database);
    const int version = versionOf(database, found, current);
    requireSchema(database, schemaOf(kind, version));
    if (version < current) {
        reach(testing::UpgradeMoment::BeforeCopy);
        keepCopy(database.path(), keptCopyPath(database.path(), version),
                 database.isSealed() ? database.recordKey() : nullptr);
        reach(testing::UpgradeMoment::Copied);
        runSteps(database, kind, version, current, context);
        requireSchema(database, schemaOf(kind, current));
    }
    if (version < current || found.isBlank())
        stamp(database, current);
    reach(testing::UpgradeMoment::BeforeCommit);
    transaction.commit();
    reach(testing::UpgradeMoment::Committed);
}

} // namespace

void createAtCurrentVersion(Database& database, DatabaseKind kind)
{
    const int version = currentVersion(kind);
    for (const TableSchema& t : schemaOf(kind, version))
        database.exec(createTableSql(t));
    stamp(database, version);
}

QString keptCopyPath(const QString& path, int version)
{
    return path + QStringLiteral(".v%1").arg(version);
}

void bringToCurrentVersion(Database& database, DatabaseKind kind, const std::function<void()>& vouch)
{
    const int current = currentVersion(kind);
    const Stamp found = readStamp(database);
    const int version = versionOf(database, found, current);
    requireSchema(database, schemaOf(kind, version));
    if (vouch)
        vouch();
    if (version == current && !found.isBlank())
        return;
    if (database.isReadOnly()) {
        if (version == current)
            return; // read as it is; a connection that can write stamps it
        throw Error(QStringLiteral("The database file is of an older version (%2) and cannot be upgraded: it cannot be "
                                   "written (%1).")
                        .arg(database.path(), QString::number(version)));
    }
    if (version == current) {
        // The stamp alone changes nothing of the data, so a file that cannot take it now (a full
        // disk, another program's lock) is still read as the version 1 it is.
        try {
            Database::Transaction transaction(database);
            if (readStamp(database).isBlank())
                stamp(database, version);
            transaction.commit();
        } catch (const Error&) {
        }
        return;
    }
    upgradeToCurrent(database, kind, current);
}

namespace testing {

void setUpgradeHook(std::function<void(UpgradeMoment)> hook)
{
    upgradeHook() = std::move(hook);
}

bool hasTestVersions()
{
    return hasTestSteps() || bool(upgradeHook());
}

void forgetTestVersions()
{
    forgetTestSteps();
    upgradeHook() = nullptr;
}

} // namespace testing

} // namespace db
