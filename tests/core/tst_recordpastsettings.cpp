/*
 * Checks the two numbers that govern a record's past, the old values kept per secret and the days
 * a deleted record stays in the bin. One test writes raw text to the settings store and reads it
 * back through both loadRecordPastSettings and binDays, which have to agree. The other logs in
 * with a stored depth, builds up old passwords through a Recordset, then lowers the depth with
 * saveRecordPastSettings and looks at which old values remain.
 */
#include "core/Connections.h"
#include "core/RecordPastSettings.h"
#include "core/Session.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

namespace {
const QString kSection = QStringLiteral("RiwayatData");
const QString kDepth = QStringLiteral("JumlahRiwayatSandi");
const QString kDays = QStringLiteral("HariTempatSampah");
} // namespace

class TestRecordPastSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // What the file holds, read back: a value out of its range, or not a number, keeps the default.
    void storedValuesAreReadInTheirRange_data()
    {
        // Each row stores one key at most, so the other number has to stay at its default. A value
        // out of range is not clamped: a depth of "101" gives 10, not 100.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // null: the key is missing
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("days");
        QTest::newRow("nothing stored") << kDepth << QString() << 10 << 30;
        QTest::newRow("no history") << kDepth << "0" << 0 << 30;
        QTest::newRow("the most history") << kDepth << "100" << 100 << 30;
        QTest::newRow("more history than taken") << kDepth << "101" << 10 << 30;
        QTest::newRow("negative history") << kDepth << "-1" << 10 << 30;
        QTest::newRow("history not a number") << kDepth << "banyak" << 10 << 30;
        QTest::newRow("a day") << kDays << "1" << 10 << 1;
        QTest::newRow("ten years") << kDays << "3650" << 10 << 3650;
        QTest::newRow("never purged") << kDays << "0" << 10 << 0;
        QTest::newRow("more days than taken") << kDays << "3651" << 10 << 30;
    }
    void storedValuesAreReadInTheirRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, depth);
        QFETCH(int, days);
        // A null text skips the write, so this row tests a missing key and not an empty value.
        if (!stored.isNull())
            QVERIFY(platform::SettingsStore::write(kSection, key, stored));
        QCOMPARE(core::loadRecordPastSettings(), (core::RecordPastSettings{depth, days}));
        QCOMPARE(core::binDays(), days);
    }

    // A session saves with the stored depth; a smaller one saved removes what is kept beyond it
    // at once, a value out of range is refused with nothing written.
    void theDepthIsAppliedAndASmallerOneTrims()
    {
        QVERIFY(platform::SettingsStore::write(kSection, kDepth, "3"));
        env->createAccount("budi", "rahasia-1");
        QVERIFY(env->logIn("budi", "rahasia-1"));
        QCOMPARE(db::secretHistoryDepth(), 3);

        db::Recordset records(core::UserConnection());
        records.open(db::Query::all("tbFTP"));
        records.addNew({"ftp.satu.id", "21", "server", "budi", "-", "a", "-", "-"});
        // Four replacements push out a, b, c and d in turn while e stays current. With a depth of
        // 3 the oldest, a, is dropped, which leaves b, c and d.
        for (const char* password : {"b", "c", "d", "e"})
            records.replaceCurrent({"ftp.satu.id", "21", "server", "budi", "-", password, "-", "-"});
        const db::RecordId id = db::recordFacts(core::UserConnection(), "tbFTP", records.rowidAt(0))->id;
        QCOMPARE(db::pastSecrets(core::UserConnection(), id).size(), std::size_t(3));

        // The days are valid here, but a depth of 101 makes the save refuse the pair as a whole.
        QVERIFY(!core::saveRecordPastSettings({101, 30}));
        QCOMPARE(platform::SettingsStore::read(kSection, kDepth), QString("3"));
        QVERIFY(core::saveRecordPastSettings({1, 7}));
        QCOMPARE(db::secretHistoryDepth(), 1);
        QCOMPARE(core::binDays(), 7);
        const std::vector<db::PastSecret> kept = db::pastSecrets(core::UserConnection(), id);
        QCOMPARE(kept.size(), std::size_t(1));
        // Trimming from 3 to 1 removes the oldest first, so d, the value just before the current
        // e, is the one left.
        QCOMPARE(db::pastSecretValue(core::UserConnection(), kept[0].entry), QString("d"));

        QVERIFY(core::saveRecordPastSettings({0, 7}));
        QVERIFY(db::pastSecrets(core::UserConnection(), id).empty());
    }
};

QTEST_MAIN(TestRecordPastSettings)
#include "tst_recordpastsettings.moc"
