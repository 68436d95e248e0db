/*
 * Checks how sync settings are loaded and saved, and how the device's id and name are derived from
 * them. Some tests write raw strings straight to the settings store and look at what loading makes
 * of them; others go through the save function and read the result back. Every test row runs in
 * its own test environment, made before it and deleted after it, so no test may rely on what
 * another stored.
 */
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "support/TestEnvironment.h"
#include "sync/SyncSettings.h"

#include <QTest>

using folder_sync::SyncSettings;
// Registers the type with Qt's meta-type system, so that a test table can carry whole settings in
// one column for QFETCH to take out.
Q_DECLARE_METATYPE(SyncSettings)

class TestSyncSettings : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment* env = nullptr;
    // Must match the section the loading code reads, since the tests below write to it directly.
    const QString kSection = QStringLiteral("Sinkronisasi");

private slots:
    // Qt Test calls this before each test function and again for each data row, so every row
    // starts from a new environment.
    void init() { env = new testsupport::TestEnvironment; }
    void cleanup()
    {
        delete env;
        env = nullptr;
    }

    void offWithoutFolderAtFirst()
    {
        QCOMPARE(folder_sync::loadSyncSettings(), SyncSettings{});
        // The comparison above would also hold if a default-made object had sync turned on; this
        // line pins the default itself to off.
        QCOMPARE(folder_sync::loadSyncSettings().enabled, false);
    }

    void storedValuesRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("on") << "Aktif"
                            << "1" << true << ""
                            << ""
                            << "";
        // Loading takes "1" as on, but a word such as "True" leaves sync off.
        QTest::newRow("on as a word") << "Aktif"
                                      << "True" << false << ""
                                      << ""
                                      << "";
        QTest::newRow("a folder") << "Folder"
                                  << "/srv/sync" << false << "/srv/sync"
                                  << ""
                                  << "";
        // A path that isn't absolute is dropped on loading and the folder reads as empty.
        QTest::newRow("a relative folder") << "Folder"
                                           << "sync" << false << ""
                                           << ""
                                           << "";
        QTest::newRow("an id") << "IdPerangkat"
                               << "0123456789abcdef0123456789abcdef" << false << ""
                               << "0123456789abcdef0123456789abcdef"
                               << "";
        QTest::newRow("an id in capitals") << "IdPerangkat"
                                           << "0123456789ABCDEF0123456789ABCDEF" << false << ""
                                           << ""
                                           << "";
        QTest::newRow("an id too short") << "IdPerangkat"
                                         << "0123456789abcdef" << false << ""
                                         << ""
                                         << "";
        // This has the right length, 16 + 1 + 15 = 32 characters, so only the slash can be the
        // reason it is refused.
        QTest::newRow("an id with a separator") << "IdPerangkat"
                                                << "0123456789abcdef/123456789abcdef" << false << ""
                                                << ""
                                                << "";
        QTest::newRow("a name") << "NamaPerangkat"
                                << "Laptop Budi" << false << ""
                                << ""
                                << "Laptop Budi";
        QTest::newRow("a name with a line break") << "NamaPerangkat"
                                                  << "Laptop\nBudi" << false << ""
                                                  << ""
                                                  << "";
        // U+202E, the right-to-left override, is invisible but reverses how the text after it is
        // displayed.
        QTest::newRow("a name with a direction mark")
            << "NamaPerangkat" << QString::fromUtf8("Laptop\u202eBudi") << false << ""
            << ""
            << "";
        // At 65 characters the name is dropped whole, not cut to a shorter one.
        QTest::newRow("a name too long") << "NamaPerangkat" << QString(65, u'x') << false << ""
                                         << ""
                                         << "";
    }
    void storedValuesRead()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, enabled);
        QFETCH(QString, folder);
        QFETCH(QString, id);
        QFETCH(QString, name);

        // Writing to the store directly goes round the checks in saveSyncSettings, so malformed
        // values really reach the loading code.
        QVERIFY(platform::SettingsStore::write(kSection, key, stored));
        const SyncSettings read = folder_sync::loadSyncSettings();
        QCOMPARE(read.enabled, enabled);
        QCOMPARE(read.folder, folder);
        QCOMPARE(read.deviceId, id);
        QCOMPARE(read.deviceName, name);
    }

    void malformedValuesNeverStored_data()
    {
        QTest::addColumn<SyncSettings>("settings");
        // Each row has a single malformed field, so a refusal can only come from that field.
        QTest::newRow("a relative folder") << SyncSettings{true, "sync", {}, {}};
        QTest::newRow("a short id") << SyncSettings{true, "/srv/sync", "abc", {}};
        QTest::newRow("a name with a tab") << SyncSettings{true, "/srv/sync", {}, "a\tb"};
    }
    void malformedValuesNeverStored()
    {
        QFETCH(SyncSettings, settings);
        // All four fields are filled, and the folder differs from every row's, so a save that
        // wrote some fields before refusing would show in the last comparison.
        const SyncSettings before{true, "/srv/before", "0123456789abcdef0123456789abcdef", "Desktop"};
        QVERIFY(folder_sync::saveSyncSettings(before));
        QVERIFY(!folder_sync::saveSyncSettings(settings));
        QCOMPARE(folder_sync::loadSyncSettings(), before);
    }

    void deviceIdMadeOnceAndKept()
    {
        const QString id = folder_sync::deviceId();
        QVERIFY(folder_sync::isDeviceId(id));
        // The new id must already be stored after the first call, not just returned.
        QCOMPARE(folder_sync::loadSyncSettings().deviceId, id);
        QCOMPARE(folder_sync::deviceId(), id);
        // Turning sync on and off keeps the id.
        SyncSettings settings = folder_sync::loadSyncSettings();
        // The loaded copy already holds the id, so this save hands it back along with the new
        // folder.
        settings.enabled = true;
        settings.folder = "/srv/sync";
        QVERIFY(folder_sync::saveSyncSettings(settings));
        QCOMPARE(folder_sync::deviceId(), id);
    }

    void devicesGetDifferentIds()
    {
        const QString first = folder_sync::deviceId();
        // Replacing the stored id lets one environment play two devices in turn. If this write
        // failed, the first id would come back and the last check would fail.
        platform::SettingsStore::write(kSection, "IdPerangkat", "");
        const QString second = folder_sync::deviceId();
        QVERIFY(folder_sync::isDeviceId(second));
        QVERIFY(first != second);
    }

    void deviceNameFallsBackToTheComputer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("none typed") << ""
                                    << "TESTPC";
        QTest::newRow("only blanks") << "   "
                                     << "TESTPC";
        // The outer blanks are gone by the time the name is returned; the test doesn't fix whether
        // saving or reading trims them.
        QTest::newRow("typed") << " Laptop Budi "
                               << "Laptop Budi";
    }
    void deviceNameFallsBackToTheComputer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        SyncSettings settings;
        settings.deviceName = typed;
        // Blank and padded names must be accepted here, unlike the name with a tab above, which
        // makes the whole save fail.
        QVERIFY(folder_sync::saveSyncSettings(settings));
        QCOMPARE(folder_sync::deviceName(), name);
    }
};

QTEST_MAIN(TestSyncSettings)
#include "tst_syncsettings.moc"
