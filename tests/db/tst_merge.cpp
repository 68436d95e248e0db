#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Merge.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "db/ChangeFeed.h"
#include "platform/SystemInfo.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <array>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using db::Database;
using namespace std::chrono_literals;

namespace {

const QString kFtp = QStringLiteral("tbFTP");

// A record of tbFTP: Nama_Host, Port, Nama_Server, Nama_Pengguna, Alamat_Email, Password, Tanggal,
// Keterangan.
QStringList ftp(const QString& host, const QString& password)
{
    return {host, "21", "server", "budi", "budi@contoh.id", password, "1 Mei 2026", "-"};
}

// The key a copy written under another password is sealed under.
std::shared_ptr<const crypto::RecordKey> otherKey()
{
    static const std::shared_ptr<const crypto::RecordKey> key = std::make_shared<const crypto::RecordKey>(
        crypto::RecordKey::fromBytes(QByteArray(int(crypto::RecordKey::kSize), '\x3c')));
    return key;
}

void require(bool holds, const QString& what)
{
    if (!holds)
        throw std::runtime_error(what.toStdString());
}

// The record's fields ("name=value", "name*=value" for a secret, whose value it had before goes
// to its earlier values as the editor does it) or files ("name=content") become those listed, in
// order, written with the record's change as its editor's save writes them.
void setExtras(Database& copy, const db::RecordId& id, const QString& verb, const QStringList& items)
{
    const qint64 now = platform::Clock::now().toMSecsSinceEpoch();
    Database::Transaction transaction(copy);
    if (verb == "fields") {
        const QList<db::CustomField> before = db::customFields(copy, id);
        QList<db::CustomField> fields;
        for (const QString& item : items) {
            QString name = item.section(u'=', 0, 0);
            const bool secret = name.endsWith(u'*');
            if (secret)
                name.chop(1);
            db::CustomField field{name, {}, secret, {}};
            for (const db::CustomField& f : before)
                if (f.name == name)
                    field = {name, f.value, secret, f.history};
            fields.append(db::withValue(field, item.section(u'=', 1), now));
        }
        db::writeCustomFields(copy, id, fields);
    } else {
        QList<db::Attachment> files;
        for (const QString& item : items) {
            const QByteArray bytes = item.section(u'=', 1).toUtf8();
            files.append({0, item.section(u'=', 0, 0), bytes.size(), now, bytes});
        }
        if (verb == "addfile")
            files += db::attachments(copy, id);
        db::writeAttachments(copy, id, files);
    }
    db::RecordStore(copy).touch(id, now);
    transaction.commit();
}

// One step on a copy: "add <host> <password>", "edit <host> <password>", "delete <host>",
// "restore <host>" (from the bin), "forget <host>" (deleted from the bin for good), "purge" (the
// bin emptied of what was deleted before now), "drop <host>" (its bin entry gone without a trace,
// as the releases before the marks of deletions for good left it), "2fa <host> <secret>" (set or
// replaced), "no2fa <host>", "user <host> <user name>" (the record's user name changed, the rest
// kept), "fields <host> <field>..." and "files <host> <file>..." (see setExtras; none listed
// removes them), "addfile <host> <file>" (added before the files the record keeps).
void apply(Database& copy, const QString& step)
{
    const QStringList words = step.split(u' ');
    const QString& verb = words.at(0);
    if (verb == "purge") {
        db::purgeBin(copy, platform::Clock::now().toMSecsSinceEpoch());
        return;
    }
    const QString& host = words.at(1);
    if (verb == "drop") {
        db::Statement drop = copy.prepare(QStringLiteral("DELETE FROM tbTempatSampah WHERE Nama = ?1"));
        drop.bind(1, host);
        drop.step();
        return;
    }
    if (verb == "restore" || verb == "forget") {
        for (const db::BinEntry& entry : db::binEntries(copy))
            if (entry.name == host) {
                if (verb == "forget")
                    db::deleteFromBin(copy, entry.entry);
                else
                    require(db::restoreFromBin(copy, entry.entry, {}) == db::BinRestore::Restored, step);
                return;
            }
        require(false, step);
    }
    db::Recordset records(copy);
    records.open(db::Query::all(kFtp));
    if (verb == "add") {
        records.addNew(ftp(host, words.at(2)));
        return;
    }
    require(records.find(0, host), step);
    const db::RecordId id = db::recordFacts(copy, kFtp, records.rowidAt(records.position()))->id;
    if (verb == "2fa")
        db::setTwoFactorSecret(copy, id, words.at(2));
    else if (verb == "no2fa")
        db::removeTwoFactorSecret(copy, id);
    else if (verb == "fields" || verb == "files" || verb == "addfile")
        setExtras(copy, id, verb, words.mid(2));
    else if (verb == "edit")
        records.replaceCurrent(ftp(host, words.at(2)));
    else if (verb == "user") {
        QStringList values = records.rowAt(records.position());
        values[3] = words.at(2);
        records.replaceCurrent(values);
    } else if (verb == "delete")
        records.deleteCurrent();
    else
        require(false, step);
}

// A bin entry's values, decrypted with the copy's key. The restore hands them to its question
// before it writes anything, and a name taken writes nothing.
QStringList binValues(Database& copy, qint64 entry)
{
    QStringList values;
    db::restoreFromBin(copy, entry, [&values](const QString&, const QStringList& asked) {
        values = asked;
        return true;
    });
    return values;
}

QString pastOf(const Database& copy, const QString& host, const db::RecordId& id)
{
    QStringList values;
    for (const db::PastSecret& past : db::pastSecrets(copy, id))
        values << db::pastSecretValue(copy, past.entry);
    return values.isEmpty() ? QString() : "past " + host + "=" + values.join(u',');
}

QString twoFactorOf(const Database& copy, const QString& host, const db::RecordId& id)
{
    const std::optional<QString> secret = db::twoFactorSecret(copy, id);
    return secret ? "2fa " + host + "=" + *secret : QString();
}

// The record's fields and files, one line each when it has any: "fields <host>=<name>:<value>,..."
// (a secret's name with "*", its earlier values after it in brackets) and "files
// <host>=<name>:<content>,...", in their order.
QStringList extrasOf(const Database& copy, const QString& host, const db::RecordId& id)
{
    QStringList lines, fields, files;
    for (const db::CustomField& f : db::customFields(copy, id)) {
        QStringList past;
        for (const db::PastFieldValue& p : f.history)
            past << p.value;
        fields << f.name + (f.secret ? "*:" : ":") + f.value +
                      (past.isEmpty() ? QString() : "[" + past.join(u',') + "]");
    }
    for (const db::Attachment& a : db::attachments(copy, id))
        files << a.name + ":" + QString::fromUtf8(db::attachmentBytes(copy, id, a.row));
    if (!fields.isEmpty())
        lines << "fields " + host + "=" + fields.join(u',');
    if (!files.isEmpty())
        lines << "files " + host + "=" + files.join(u',');
    return lines;
}

// What a copy holds, as a person would read it: "<host>=<password>" for each record, "bin
// <host>=<password>" for each deleted one, "past <host>=<earlier passwords, latest first>",
// "2fa <host>=<two-factor secret>" and its fields and files (extrasOf) of a record or a deleted
// one, "marks <n>", "forgotten <n>" (marks of deletions for good), "2fa of no record <n>" (secrets
// left behind by a record gone for good) and "extras of no record <n>" (fields and files so left).
QStringList stateOf(Database& copy)
{
    QStringList records, bin, past;
    db::Recordset all(copy);
    all.open(db::Query::all(kFtp));
    for (int row = 0; row < all.recordCount(); ++row) {
        const QStringList values = all.rowAt(row);
        records << values[0] + "=" + values[5];
        const db::RecordId id = db::recordFacts(copy, kFtp, all.rowidAt(row))->id;
        if (const QString p = pastOf(copy, values[0], id); !p.isEmpty())
            past << p;
        if (const QString t = twoFactorOf(copy, values[0], id); !t.isEmpty())
            past << t;
        past << extrasOf(copy, values[0], id);
    }
    for (const db::BinEntry& entry : db::binEntries(copy)) {
        const QStringList values = binValues(copy, entry.entry);
        bin << "bin " + values.value(0) + "=" + values.value(5);
        if (const QString p = pastOf(copy, entry.name, entry.id); !p.isEmpty())
            past << p;
        if (const QString t = twoFactorOf(copy, entry.name, entry.id); !t.isEmpty())
            past << t;
        past << extrasOf(copy, entry.name, entry.id);
    }
    records.sort();
    bin.sort();
    past.sort();
    QStringList state = records + bin + past;
    if (const std::size_t marks = db::deletionMarks(copy).size())
        state << QStringLiteral("marks %1").arg(marks);
    db::Statement forgotten = copy.prepare(QStringLiteral("SELECT count(*) FROM tbHapusPermanen"));
    forgotten.step();
    if (const qint64 n = forgotten.int64(0))
        state << QStringLiteral("forgotten %1").arg(n);
    db::Statement left = copy.prepare(
        QStringLiteral("SELECT count(*) FROM tbRahasia2FA s WHERE NOT EXISTS (SELECT 1 FROM tbFaktaData f WHERE "
                       "f.Id = s.Id) AND NOT EXISTS (SELECT 1 FROM tbTempatSampah b WHERE b.Id = s.Id)"));
    left.step();
    if (const qint64 n = left.int64(0))
        state << QStringLiteral("2fa of no record %1").arg(n);
    db::Statement extras = copy.prepare(
        QStringLiteral("SELECT count(*) FROM (SELECT Id FROM tbIsianTambahan UNION ALL SELECT Id FROM tbLampiran) s "
                       "WHERE NOT EXISTS (SELECT 1 FROM tbFaktaData f WHERE f.Id = s.Id) AND NOT EXISTS (SELECT 1 "
                       "FROM tbTempatSampah b WHERE b.Id = s.Id)"));
    extras.step();
    if (const qint64 n = extras.int64(0))
        state << QStringLiteral("extras of no record %1").arg(n);
    return state;
}

QString countsText(const db::MergeCounts& c)
{
    return QStringLiteral("added=%1 changed=%2 deleted=%3 kept=%4")
        .arg(c.added)
        .arg(c.changed)
        .arg(c.deleted)
        .arg(c.kept);
}

// A random step on a copy: mostly edits, some adds, deletes, restores, deletions for good, purges,
// two-factor secrets set or removed and fields and files set or removed; an edit's password, a
// secret and a field's or a file's content come from a few, so two copies often write the same.
QString randomStep(Database& copy, QRandomGenerator& random, int& added)
{
    QStringList hosts;
    db::Recordset records(copy);
    records.open(db::Query::all(kFtp));
    for (int row = 0; row < records.recordCount(); ++row)
        hosts << records.rowAt(row).at(0);
    const std::vector<db::BinEntry> bin = db::binEntries(copy);
    const int kind = int(random.bounded(18));
    if (kind == 0 || hosts.isEmpty())
        return QStringLiteral("add new-%1 n%1").arg(++added);
    if (kind == 1 && !bin.empty())
        return "restore " + bin[random.bounded(quint32(bin.size()))].name;
    if (kind == 12 && !bin.empty())
        return "forget " + bin[random.bounded(quint32(bin.size()))].name;
    if (kind == 13)
        return QStringLiteral("purge");
    const QString host = hosts[random.bounded(qsizetype(hosts.size()))];
    if (kind <= 3)
        return "delete " + host;
    if (kind == 10)
        return QStringLiteral("2fa %1 t%2").arg(host).arg(random.bounded(3));
    if (kind == 11)
        return "no2fa " + host;
    if (kind >= 14) {
        const bool fields = kind < 16;
        const quint32 content = random.bounded(4);
        if (content == 3)
            return (fields ? "fields " : "files ") + host;
        return QString::fromLatin1(fields ? "fields %1 PIN*=f%2 Nasabah=n%3" : "files %1 a.txt=a%2 b.bin=b%3")
            .arg(host)
            .arg(content)
            .arg(random.bounded(2));
    }
    return QStringLiteral("edit %1 x%2").arg(host).arg(random.bounded(3));
}

} // namespace

