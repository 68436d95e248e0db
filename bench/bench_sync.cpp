// bench_sync DATA_ROOT USER PASSWORD CATEGORY
//
// Logs in as the program does (fill the account first with bench_fill, e.g. 100000 records) and
// prints
//   sync: records=N changes=1000 write_ms=.. merge_ms=.. backup_ms=..
// Two devices from one start: the account and a copy of its database, each then changed 1,000
// times in the category (edits, some of them of the same records on both, deletes and adds);
// write_ms: this device's file for a synced folder written (a snapshot of the database streamed
// under the sync key); merge_ms: the other device's copy merged into the account; backup_ms: a
// backup of the same account, as the backup window writes it once the password is checked.

#include "bench_login.h"

#include "backup/BackupFile.h"
#include "backup/BackupWriter.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Merge.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr char kProgram[] = "bench_sync";
constexpr int kChanges = 1000;

// `kChanges` changes to a device's records of the category in one transaction: one in ten
// deleted, one in ten added (a copy of another with a new name), the rest edited. The positions
// come from `seed`; two devices with seeds of the same parity pick many of the same records.
void change(db::Database& device, core::DataCategory category, unsigned seed)
{
    std::mt19937 random(seed);
    db::Database::Transaction transaction(device);
    db::Recordset records(device);
    records.open(core::categoryQuery(category));
    for (int i = 0; i < kChanges; ++i) {
        if (records.recordCount() == 0)
            throw std::runtime_error("the category holds no records: fill it first");
        records.move(int(random() % unsigned(records.recordCount())));
        QStringList values = records.values();
        switch (i % 10) {
        case 0: records.deleteCurrent(); break;
        case 1:
            values[0] = QStringLiteral("Baru %1-%2").arg(seed).arg(i);
            records.addNew(values);
            break;
        default:
            values[0] = QStringLiteral("%1 (%2)").arg(values[0].left(200)).arg(seed);
            records.replaceCurrent(values);
            break;
        }
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto args = bench::readArguments(kProgram, QString(), 0);
    if (!args)
        return 1;
    try {
        if (const auto result = bench::logIn(args->userName, args->password); result != bench::LoginResult::LoggedIn)
            return bench::fail(kProgram, bench::loginFailure(result, args->userName));
        const core::Session& session = core::Session::instance();
        db::Database& mine = core::UserConnection();
        QTemporaryDir work(db::userFolder(session.userName()) + QStringLiteral("/bench-sync-XXXXXX"));
        if (!work.isValid())
            return bench::fail(kProgram, QStringLiteral("no temporary folder"));

        qint64 records = 0;
        {
            db::Recordset all(mine);
            all.open(core::categoryQuery(args->category));
            records = all.recordCount();
        }
        const QString theirsPath = work.path() + QStringLiteral("/other.vtd");
        mine.snapshotTo(theirsPath);
        db::Database theirs;
        db::openUserDatabase(theirs, theirsPath, std::make_shared<const crypto::RecordKey>(session.recordKey().copy()));
        change(mine, args->category, 2);
        change(theirs, args->category, 4);

        const QByteArray manifest =
            QJsonDocument(
                QJsonObject{{QStringLiteral("device"),
                             QJsonObject{{QStringLiteral("id"), QStringLiteral("0123456789abcdef0123456789abcdef")},
                                         {QStringLiteral("name"), QStringLiteral("bench")}}}})
                .toJson(QJsonDocument::Compact);
        const QString syncFile =
            work.path() + QStringLiteral("/%1.0123456789abcdef0123456789abcdef.ktnsync").arg(session.userName());
        const long long writeMs = bench::millisecondsOf([&] {
            const QString snapshot = work.path() + QStringLiteral("/snapshot.vtd");
            mine.snapshotTo(snapshot);
            QFile database(snapshot);
            if (!database.open(QIODevice::ReadOnly))
                throw std::runtime_error("the snapshot cannot be read");
            ui::KeptPhrase failure;
            if (!backup::writeBackup(syncFile, backup::BackupKey::forSync(session.recordKey(), session.passwordHash()),
                                     session.userName(), manifest, database, &failure))
                throw std::runtime_error(failure.in(1).toStdString());
            database.remove();
        });

        const long long backupMs = bench::millisecondsOf([&] {
            backup::backUpAccount(work.path() + QStringLiteral("/bench.ktnbackup"),
                                  backup::BackupKey::fromRecordKey(session.recordKey(), session.passwordHash()));
        });

        db::MergeCounts counts;
        const long long mergeMs = bench::millisecondsOf([&] { counts = db::merge(mine, theirs); });
        if (counts.writes == 0)
            throw std::runtime_error("the merge wrote nothing");

        std::printf("sync: records=%lld changes=%d write_ms=%lld merge_ms=%lld backup_ms=%lld\n",
                    static_cast<long long>(records), kChanges, writeMs, mergeMs, backupMs);
        std::fprintf(stderr, "merged: added=%d changed=%d deleted=%d kept=%d writes=%d\n", counts.added, counts.changed,
                     counts.deleted, counts.kept, counts.writes);
    } catch (const backup::BackupError& e) {
        return bench::fail(kProgram, e.text());
    } catch (const std::exception& e) {
        return bench::fail(kProgram, QString::fromUtf8(e.what()));
    }
    return 0;
}