class TestMerge : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    QString pathOf(const QString& device) const { return env->dataRoot() + "/" + device + "/data.vtd"; }

    // A new, empty copy of the account.
    void create(Database& copy, const QString& device, const std::shared_ptr<const crypto::RecordKey>& key)
    {
        const QString folder = env->dataRoot() + "/" + device;
        QDir().mkpath(folder);
        db::createUserDatabase(folder, QStringLiteral("data.vtd"), key);
        db::openUserDatabase(copy, pathOf(device), key);
    }

    // A copy made by copying another's file, as a restore of a backup does on a second computer.
    void copyFile(Database& copy, const QString& from, const QString& device)
    {
        QDir().mkpath(env->dataRoot() + "/" + device);
        QFile::remove(pathOf(device));
        QVERIFY(QFile::copy(pathOf(from), pathOf(device)));
        QFile::setPermissions(pathOf(device), QFile::ReadOwner | QFile::WriteOwner);
        db::openUserDatabase(copy, pathOf(device), testsupport::scratchKey());
    }

    // Two copies of one start, `steps` on the first: the second a copy of its file, or when
    // `keysDiffer` a copy of its own under another password that the first was merged into.
    void twoCopies(Database& a, Database& b, const QStringList& steps, bool keysDiffer)
    {
        create(a, "a", testsupport::scratchKey());
        for (const QString& step : steps)
            apply(a, step);
        if (keysDiffer) {
            create(b, "b", otherKey());
            db::merge(b, a);
        } else {
            copyFile(b, "a", "b");
        }
    }

    // Both copies' steps from the same moment on, as on two computers at once, each a
    // millisecond on unless it says "tick" (a second) or "depth <n>" (the history's depth, for
    // both copies from there on); the clock then stands an hour later.
    void stepBoth(Database& a, const QStringList& first, Database& b, const QStringList& second)
    {
        const QDateTime start = platform::Clock::now();
        for (auto [copy, steps] : {std::pair{&a, first}, std::pair{&b, second}}) {
            platform::Clock::setFixed(start);
            for (const QString& step : steps) {
                if (step.startsWith("depth ")) {
                    db::setSecretHistoryDepth(step.mid(6).toInt());
                    continue;
                }
                env->advanceClock(step == "tick" ? 1000ms : 1ms);
                if (step != "tick")
                    apply(*copy, step);
            }
        }
        platform::Clock::setFixed(start.addSecs(3600)); // the merge's own time is in nothing it writes
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        db::setSecretHistoryDepth(10);
        env.reset();
    }

    // Two copies from one start (ftp.satu.id and ftp.dua.id, passwords satu-1 and dua-1) go their
    // own ways from one moment, each a step a millisecond on unless it says "tick" (a second); then the second is
    // merged into the first, which then is merged into the second. The first's counts and state
    // are as listed, both end with the same records, bin and marks, and merging either again
    // writes nothing.
    void twoCopiesMerge_data()
    {
        QTest::addColumn<bool>("keysDiffer"); // the second copy is sealed under another password
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("state");
        const QString none = "added=0 changed=0 deleted=0 kept=2";
        QTest::newRow("nothing done") << false << QStringList() << QStringList() << none
                                      << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1"};
        QTest::newRow("added on one side")
            << false << QStringList() << QStringList{"add ftp.tiga.id tiga-1"} << "added=1 changed=0 deleted=0 kept=2"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "ftp.tiga.id=tiga-1"};
        QTest::newRow("changed on one side")
            << false << QStringList() << QStringList{"edit ftp.satu.id satu-2"} << "added=0 changed=1 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-2", "past ftp.satu.id=satu-1"};
        QTest::newRow("changed on both, the other later")
            << false << QStringList{"edit ftp.satu.id satu-a"} << QStringList{"tick", "edit ftp.satu.id satu-b"}
            << "added=0 changed=1 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-b", "past ftp.satu.id=satu-a,satu-1"};
        QTest::newRow("changed on both, this one later")
            << false << QStringList{"tick", "edit ftp.satu.id satu-a"} << QStringList{"edit ftp.satu.id satu-b"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-a", "past ftp.satu.id=satu-b,satu-1"};
        // Both at the same millisecond: the greater password stands, here and there alike.
        // One earlier value kept: the history is full, and what the cap would take at once is
        // not written.
        QTest::newRow("changed on both, this one later, one earlier value kept")
            << false << QStringList{"depth 1", "tick", "edit ftp.satu.id satu-a"}
            << QStringList{"edit ftp.satu.id satu-b"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-a", "past ftp.satu.id=satu-1"};
        QTest::newRow("changed on both at one time, the other's greater")
            << false << QStringList{"edit ftp.satu.id satu-a"} << QStringList{"edit ftp.satu.id satu-b"}
            << "added=0 changed=1 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-b", "past ftp.satu.id=satu-a,satu-1"};
        QTest::newRow("changed on both at one time, this one's greater")
            << false << QStringList{"edit ftp.satu.id satu-z"} << QStringList{"edit ftp.satu.id satu-b"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-z", "past ftp.satu.id=satu-b,satu-1"};
        QTest::newRow("changed here, deleted there later")
            << false << QStringList{"edit ftp.satu.id satu-a"} << QStringList{"tick", "delete ftp.satu.id"}
            << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "past ftp.satu.id=satu-a,satu-1", "marks 1"};
        QTest::newRow("deleted there, changed here later")
            << false << QStringList{"tick", "edit ftp.satu.id satu-a"} << QStringList{"delete ftp.satu.id"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-a", "past ftp.satu.id=satu-1"};
        QTest::newRow("deleted here, changed there later")
            << false << QStringList{"delete ftp.satu.id"} << QStringList{"tick", "edit ftp.satu.id satu-b"}
            << "added=1 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-b", "past ftp.satu.id=satu-1"};
        QTest::newRow("changed there, deleted here later")
            << false << QStringList{"tick", "delete ftp.satu.id"} << QStringList{"edit ftp.satu.id satu-b"}
            << "added=0 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "past ftp.satu.id=satu-b,satu-1", "marks 1"};
        QTest::newRow("changed here, deleted there at one time")
            << false << QStringList{"edit ftp.satu.id satu-a"} << QStringList{"delete ftp.satu.id"}
            << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "past ftp.satu.id=satu-a,satu-1", "marks 1"};
        // A bin that lost the deletion's entry (an earlier release's delete for good) does not
        // take the record away: it stays in this copy's bin.
        QTest::newRow("deleted there, its bin entry gone without a trace")
            << false << QStringList() << QStringList{"tick", "delete ftp.satu.id", "drop ftp.satu.id"}
            << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "marks 1"};
        // A record deleted for good, or purged, stays gone: the other copy's bin entry of it goes.
        QTest::newRow("deleted on both, then for good here")
            << false << QStringList{"delete ftp.satu.id", "tick", "forget ftp.satu.id"}
            << QStringList{"delete ftp.satu.id"} << "added=0 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "marks 1", "forgotten 1"};
        QTest::newRow("deleted on both, then for good there")
            << false << QStringList{"delete ftp.satu.id"}
            << QStringList{"delete ftp.satu.id", "tick", "forget ftp.satu.id"} << "added=0 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "marks 1", "forgotten 1"};
        QTest::newRow("deleted on both, then purged here")
            << false << QStringList{"delete ftp.satu.id", "tick", "purge"} << QStringList{"delete ftp.satu.id"}
            << "added=0 changed=0 deleted=0 kept=1" << QStringList{"ftp.dua.id=dua-1", "marks 1", "forgotten 1"};
        QTest::newRow("changed there, then deleted and purged here")
            << false << QStringList{"tick", "delete ftp.satu.id", "tick", "purge"}
            << QStringList{"edit ftp.satu.id satu-b"} << "added=0 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "marks 1", "forgotten 1"};
        QTest::newRow("deleted for good here, restored there later")
            << false << QStringList{"delete ftp.satu.id", "forget ftp.satu.id"}
            << QStringList{"delete ftp.satu.id", "tick", "restore ftp.satu.id"} << "added=1 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "forgotten 1"};
        QTest::newRow("deleted and restored from the bin")
            << false << QStringList{"delete ftp.dua.id", "tick", "restore ftp.dua.id"} << QStringList() << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1"};
        QTest::newRow("restored, then deleted there")
            << false << QStringList{"delete ftp.dua.id", "restore ftp.dua.id"}
            << QStringList{"tick", "delete ftp.dua.id"} << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.satu.id=satu-1", "bin ftp.dua.id=dua-1", "marks 1"};
        QTest::newRow("deleted on both") << false << QStringList{"delete ftp.dua.id"}
                                         << QStringList{"tick", "edit ftp.dua.id dua-2", "delete ftp.dua.id"}
                                         << "added=0 changed=0 deleted=0 kept=1"
                                         << QStringList{"ftp.satu.id=satu-1", "bin ftp.dua.id=dua-2",
                                                        "past ftp.dua.id=dua-1", "marks 1"};
        // The two-factor secret is part of its record: it follows the side whose change stands,
        // stays in the bin with the record and goes with a record no bin keeps.
        QTest::newRow("2FA set on one side")
            << false << QStringList() << QStringList{"2fa ftp.satu.id totp-1"} << "added=0 changed=1 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-1"};
        QTest::newRow("2FA set on both, the other later")
            << false << QStringList{"2fa ftp.satu.id totp-a"} << QStringList{"tick", "2fa ftp.satu.id totp-b"}
            << "added=0 changed=1 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-b"};
        QTest::newRow("2FA set on both, this one later")
            << false << QStringList{"tick", "2fa ftp.satu.id totp-a"} << QStringList{"2fa ftp.satu.id totp-b"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-a"};
        // Same time, same values: the greater secret stands, here and there alike.
        QTest::newRow("2FA set on both at one time, the other's greater")
            << false << QStringList{"2fa ftp.satu.id totp-a"} << QStringList{"2fa ftp.satu.id totp-b"}
            << "added=0 changed=1 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-b"};
        QTest::newRow("2FA set on both at one time, this one's greater")
            << false << QStringList{"2fa ftp.satu.id totp-z"} << QStringList{"2fa ftp.satu.id totp-b"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-z"};
        QTest::newRow("2FA removed there later")
            << false << QStringList{"2fa ftp.satu.id totp-a"}
            << QStringList{"2fa ftp.satu.id totp-b", "tick", "no2fa ftp.satu.id"}
            << "added=0 changed=1 deleted=0 kept=1" << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1"};
        QTest::newRow("2FA with a record added there")
            << false << QStringList() << QStringList{"add ftp.tiga.id tiga-1", "2fa ftp.tiga.id totp-3"}
            << "added=1 changed=0 deleted=0 kept=2"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "ftp.tiga.id=tiga-1", "2fa ftp.tiga.id=totp-3"};
        QTest::newRow("2FA kept in the bin here")
            << false << QStringList{"2fa ftp.satu.id totp-a", "delete ftp.satu.id"} << QStringList()
            << "added=0 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-a", "marks 1"};
        QTest::newRow("2FA in the bin there")
            << false << QStringList() << QStringList{"2fa ftp.satu.id totp-b", "delete ftp.satu.id"}
            << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-b", "marks 1"};
        QTest::newRow("2FA here, deleted there later without one")
            << false << QStringList{"2fa ftp.satu.id totp-a"} << QStringList{"tick", "delete ftp.satu.id"}
            << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "marks 1"};
        QTest::newRow("2FA here, deleted for good there later")
            << false << QStringList{"2fa ftp.satu.id totp-a"}
            << QStringList{"tick", "delete ftp.satu.id", "forget ftp.satu.id"} << "added=0 changed=0 deleted=1 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "marks 1", "forgotten 1"};
        QTest::newRow("2FA in the bin here, changed there later")
            << false << QStringList{"2fa ftp.satu.id totp-a", "delete ftp.satu.id"}
            << QStringList{"tick", "2fa ftp.satu.id totp-b"} << "added=1 changed=0 deleted=0 kept=1"
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "2fa ftp.satu.id=totp-b"};
        // Written under another password: its secrets, earlier ones and the bin's, come sealed
        // under this copy's key, and an earlier value kept on both is kept once.
        QTest::newRow("keys differ") << true << QStringList()
                                     << QStringList{"edit ftp.satu.id satu-2", "add ftp.tiga.id tiga-1",
                                                    "2fa ftp.tiga.id totp-3", "2fa ftp.dua.id totp-2",
                                                    "delete ftp.dua.id"}
                                     << "added=1 changed=1 deleted=1 kept=0"
                                     << QStringList{"ftp.satu.id=satu-2",
                                                    "ftp.tiga.id=tiga-1",
                                                    "bin ftp.dua.id=dua-1",
                                                    "2fa ftp.dua.id=totp-2",
                                                    "2fa ftp.tiga.id=totp-3",
                                                    "past ftp.satu.id=satu-1",
                                                    "marks 1"};
        QTest::newRow("keys differ, this one later")
            << true << QStringList{"tick", "edit ftp.satu.id satu-a"} << QStringList{"edit ftp.satu.id satu-b"} << none
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-a", "past ftp.satu.id=satu-b,satu-1"};
        // A record's fields and files are part of it as its two-factor secret is: they follow
        // the side whose change stands (at the same millisecond the greater in clear), stay in
        // the bin with it and go with a record no bin keeps; under another password they come
        // sealed under this copy's key.
        for (const bool keysDiffer : {false, true}) {
            const QString keys = keysDiffer ? " (keys differ)" : "";
            QTest::addRow("fields set on one side%s", qPrintable(keys))
                << keysDiffer << QStringList() << QStringList{"fields ftp.satu.id PIN*=1234 Nasabah=0042"}
                << "added=0 changed=1 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "fields ftp.satu.id=PIN*:1234,Nasabah:0042"};
            QTest::addRow("a secret field changed there, its earlier value kept%s", qPrintable(keys))
                << keysDiffer << QStringList()
                << QStringList{"fields ftp.satu.id PIN*=a Nasabah=1", "fields ftp.satu.id Nasabah=2 PIN*=b"}
                << "added=0 changed=1 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "fields ftp.satu.id=Nasabah:2,PIN*:b[a]"};
            QTest::addRow("files set on one side, one of them empty%s", qPrintable(keys))
                << keysDiffer << QStringList() << QStringList{"files ftp.satu.id scan.pdf=isi kosong.txt="}
                << "added=0 changed=1 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "files ftp.satu.id=scan.pdf:isi,kosong.txt:"};
            QTest::addRow("fields set on both, the other later%s", qPrintable(keys))
                << keysDiffer << QStringList{"fields ftp.satu.id PIN=a"}
                << QStringList{"tick", "fields ftp.satu.id PIN=b"} << "added=0 changed=1 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "fields ftp.satu.id=PIN:b"};
            // The rows of one record need not follow each other in the file.
            QTest::addRow("a file added before those kept, after another record's%s", qPrintable(keys))
                << keysDiffer << QStringList()
                << QStringList{"files ftp.satu.id a.txt=1", "files ftp.dua.id b.txt=2", "addfile ftp.satu.id c.txt=3",
                               "addfile ftp.dua.id d.txt=4"}
                << "added=0 changed=2 deleted=0 kept=0"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "files ftp.dua.id=d.txt:4,b.txt:2",
                               "files ftp.satu.id=c.txt:3,a.txt:1"};
            QTest::addRow("files set on both, this one later%s", qPrintable(keys))
                << keysDiffer << QStringList{"tick", "files ftp.satu.id a.txt=sini"}
                << QStringList{"files ftp.satu.id a.txt=sana"} << none
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "files ftp.satu.id=a.txt:sini"};
            QTest::addRow("fields set on both at one time, the other's greater%s", qPrintable(keys))
                << keysDiffer << QStringList{"fields ftp.satu.id PIN=a"} << QStringList{"fields ftp.satu.id PIN=b"}
                << "added=0 changed=1 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "fields ftp.satu.id=PIN:b"};
            QTest::addRow("files set on both at one time, this one's greater%s", qPrintable(keys))
                << keysDiffer << QStringList{"files ftp.satu.id a.txt=z"} << QStringList{"files ftp.satu.id a.txt=b"}
                << none << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "files ftp.satu.id=a.txt:z"};
            QTest::addRow("fields removed there later%s", qPrintable(keys))
                << keysDiffer << QStringList{"fields ftp.satu.id PIN=a"}
                << QStringList{"fields ftp.satu.id PIN=a", "tick", "fields ftp.satu.id"}
                << "added=0 changed=1 deleted=0 kept=1" << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1"};
            QTest::addRow("files removed here later%s", qPrintable(keys))
                << keysDiffer << QStringList{"files ftp.satu.id a.txt=isi", "tick", "files ftp.satu.id"}
                << QStringList{"files ftp.satu.id a.txt=isi"} << none
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1"};
            QTest::addRow("fields and files with a record added there%s", qPrintable(keys))
                << keysDiffer << QStringList()
                << QStringList{"add ftp.tiga.id tiga-1", "fields ftp.tiga.id PIN*=3", "files ftp.tiga.id a.txt=tiga"}
                << "added=1 changed=0 deleted=0 kept=2"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "ftp.tiga.id=tiga-1",
                               "fields ftp.tiga.id=PIN*:3", "files ftp.tiga.id=a.txt:tiga"};
            QTest::addRow("fields and files kept in the bin here%s", qPrintable(keys))
                << keysDiffer
                << QStringList{"fields ftp.satu.id PIN=1", "files ftp.satu.id a.txt=isi", "delete ftp.satu.id"}
                << QStringList() << "added=0 changed=0 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "fields ftp.satu.id=PIN:1",
                               "files ftp.satu.id=a.txt:isi", "marks 1"};
            QTest::addRow("files in the bin there%s", qPrintable(keys))
                << keysDiffer << QStringList() << QStringList{"files ftp.satu.id a.txt=isi", "delete ftp.satu.id"}
                << "added=0 changed=0 deleted=1 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "bin ftp.satu.id=satu-1", "files ftp.satu.id=a.txt:isi", "marks 1"};
            QTest::addRow("files in the bin here, changed there later%s", qPrintable(keys))
                << keysDiffer << QStringList{"files ftp.satu.id a.txt=sini", "delete ftp.satu.id"}
                << QStringList{"tick", "files ftp.satu.id a.txt=sana"} << "added=1 changed=0 deleted=0 kept=1"
                << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1", "files ftp.satu.id=a.txt:sana"};
            QTest::addRow("fields and files here, deleted for good there later%s", qPrintable(keys))
                << keysDiffer << QStringList{"fields ftp.satu.id PIN=1", "files ftp.satu.id a.txt=isi"}
                << QStringList{"tick", "delete ftp.satu.id", "forget ftp.satu.id"}
                << "added=0 changed=0 deleted=1 kept=1" << QStringList{"ftp.dua.id=dua-1", "marks 1", "forgotten 1"};
        }
    }
    void twoCopiesMerge()
    {
        QFETCH(bool, keysDiffer);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, counts);
        QFETCH(QStringList, state);
        Database a, b;
        twoCopies(a, b, {"add ftp.satu.id satu-1", "add ftp.dua.id dua-1"}, keysDiffer);
        stepBoth(a, first, b, second);

        const db::MergeCounts planned = db::planMerge(a, b);
        const db::MergeCounts merged = db::merge(a, b);
        QCOMPARE(countsText(merged), counts);
        QCOMPARE(countsText(planned), counts);
        QCOMPARE(planned.writes, merged.writes);
        QCOMPARE(stateOf(a), state);

        db::merge(b, a);
        QCOMPARE(db::mergeDigest(b), db::mergeDigest(a));
        QCOMPARE(db::merge(a, b).writes, 0);
        QCOMPARE(db::merge(b, a).writes, 0);
        QCOMPARE(stateOf(a), state);
    }

    // A record the other copy's later version replaces here keeps this copy's row as its
    // previous version (user name and password), as a save would; the other copy's previous
    // versions stay its own; a record gone for good takes its versions with it. The record is
    // ftp.satu.id (budi, satu-1) at the start, each copy's steps as in twoCopiesMerge; `versions`
    // are this copy's of it after the merge, the latest replaced first, as "user/password".
    void aReplacedRecordKeepsItsPreviousVersion_data()
    {
        QTest::addColumn<bool>("keysDiffer");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("versions");
        QTest::newRow("changed here, the other later")
            << false << QStringList{"user ftp.satu.id siti"} << QStringList{"tick", "edit ftp.satu.id satu-b"}
            << QStringList{"siti/satu-1", "budi/satu-1"};
        QTest::newRow("changed here, the other later, keys differ")
            << true << QStringList{"user ftp.satu.id siti"} << QStringList{"tick", "edit ftp.satu.id satu-b"}
            << QStringList{"siti/satu-1", "budi/satu-1"};
        QTest::newRow("changed there only")
            << false << QStringList() << QStringList{"user ftp.satu.id tono"} << QStringList{"budi/satu-1"};
        QTest::newRow("changed on both, this one later")
            << false << QStringList{"tick", "user ftp.satu.id siti"}
            << QStringList{"user ftp.satu.id tono", "edit ftp.satu.id satu-b"} << QStringList{"budi/satu-1"};
        // The values stand as they were: there is no version to keep.
        QTest::newRow("2FA set there") << false << QStringList() << QStringList{"2fa ftp.satu.id totp-b"}
                                       << QStringList();
        QTest::newRow("2FA set there, keys differ")
            << true << QStringList() << QStringList{"2fa ftp.satu.id totp-b"} << QStringList();
        QTest::newRow("one version kept")
            << false << QStringList{"depth 1", "user ftp.satu.id siti"}
            << QStringList{"tick", "edit ftp.satu.id satu-b"} << QStringList{"siti/satu-1"};
        QTest::newRow("none kept") << false << QStringList{"user ftp.satu.id siti", "depth 0"}
                                   << QStringList{"tick", "edit ftp.satu.id satu-b"} << QStringList{"budi/satu-1"};
        QTest::newRow("in the bin here, changed there later")
            << false << QStringList{"user ftp.satu.id siti", "delete ftp.satu.id"}
            << QStringList{"tick", "edit ftp.satu.id satu-b"} << QStringList{"siti/satu-1", "budi/satu-1"};
        // The other copy's bin entry stands for the record: this copy's row is kept all the same.
        QTest::newRow("deleted there later")
            << false << QStringList{"user ftp.satu.id siti"} << QStringList{"tick", "delete ftp.satu.id"}
            << QStringList{"siti/satu-1", "budi/satu-1"};
        QTest::newRow("in the bin here, changed and deleted there later")
            << false << QStringList{"user ftp.satu.id siti", "delete ftp.satu.id"}
            << QStringList{"tick", "edit ftp.satu.id satu-b", "delete ftp.satu.id"}
            << QStringList{"siti/satu-1", "budi/satu-1"};
        QTest::newRow("deleted there later, as it was here")
            << false << QStringList() << QStringList{"tick", "delete ftp.satu.id"} << QStringList();
        QTest::newRow("deleted for good there later")
            << false << QStringList{"user ftp.satu.id siti"}
            << QStringList{"tick", "delete ftp.satu.id", "forget ftp.satu.id"} << QStringList();
        QTest::newRow("in the bin here, deleted for good there later")
            << false << QStringList{"user ftp.satu.id siti", "delete ftp.satu.id"}
            << QStringList{"tick", "delete ftp.satu.id", "forget ftp.satu.id"} << QStringList();
    }
    void aReplacedRecordKeepsItsPreviousVersion()
    {
        QFETCH(bool, keysDiffer);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, versions);
        Database a, b;
        twoCopies(a, b, {"add ftp.satu.id satu-1"}, keysDiffer);
        db::Recordset records(a);
        records.open(db::Query::all(kFtp));
        const db::RecordId id = db::recordFacts(a, kFtp, records.rowidAt(0))->id;
        stepBoth(a, first, b, second);
        const auto versionsOf = [](const Database& copy, const db::RecordId& id) {
            QStringList out;
            for (const db::PastVersion& version : db::pastVersions(copy, id)) {
                const auto values = db::pastVersionValues(copy, version.entry, true);
                out << values.at(3).second + "/" + values.at(5).second;
            }
            return out;
        };

        const db::MergeCounts planned = db::planMerge(a, b);
        QCOMPARE(db::merge(a, b).writes, planned.writes);
        QCOMPARE(versionsOf(a, id), versions);
        QCOMPARE(db::merge(a, b).writes, 0);
        db::merge(b, a);
        QCOMPARE(db::mergeDigest(b), db::mergeDigest(a));
        QCOMPARE(db::merge(a, b).writes, 0);
        QCOMPARE(versionsOf(a, id), versions);
    }

    // A record whose times in the other copy lie more than a day beyond this computer's clock or
    // before 2000, or that the other copy holds in another category, is refused with its reason:
    // nothing of this copy's changes for it, the plan says the same, and a second merge writes
    // nothing. The other copy changed ftp.satu.id (satu-2) and then its file was altered so.
    void aRecordOfImpossibleTimesIsRefused_data()
    {
        QTest::addColumn<QStringList>("alter");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("state");
        const QStringList untouched{"ftp.dua.id=dua-1", "ftp.satu.id=satu-1"};
        const QString ahead = "ftp.satu.id: its time lies more than a day ahead of this computer's clock";
        const QString early = "ftp.satu.id: its time is before 2000";
        const QString changedOfSatu =
            "UPDATE tbFaktaData SET Diubah = %1 WHERE Tabel = 'tbFTP' AND Baris = (SELECT rowid FROM tbFTP WHERE "
            "Nama_Host = 'ftp.satu.id')";
        QTest::newRow("changed in 9999") << QStringList{QString(changedOfSatu).arg("253402300799000")}
                                         << QStringList{ahead} << untouched;
        QTest::newRow("changed at the last time there is")
            << QStringList{QString(changedOfSatu).arg("9223372036854775807")} << QStringList{ahead} << untouched;
        QTest::newRow("changed at the first time there is")
            << QStringList{QString(changedOfSatu).arg("-9223372036854775808")} << QStringList{early} << untouched;
        QTest::newRow("created in 1999")
            << QStringList{"UPDATE tbFaktaData SET Dibuat = 944006400000 WHERE Tabel = 'tbFTP' AND Baris = (SELECT "
                           "rowid FROM tbFTP WHERE Nama_Host = 'ftp.satu.id')"}
            << QStringList{early} << untouched;
        QTest::newRow("changed 23 hours ahead")
            << QStringList{QString(changedOfSatu).arg("Diubah + 82800000")} << QStringList()
            << QStringList{"ftp.dua.id=dua-1", "ftp.satu.id=satu-2", "past ftp.satu.id=satu-1"};
        QTest::newRow("an earlier value replaced in 9999")
            << QStringList{"UPDATE tbRiwayatSandi SET Diganti = 253402300799000"} << QStringList{ahead} << untouched;
        // Every record marked deleted in 9999, with nothing in the bin: nothing goes.
        QTest::newRow("every record deleted in 9999")
            << QStringList{"DELETE FROM tbTempatSampah",
                           "INSERT OR REPLACE INTO tbTandaHapus (Id, Tabel, Dihapus) SELECT Id, Tabel, 253402300799000 "
                           "FROM tbFaktaData"}
            << QStringList{"ftp.dua.id: its time lies more than a day ahead of this computer's clock", ahead}
            << untouched;
        QTest::newRow("deleted for good in 9999")
            << QStringList{"INSERT INTO tbHapusPermanen (Id, Tabel, Dihapus) SELECT Id, Tabel, 253402300799000 FROM "
                           "tbFaktaData WHERE Baris = (SELECT rowid FROM tbFTP WHERE Nama_Host = 'ftp.satu.id')"}
            << QStringList{ahead} << untouched;
        QTest::newRow("moved to another category")
            << QStringList{"INSERT INTO tbBlogging (Nama_Penyedia_Blog) VALUES ('ftp.satu.id')",
                           "UPDATE tbFaktaData SET Tabel = 'tbBlogging', Baris = last_insert_rowid() WHERE Tabel = "
                           "'tbFTP' AND Baris = (SELECT rowid FROM tbFTP WHERE Nama_Host = 'ftp.satu.id')",
                           "DELETE FROM tbFTP WHERE Nama_Host = 'ftp.satu.id'"}
            << QStringList{"ftp.satu.id: the same record is in two categories"} << untouched;
    }
    void aRecordOfImpossibleTimesIsRefused()
    {
        QFETCH(QStringList, alter);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, state);
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        apply(a, "add ftp.dua.id dua-1");
        copyFile(b, "a", "b");
        env->advanceClock(1s);
        apply(b, "edit ftp.satu.id satu-2");
        for (const QString& statement : alter)
            b.exec(statement);
        const auto reasons = [](const db::MergeCounts& counts) {
            QStringList out;
            for (const db::MergeRefusal& r : counts.refused)
                out << r.name + ": " + db::refusalReason(r.why).in(1);
            out.sort(); // in the records' id order, which is random
            return out;
        };
        QCOMPARE(reasons(db::planMerge(a, b)), refused);
        QCOMPARE(reasons(db::merge(a, b)), refused);
        QCOMPARE(stateOf(a), state);
        QCOMPARE(db::merge(a, b).writes, 0);
        QCOMPARE(stateOf(a), state);
    }

    // A record's creation time never changes: one that both copies hold alike (made on a clock
    // set to 1970, or by an earlier release's merge) is no reason to refuse the record, else none
    // of its later changes would ever reach the other copy.
    void aCreationTimeBothCopiesHoldIsNoReasonToRefuse_data()
    {
        QTest::addColumn<QString>("created");
        QTest::newRow("created in 1999") << "944006400000";
        QTest::newRow("created at the first time there is") << "-9223372036854775808";
        QTest::newRow("created at the last time there is") << "9223372036854775807";
    }
    void aCreationTimeBothCopiesHoldIsNoReasonToRefuse()
    {
        QFETCH(QString, created);
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        apply(a, "add ftp.dua.id dua-1");
        a.exec("UPDATE tbFaktaData SET Dibuat = " + created);
        copyFile(b, "a", "b");
        env->advanceClock(1s);
        apply(b, "edit ftp.satu.id satu-2");
        QCOMPARE(db::merge(a, b).refused.size(), std::size_t(0));
        QCOMPARE(stateOf(a), QStringList({"ftp.dua.id=dua-1", "ftp.satu.id=satu-2", "past ftp.satu.id=satu-1"}));
        QCOMPARE(db::merge(a, b).writes, 0);
    }

    // A merge that would take away more than ten records and more than a tenth of this copy's
    // is held when asked so: nothing is written nor announced, and the counts say what it would
    // have done.
    void aMergeThatRemovesMuchIsHeld_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("deletedThere");
        QTest::addColumn<bool>("held");
        QTest::newRow("11 of 12") << 12 << 11 << true;
        QTest::newRow("10 of 12") << 12 << 10 << false;
        QTest::newRow("12 of 120") << 120 << 12 << false;
        QTest::newRow("13 of 120") << 120 << 13 << true;
    }
    void aMergeThatRemovesMuchIsHeld()
    {
        QFETCH(int, records);
        QFETCH(int, deletedThere);
        QFETCH(bool, held);
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        for (int i = 0; i < records; ++i)
            apply(a, QStringLiteral("add host-%1 p%1").arg(i, 3, 10, QChar(u'0')));
        copyFile(b, "a", "b");
        env->advanceClock(1s);
        for (int i = 0; i < deletedThere; ++i)
            apply(b, QStringLiteral("delete host-%1").arg(i, 3, 10, QChar(u'0')));
        const QByteArray before = db::mergeDigest(a);
        const db::MergeCounts planned = db::planMerge(a, b);
        QCOMPARE(planned.live, records);
        QCOMPARE(planned.deleted, deletedThere);
        QCOMPARE(db::removesMuch(planned), held);
        QSignalSpy told(&db::ChangeFeed::instance(), &db::ChangeFeed::committed);
        const db::MergeCounts merged = db::merge(a, b, db::MergeGuard::HoldLargeRemoval);
        QCOMPARE(merged.held, held);
        QCOMPARE(merged.deleted, deletedThere);
        QCOMPARE(db::mergeDigest(a) == before, held);
        // A held merge announces nothing: nobody reads again, nor writes a sync file, for it.
        QCOMPARE(told.isEmpty(), held);
        // Unguarded, it goes through.
        QCOMPARE(db::merge(a, b).held, false);
        QCOMPARE(db::binEntries(a).size(), std::size_t(deletedThere));
    }

    // The other copy's earlier values of a record are taken only as far as the history's depth,
    // newest first: a longer list is never written to be capped again.
    void aLongHistoryIsTakenToTheDepth()
    {
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id p0");
        copyFile(b, "a", "b");
        db::setSecretHistoryDepth(100);
        for (int i = 1; i <= 60; ++i) {
            env->advanceClock(1ms);
            apply(b, QStringLiteral("edit ftp.satu.id p%1").arg(i));
        }
        // The record itself stands as it was: only its earlier values come over.
        env->advanceClock(1s);
        apply(a, "edit ftp.satu.id mine");
        db::setSecretHistoryDepth(3);
        db::trimSecretHistory(a, 3);
        const db::MergeCounts counts = db::merge(a, b);
        // Three earlier values: the one this copy's change replaced, the other's losing value and
        // its latest earlier one; nothing is written to be capped again.
        QCOMPARE(stateOf(a), QStringList({"ftp.satu.id=mine", "past ftp.satu.id=p60,p0,p59"}));
        QCOMPARE(counts.writes, 2);
        QCOMPARE(db::merge(a, b).writes, 0);
    }

    // A copy of the version before the marks of deletions for good (another computer not yet
    // updated) opens upgraded and merges: a record deleted for good here stays gone, and its bin
    // entry there goes when this copy is merged into it.
    void aCopyOfTheEarlierVersionMerges()
    {
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        apply(a, "add ftp.dua.id dua-1");
        env->advanceClock(1s);
        apply(a, "delete ftp.satu.id");
        copyFile(b, "a", "b");
        b.close();
        {
            Database raw;
            testsupport::openSealed(raw, pathOf("b"));
            raw.exec(QStringLiteral("DROP TABLE tbLampiran"));
            raw.exec(QStringLiteral("DROP TABLE tbIsianTambahan"));
            raw.exec(QStringLiteral("DROP TABLE tbIzinIsiBrowser"));
            raw.exec(QStringLiteral("DROP TABLE tbPasanganBrowser"));
            raw.exec(QStringLiteral("DROP TABLE tbHapusPermanen"));
            raw.exec(QStringLiteral("DROP TABLE tbVersiData"));
            raw.exec(QStringLiteral("PRAGMA user_version = 4"));
        }
        db::openUserDatabase(b, pathOf("b"), testsupport::scratchKey());
        env->advanceClock(1s);
        apply(a, "forget ftp.satu.id");

        db::merge(a, b);
        QCOMPARE(stateOf(a), QStringList({"ftp.dua.id=dua-1", "marks 1", "forgotten 1"}));
        db::merge(b, a);
        QCOMPARE(stateOf(b), QStringList({"ftp.dua.id=dua-1", "marks 1", "forgotten 1"}));
        QCOMPARE(db::mergeDigest(b), db::mergeDigest(a));
    }

    // A secret of the other copy that does not open under its key stops the merge before this
    // copy changes: it is damaged or not the account's, and sealing it again would lose it.
    void aSecretThatDoesNotOpenStopsTheMerge_data()
    {
        QTest::addColumn<bool>("twoFactor"); // else a password, under another key
        QTest::newRow("a password that does not open") << false;
        // No copy of the program writes an empty sealed secret; under the same key it is not opened.
        QTest::newRow("an empty two-factor secret") << true;
    }
    void aSecretThatDoesNotOpenStopsTheMerge()
    {
        QFETCH(bool, twoFactor);
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        if (twoFactor) {
            copyFile(b, "a", "b");
            env->advanceClock(1s);
            apply(b, "2fa ftp.satu.id JBSWY3DPEHPK3PXP");
            b.exec(QStringLiteral("UPDATE tbRahasia2FA SET Nilai = x''"));
        } else {
            create(b, "b", otherKey());
            db::merge(b, a);
            env->advanceClock(1s);
            apply(b, "edit ftp.satu.id satu-2");
            apply(b, "add ftp.dua.id dua-1");
            b.exec(QStringLiteral("UPDATE tbFTP SET Password = 'enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' "
                                  "WHERE Nama_Host = 'ftp.dua.id'"));
        }
        const QByteArray before = db::mergeDigest(a);
        try {
            db::merge(a, b);
            QFAIL("the merge went through");
        } catch (const db::Error& e) {
            QCOMPARE(e.description(),
                     QString("A secret of the copy being merged does not open under its key; nothing was merged."));
        }
        QCOMPARE(db::mergeDigest(a), before);
        QCOMPARE(stateOf(a), QStringList({"ftp.satu.id=satu-1"}));
    }

    // A two-factor address another copy holds under its own key is sealed again here with the
    // bound every write of this copy keeps: one longer stops the merge before this copy changes.
    void aTwoFactorAddressTooLongToKeepStopsTheMerge_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("refusal"); // none: merged
        QTest::newRow("8192 bytes, the longest kept") << 8192 << QString();
        QTest::newRow("8193 bytes") << 8193 << "The 2FA secret is too long to keep; nothing was written.";
    }
    void aTwoFactorAddressTooLongToKeepStopsTheMerge()
    {
        QFETCH(int, bytes);
        QFETCH(QString, refusal);
        QString uri = QStringLiteral("otpauth://totp/budi?secret=JBSWY3DPEHPK3PXP&catatan=");
        uri += QString(bytes - uri.size(), u'x');
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        create(b, "b", otherKey());
        db::merge(b, a);
        env->advanceClock(1s);
        // Written past this copy's own bound, as another release or a forged copy could.
        apply(b, "2fa ftp.satu.id JBSWY3DPEHPK3PXP");
        db::Statement seal = b.prepare(QStringLiteral("UPDATE tbRahasia2FA SET Nilai = ?1"));
        seal.bind(1, crypto::encryptField(*b.recordKey(), "tbRahasia2FA", "Nilai", uri));
        seal.step();
        const QByteArray before = db::mergeDigest(a);
        try {
            db::merge(a, b);
            QCOMPARE(refusal, QString());
            QCOMPARE(stateOf(a), QStringList({"ftp.satu.id=satu-1", "2fa ftp.satu.id=" + uri}));
        } catch (const db::Error& e) {
            QCOMPARE(e.description(), refusal);
            QCOMPARE(db::mergeDigest(a), before);
            QCOMPARE(stateOf(a), QStringList({"ftp.satu.id=satu-1"}));
        }
    }

    // The largest a record's fields can be as the program writes them (every one a secret whose
    // value and earlier values are as long as they may be, of characters that take the most
    // bytes) is merged, under either key.
    void theLargestFieldsARecordKeepsAreMerged_data()
    {
        QTest::addColumn<bool>("keysDiffer");
        QTest::newRow("one key") << false;
        QTest::newRow("keys differ") << true;
    }
    void theLargestFieldsARecordKeepsAreMerged()
    {
        QFETCH(bool, keysDiffer);
        Database a, b;
        twoCopies(a, b, {"add ftp.satu.id satu-1"}, keysDiffer);
        env->advanceClock(1s);
        // A control character is written as six bytes among the earlier values.
        const QString longest(db::kMaxFieldValueLength, QChar(0x01));
        QList<db::CustomField> fields;
        for (int f = 0; f < db::kMaxFieldsPerRecord; ++f) {
            db::CustomField field{QString(db::kMaxFieldNameLength, QChar(0x20ac)), longest, true, {}};
            field.name.replace(0, 3, QString::number(f).rightJustified(3, u'0'));
            for (int h = 0; h < db::kMaxFieldHistory; ++h)
                field.history.append({longest, 9'999'999'999'999 - h});
            fields.append(field);
        }
        db::Recordset records(b);
        records.open(db::Query::all(kFtp));
        const db::RecordId id = db::recordFacts(b, kFtp, records.rowidAt(0))->id;
        Database::Transaction transaction(b);
        db::writeCustomFields(b, id, fields);
        db::RecordStore(b).touch(id, platform::Clock::now().toMSecsSinceEpoch());
        transaction.commit();
        try {
            QCOMPARE(db::merge(a, b).changed, 1);
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.description()));
        }
        QCOMPARE(db::customFields(a, id), fields);
    }

    // Another copy whose rows of a record's fields or files pass their bounds stops the merge
    // before this copy changes: more fields than a record keeps, a clear value longer than any
    // value may be, a record's fields taking more bytes than the largest the program writes, and,
    // sealed under another key, a value or a file longer than the program keeps.
    void aForgedCopyOfFieldsOrFilesIsRefused_data()
    {
        QTest::addColumn<bool>("keysDiffer");
        QTest::addColumn<QString>("forged");
        QTest::newRow("101 fields") << false << "101 fields";
        QTest::newRow("a clear value over the bound") << false << "long clear value";
        QTest::newRow("a record's fields over their bound") << false << "long record";
        QTest::newRow("a value over its bound, under another key") << true << "long value";
        QTest::newRow("a file over its bound, under another key") << true << "large file";
    }
    void aForgedCopyOfFieldsOrFilesIsRefused()
    {
        QFETCH(bool, keysDiffer);
        QFETCH(QString, forged);
        Database a, b;
        twoCopies(a, b, {"add ftp.satu.id satu-1", "fields ftp.satu.id PIN=1"}, keysDiffer);
        env->advanceClock(1s);
        apply(b, "fields ftp.satu.id PIN=2");
        apply(b, "files ftp.satu.id a.txt=isi");
        const crypto::RecordKey& key = *b.recordKey();
        const auto sealed = [&key](const QString& table, const QString& column, const QString& clear) {
            return crypto::encryptField(key, table, column, clear);
        };
        const auto update = [&b](const QString& table, const QString& column, const QString& value) {
            db::Statement write = b.prepare(QStringLiteral("UPDATE %1 SET %2 = ?1").arg(table, column));
            write.bind(1, value);
            write.step();
        };
        // More rows of the record's one field, each of its own place.
        const auto moreFields = [&b](int count) {
            for (int f = 1; f <= count; ++f) {
                db::Statement copy = b.prepare(QStringLiteral(
                    "INSERT INTO tbIsianTambahan SELECT Id, ?1, Nama, Nilai, Rahasia, Riwayat FROM tbIsianTambahan "
                    "WHERE Urutan = 0"));
                copy.bindInt(1, f);
                copy.step();
            }
        };
        if (forged == "101 fields") {
            moreFields(100);
        } else if (forged == "long clear value") {
            update("tbIsianTambahan", "Rahasia", QString(512 * 1024 + 1, u'x'));
        } else if (forged == "long record") {
            // Each value within its own bound, a hundred of them more than any record's fields.
            update("tbIsianTambahan", "Riwayat", sealed("tbIsianTambahan", "Riwayat", QString(300'000, u'x')));
            moreFields(99);
        } else if (forged == "long value") {
            update("tbIsianTambahan", "Nilai", sealed("tbIsianTambahan", "Nilai", "=" + QString(4097, u'v')));
        } else if (forged == "large file") {
            const QByteArray bytes(16 * 1024 * 1024 + 1, 'x');
            update("tbLampiran", "Isi", sealed("tbLampiran", "Isi", "=" + QString::fromLatin1(bytes.toBase64())));
        }
        const QByteArray before = db::mergeDigest(a);
        QVERIFY_THROWS_EXCEPTION(db::Error, db::merge(a, b));
        QCOMPARE(db::mergeDigest(a), before);
        QCOMPARE(stateOf(a), QStringList({"ftp.satu.id=satu-1", "fields ftp.satu.id=PIN:1"}));
    }

    // Two copies that differ in a record's two-factor secret alone differ in their digests.
    void theDigestTellsTwoFactorSecretsApart()
    {
        Database a;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        QList<QByteArray> digests{db::mergeDigest(a)};
        // The clock stands still: the record's changed time stays as it was.
        for (const QString step : {"2fa ftp.satu.id totp-a", "2fa ftp.satu.id totp-b", "no2fa ftp.satu.id"}) {
            apply(a, step);
            digests << db::mergeDigest(a);
        }
        QCOMPARE(digests.size(), 4);
        QVERIFY(digests[0] != digests[1]);
        QVERIFY(digests[1] != digests[2]);
        QCOMPARE(digests[3], digests[0]);
    }

    // A merge announces the tables it writes, and one that writes nothing announces none.
    void aMergeAnnouncesWhatItWrites()
    {
        Database a, b;
        create(a, "a", testsupport::scratchKey());
        apply(a, "add ftp.satu.id satu-1");
        copyFile(b, "a", "b");
        env->advanceClock(1s);
        apply(b, "add ftp.dua.id dua-1");
        QSignalSpy told(&db::ChangeFeed::instance(), &db::ChangeFeed::committed);
        db::merge(a, b);
        QCOMPARE(told.size(), 1);
        const db::Change change = told.takeFirst().at(0).value<db::Change>();
        QCOMPARE(change.path, a.path());
        QVERIFY(change.touches("tbFTP"));
        QVERIFY(!change.touches("tbTempatSampah"));
        db::merge(a, b);
        QCOMPARE(told.size(), 0);
    }

    // Three copies from one start (the third under another password) each take a random set of
    // adds, edits, deletes, restores and fields and files set, some in the same millisecond; then
    // in every order of the six merges of one copy into another, done twice over, all three end
    // with the same records, bin, marks, fields and files, and every order with the same as every
    // other. The seed is printed; KTN_MERGE_SEED replays one.
    void everyOrderOfMergesEndsAlike()
    {
        const quint32 seed = qEnvironmentVariableIsSet("KTN_MERGE_SEED")
                                 ? qEnvironmentVariable("KTN_MERGE_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        qInfo("KTN_MERGE_SEED=%u", seed);
        QRandomGenerator random(seed);
        std::array<Database, 3> copies;
        create(copies[0], "0", testsupport::scratchKey());
        for (int i = 0; i < 6; ++i)
            apply(copies[0], QStringLiteral("add host-%1 p%1").arg(i));
        copyFile(copies[1], "0", "1");
        const std::array<std::shared_ptr<const crypto::RecordKey>, 3> keys = {testsupport::scratchKey(),
                                                                              testsupport::scratchKey(), otherKey()};
        create(copies[2], "2", keys[2]);
        db::merge(copies[2], copies[0]);
        int added = 0;
        for (int round = 0; round < 16; ++round)
            for (std::size_t c = 0; c < copies.size(); ++c) {
                // Mostly in the same millisecond as the step before, on this copy or another.
                env->advanceClock(std::chrono::milliseconds(random.bounded(4) == 0 ? 1 : 0));
                apply(copies[c], randomStep(copies[c], random, added));
            }
        for (std::size_t c = 0; c < copies.size(); ++c) {
            copies[c].close();
            QVERIFY(QFile::copy(pathOf(QString::number(c)), pathOf(QString::number(c)) + ".steps"));
        }

        // Each merge: which copy merges which.
        const std::array<std::pair<int, int>, 6> merges = {{{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}}};
        std::array<int, 6> order = {0, 1, 2, 3, 4, 5};
        QByteArray first;
        do {
            for (std::size_t c = 0; c < copies.size(); ++c) {
                const QString path = pathOf(QString::number(c));
                QFile::remove(path);
                QVERIFY(QFile::copy(path + ".steps", path));
                db::openUserDatabase(copies[c], path, keys[c]);
                // What this proves does not hang on the disk: no waiting for it at each commit.
                copies[c].exec(QStringLiteral("PRAGMA synchronous = OFF"));
            }
            for (int twice = 0; twice < 2; ++twice)
                for (int m : order)
                    db::merge(copies[std::size_t(merges[std::size_t(m)].first)],
                              copies[std::size_t(merges[std::size_t(m)].second)]);
            const QByteArray digest = db::mergeDigest(copies[0]);
            QCOMPARE(db::mergeDigest(copies[1]), digest);
            QCOMPARE(db::mergeDigest(copies[2]), digest);
            if (first.isEmpty())
                first = digest;
            QCOMPARE(digest, first);
        } while (std::next_permutation(order.begin(), order.end()));
    }

    // A merge killed after any record it wrote, again and again, leaves the copy whole as it was
    // before; one that ends leaves it whole as merged.
    void aKilledMergeLeavesTheCopyWhole()
    {
        Database a, b, whole;
        create(a, "a", testsupport::scratchKey());
        for (int i = 0; i < 30; ++i)
            apply(a, QStringLiteral("add host-%1 p%1").arg(i));
        copyFile(b, "a", "b");
        env->advanceClock(1s);
        for (int i = 0; i < 10; ++i) {
            apply(b, QStringLiteral("edit host-%1 q%1").arg(i));
            apply(b, QStringLiteral("delete host-%1").arg(i + 10));
            apply(b, QStringLiteral("add new-%1 r%1").arg(i));
        }
        const QByteArray before = db::mergeDigest(a);
        copyFile(whole, "a", "whole");
        const db::MergeCounts counts = db::merge(whole, b);
        const int steps = counts.added + counts.changed + counts.deleted;
        QCOMPARE(steps, 30);
        const QByteArray after = db::mergeDigest(whole);
        QVERIFY(after != before);
        // The child opens its own connections: none of these crosses the fork.
        for (Database* d : {&a, &b, &whole})
            d->close();
        QVERIFY(QFile::copy(pathOf("a"), pathOf("a") + ".before"));

        constexpr int kRounds = 20;
        for (int round = 0; round < kRounds; ++round) {
            const int dieAt = 1 + round * (steps + 3) / (kRounds - 1); // the last rounds run to the end
            QFile::remove(pathOf("a"));
            QVERIFY(QFile::copy(pathOf("a") + ".before", pathOf("a")));
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int written = 0;
                db::testing::setMergeStepHook([&written, dieAt] {
                    if (++written == dieAt)
                        ::raise(SIGKILL);
                });
                try {
                    Database into, other;
                    db::openUserDatabase(into, pathOf("a"), testsupport::scratchKey());
                    db::openUserDatabase(other, pathOf("b"), testsupport::scratchKey());
                    db::merge(into, other);
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            QCOMPARE(killed, dieAt <= steps);
            if (!killed)
                QCOMPARE(WEXITSTATUS(status), 0);

            Database opened;
            db::openUserDatabase(opened, pathOf("a"), testsupport::scratchKey());
            opened.requireIntact();
            QCOMPARE(db::mergeDigest(opened), killed ? before : after);
        }
    }
};

QTEST_MAIN(TestMerge)
#include "tst_merge.moc"
